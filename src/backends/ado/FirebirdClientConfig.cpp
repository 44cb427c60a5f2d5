#include "backends/ado/FirebirdClientConfig.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace {

// The system configuration folder of the client library when FIREBIRD is not
// set (the Debian layout).
const char* const SystemConfigFolder = "/etc/firebird/3.0";

struct PrivateConfig {
  bool done = false;
  bool active = false;
  std::string reason;
};

bool ClientAlreadyLoaded()
{
  void* handle = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  dlclose(handle);
  return true;
}

std::string Environment(const char* name)
{
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// XDG folders count only when absolute.
bool Usable(const std::string& folder)
{
  return !folder.empty() && folder.front() == '/';
}

// A stable name for an inherited configuration folder (FNV-1a, 64 bits).
std::string PathHash(const std::string& path)
{
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

bool IsPrivateFolder(const std::filesystem::path& folder)
{
  struct stat status {};
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 077) == 0;
}

// Creates each missing folder of the path; the last one (and, in the shared
// temporary folder, the one above it) must be a folder of this user that no
// one else may enter.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string& reason)
{
  std::error_code error;
  const std::filesystem::path parent = folder.parent_path();
  const bool shared = parent.parent_path() == "/tmp";
  if (shared && ::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = "the folder " + parent.string() + " for the client configuration could not be made";
    return false;
  }
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = "the folder " + folder.string() +
             " for the client configuration could not be made: " + error.message();
    return false;
  }
  ::chmod(folder.c_str(), 0700);
  if (!IsPrivateFolder(folder) || (shared && !IsPrivateFolder(parent))) {
    reason = "the folder " + folder.string() +
             " for the client configuration is not a private folder of this user";
    return false;
  }
  return true;
}

// Replaces the file whole: written beside it, then renamed over it.
bool ReplaceFile(const std::filesystem::path& path, const std::string& content)
{
  const std::filesystem::path temporary = path.string() + "." + std::to_string(::getpid()) + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

void Setup(PrivateConfig& state)
{
  if (ClientAlreadyLoaded()) {
    state.reason = "the Firebird client library was loaded before its configuration could be set";
    return;
  }
  const std::string inherited = Environment("FIREBIRD");
  const std::filesystem::path base = inherited.empty() ? std::string(SystemConfigFolder) : inherited;
  const std::string folderName = FirebirdClientConfigFolder(
      Environment("XDG_RUNTIME_DIR"), Environment("XDG_CACHE_HOME"), Environment("HOME"), inherited);
  std::filesystem::path folder = folderName;
  if (!MakePrivateFolder(folder, state.reason)) {
    // A home that cannot hold the folder (a read-only or broken one): the
    // private folder in /tmp still keeps bare names embedded.
    const std::filesystem::path fallback = FirebirdClientConfigFolder("", "", "", inherited);
    std::string fallbackReason;
    if (fallback == folder || !MakePrivateFolder(fallback, fallbackReason))
      return;
    state.reason.clear();
    folder = fallback;
  }

  std::error_code ignored;
  if (!std::filesystem::equivalent(base, folder, ignored)) {
    // The other configuration files are read from the same folder; they keep
    // their system content through include.
    for (const char* name : {"databases.conf", "plugins.conf", "fbtrace.conf"}) {
      if (std::filesystem::exists(base / name, ignored)) {
        if (!ReplaceFile(folder / name, "include " + (base / name).string() + "\n")) {
          state.reason = "the client configuration could not be written to " + folder.string();
          return;
        }
      } else {
        std::filesystem::remove(folder / name, ignored);
      }
    }
    std::string conf;
    if (std::filesystem::exists(base / "firebird.conf", ignored))
      conf += "include " + (base / "firebird.conf").string() + "\n";
    conf += "Providers = Remote, Engine12\n";
    if (!ReplaceFile(folder / "firebird.conf", conf)) {
      state.reason = "the client configuration could not be written to " + folder.string();
      return;
    }
  }
  if (setenv("FIREBIRD", folder.c_str(), 1) != 0) {
    state.reason = "the FIREBIRD environment variable could not be set";
    return;
  }
  state.active = true;
}

}  // namespace

std::string FirebirdClientConfigFolder(const std::string& runtimeFolder, const std::string& cacheFolder,
                                       const std::string& homeFolder, const std::string& inheritedFirebird)
{
  std::filesystem::path root;
  if (Usable(runtimeFolder))
    root = std::filesystem::path(runtimeFolder) / "tarvoque";
  else if (Usable(cacheFolder))
    root = std::filesystem::path(cacheFolder) / "tarvoque";
  else if (Usable(homeFolder))
    root = std::filesystem::path(homeFolder) / ".cache" / "tarvoque";
  else
    root = "/tmp/tarvoque-" + std::to_string(::geteuid());
  const bool system = inheritedFirebird.empty() || inheritedFirebird == SystemConfigFolder;
  return (root / (system ? std::string("firebird-client") : "firebird-client-" + PathHash(inheritedFirebird)))
      .string();
}

bool KeepBareDataSourcesEmbedded(std::string* reason)
{
  static std::mutex mutex;
  static PrivateConfig state;
  std::lock_guard lock(mutex);
  if (!state.done) {
    state.done = true;
    Setup(state);
  }
  if (reason != nullptr)
    *reason = state.reason;
  return state.active;
}
