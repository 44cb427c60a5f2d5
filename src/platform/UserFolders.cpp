#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool IsAbsolute(const char* path)
{
  return path != nullptr && path[0] == '/';
}

std::string PasswordEntryHome()
{
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return {};
  return IsAbsolute(found->pw_dir) ? std::string(found->pw_dir) : std::string();
}

// The variable when it names an absolute folder, else the home folder and
// the default below it.
std::string BaseFolder(const char* variable, const char* defaultBelowHome)
{
  const char* value = std::getenv(variable);
  if (IsAbsolute(value))
    return value;
  std::string home = GetHomeFolder();
  if (home.back() != '/')
    home += '/';
  return home + defaultBelowHome;
}

bool IsFolder(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string GetHomeFolder()
{
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home))
    return home;
  std::string fromEntry = PasswordEntryHome();
  return fromEntry.empty() ? std::string("/") : fromEntry;
}

std::string GetUserConfigHome()
{
  return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetUserStateHome()
{
  return BaseFolder("XDG_STATE_HOME", ".local/state");
}

bool MakePrivateFolder(const std::string& path, std::string& error)
{
  if (path.empty() || path.front() != '/') {
    error = "the folder '" + path + "' is not an absolute path";
    return false;
  }
  // Each level from the top; a level that exists is taken as it is.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string level = path.substr(0, end);
    if (!level.empty() && level.back() != '/' && !IsFolder(level)) {
      if (::mkdir(level.c_str(), 0700) == 0) {
        // The umask must neither open nor close the folder to its owner.
        ::chmod(level.c_str(), 0700);
      } else {
        const int reason = errno;
        if (reason != EEXIST || !IsFolder(level)) {
          error = "cannot create the folder " + level + ": " + std::strerror(reason);
          return false;
        }
      }
    }
    if (end == std::string::npos)
      break;
  }
  return true;
}

}  // namespace platform
