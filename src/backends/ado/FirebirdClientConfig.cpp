#include "backends/ado/FirebirdClientConfig.h"

#include <dlfcn.h>
#include <unistd.h>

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
  std::filesystem::path folder;

  ~PrivateConfig()
  {
    std::error_code ignored;
    if (!folder.empty())
      std::filesystem::remove_all(folder, ignored);
  }
};

PrivateConfig& State()
{
  static PrivateConfig state;
  return state;
}

bool ClientAlreadyLoaded()
{
  void* handle = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  dlclose(handle);
  return true;
}

void Setup(PrivateConfig& state)
{
  if (ClientAlreadyLoaded()) {
    state.reason = "the Firebird client library was loaded before its configuration could be set";
    return;
  }
  const char* inherited = std::getenv("FIREBIRD");
  const std::filesystem::path base =
      inherited != nullptr && *inherited != '\0' ? std::filesystem::path(inherited) : SystemConfigFolder;

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvoque-fbconf-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    state.reason = "no folder for the client configuration could be made in " + pattern;
    return;
  }
  state.folder = pattern;

  // The other configuration files are read from the same folder; they keep
  // their system content through include.
  for (const char* name : {"databases.conf", "plugins.conf", "fbtrace.conf"}) {
    std::error_code ignored;
    if (std::filesystem::exists(base / name, ignored)) {
      std::ofstream file(state.folder / name);
      file << "include " << (base / name).string() << "\n";
    }
  }
  std::ofstream conf(state.folder / "firebird.conf");
  std::error_code ignored;
  if (std::filesystem::exists(base / "firebird.conf", ignored))
    conf << "include " << (base / "firebird.conf").string() << "\n";
  conf << "Providers = Remote, Engine12\n";
  conf.close();
  if (!conf) {
    state.reason = "the client configuration could not be written to " + state.folder.string();
    return;
  }
  if (setenv("FIREBIRD", state.folder.c_str(), 1) != 0) {
    state.reason = "the FIREBIRD environment variable could not be set";
    return;
  }
  state.active = true;
}

}  // namespace

bool KeepBareDataSourcesEmbedded(std::string* reason)
{
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  PrivateConfig& state = State();
  if (!state.done) {
    state.done = true;
    Setup(state);
  }
  if (reason != nullptr)
    *reason = state.reason;
  return state.active;
}
