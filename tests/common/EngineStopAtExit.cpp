// Stops the Firebird client and its embedded engine once every test of the
// process has run, while the process is still whole. Left to the client's own
// exit handlers, the engine's threads end during exit, at the same time as
// LeakSanitizer's final scan stops every thread, which the sanitizer does not
// survive reliably on a loaded machine. Processes that never loaded the client
// are left as they are.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

class EngineStopAtExit : public ::testing::Environment {
public:
  void TearDown() override
  {
    void* client = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (client == nullptr)
      return;
    if (auto shutdown = reinterpret_cast<decltype(&::fb_shutdown)>(dlsym(client, "fb_shutdown"));
        shutdown != nullptr)
      shutdown(0, fb_shutrsn_app_stopped);  // no time limit: wait until everything has stopped
    dlclose(client);
  }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new EngineStopAtExit);

}  // namespace
