#include "backends/native/IbError.h"

#include "platform/firebird/StatusText.h"

namespace ib_internal {

using platform::firebird::ClientApi;

KcIbError ClientFailure(const ClientApi& api, const ISC_STATUS* status)
{
  std::string text = platform::firebird::WithLockFolderAdvice(platform::firebird::StatusText(api, status));
  if (text.empty())
    text = "Firebird client error " + std::to_string(status[1]);
  return KcIbError{std::move(text), platform::firebird::EndsAttachment(status)};
}

}  // namespace ib_internal
