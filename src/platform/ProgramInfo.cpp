#include "platform/ProgramInfo.h"

#include "platform/Version.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string GetModuleFileName()
{
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
    return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool GetProductVersion(ProductVersion& version)
{
  version = ProductVersion{TARVOQUE_VERSION_MAJOR, TARVOQUE_VERSION_MINOR, TARVOQUE_VERSION_PATCH,
                           TARVOQUE_VERSION_TWEAK};
  return true;
}

}  // namespace platform
