#include "platform/firebird/StatusText.h"

#include <grp.h>
#include <cstdlib>

namespace platform::firebird {

const char* const LockFolderAdvice =
    "add the user to the group firebird (and log in again), or use a server name (localhost:/path)";
const char* const LockFolderAdviceWithoutGroup =
    "add the user to the group firebird (and log in again; the group comes with the package "
    "firebird3.0-server), or use a server name (localhost:/path)";

std::string WithLockFolderAdvice(const std::string& text)
{
  return WithLockFolderAdvice(text, ::getgrnam("firebird") != nullptr);
}

std::string WithLockFolderAdvice(const std::string& text, bool groupExists)
{
  const char* configured = std::getenv("FIREBIRD_LOCK");
  std::string lockFolder = configured != nullptr && *configured != '\0' ? configured : "/tmp/firebird";
  while (lockFolder.size() > 1 && lockFolder.back() == '/') lockFolder.pop_back();
  const bool lockFolderRefused = text.find("operating system directive access failed") != std::string::npos &&
                                 text.find("Permission denied") != std::string::npos &&
                                 text.find(lockFolder) != std::string::npos;
  // A text that passes through several layers is advised once.
  if (!lockFolderRefused || text.find(LockFolderAdvice) != std::string::npos ||
      text.find(LockFolderAdviceWithoutGroup) != std::string::npos)
    return text;
  std::string advised = text;
  while (!advised.empty() && (advised.back() == '\n' || advised.back() == '\r' || advised.back() == ' '))
    advised.pop_back();
  return advised + ": " + (groupExists ? LockFolderAdvice : LockFolderAdviceWithoutGroup);
}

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
