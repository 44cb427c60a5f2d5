#include "platform/firebird/StatusText.h"

namespace platform::firebird {

std::string StatusText(const ClientApi& api, const ISC_STATUS* status)
{
  std::string text;
  if (status == nullptr || !HasError(status) || api.fb_interpret == nullptr)
    return text;
  // fb_interpret walks the vector cluster by cluster and advances the pointer;
  // it returns 0 once no message is left.
  const ISC_STATUS* cursor = status;
  char line[1024];
  while (api.fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty())
      text += '\n';
    text += line;
  }
  return text;
}

}  // namespace platform::firebird
