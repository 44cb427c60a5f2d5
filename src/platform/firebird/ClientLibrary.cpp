#include "platform/firebird/ClientLibrary.h"

#include "platform/TerminationSignals.h"

#include <dlfcn.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>

namespace platform::firebird {

namespace {

constexpr const char* StandardFileName = "libfbclient.so.2";

template <typename Function>
bool Resolve(void* handle, const char* symbol, Function& function, std::string& missing)
{
  void* address = dlsym(handle, symbol);
  if (address == nullptr) {
    if (!missing.empty())
      missing += ", ";
    missing += symbol;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

// Called by the client before it shuts down. A shutdown for a signal comes
// from the client's own handler (it may run only on a thread that did not
// block the signals); the program ends in order instead. The client does not
// say which signal it caught: SIGTERM stands for either.
int RefuseSignalShutdown(const int reason, const int, void*)
{
  if (reason == fb_shutrsn_signal && platform::TerminationSignalWatcher::Deliver(SIGTERM))
    return 1;
  return 0;
}

}  // namespace

bool ClientLibrary::ShutdownClient()
{
  static std::once_flag once;
  static bool stopped = true;
  std::call_once(once, [] {
    void* previous = nullptr;
    for (const std::string& name : {DefaultFileName(), std::string(StandardFileName)}) {
      void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
      if (handle == nullptr)
        continue;
      const auto shutdown = reinterpret_cast<decltype(&::fb_shutdown)>(dlsym(handle, "fb_shutdown"));
      if (shutdown != nullptr && handle != previous)
        stopped = shutdown(0, fb_shutrsn_app_stopped) == 0 && stopped;
      if (previous != nullptr)
        dlclose(previous);
      previous = handle;
    }
    if (previous != nullptr)
      dlclose(previous);
  });
  return stopped;
}

std::string ClientLibrary::DefaultFileName()
{
  const char* overridden = std::getenv("TARVOQUE_FBCLIENT");
  return overridden != nullptr && *overridden != '\0' ? std::string(overridden)
                                                      : std::string(StandardFileName);
}

const ClientLibrary& ClientLibrary::Instance()
{
  // Never destroyed: the client library runs threads of its own and registers
  // exit handlers, so unloading it while the process ends is not safe.
  static const ClientLibrary* instance = new ClientLibrary(DefaultFileName());
  return *instance;
}

ClientLibrary::ClientLibrary(const std::string& fileName) : fileName_(fileName)
{
  // RTLD_NODELETE keeps the code mapped after dlclose: the library's own
  // threads may outlive this object.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error_ = "The Firebird client library libfbclient could not be loaded from \"" + fileName +
             "\": " + (reason != nullptr ? reason : "unknown reason");
    return;
  }

  std::string missing;
#define TARVOQUE_RESOLVE(name) Resolve(handle, #name, api_.name, missing)
  TARVOQUE_RESOLVE(isc_attach_database);
  TARVOQUE_RESOLVE(isc_detach_database);
  TARVOQUE_RESOLVE(isc_create_database);
  TARVOQUE_RESOLVE(isc_database_info);
  TARVOQUE_RESOLVE(isc_start_transaction);
  TARVOQUE_RESOLVE(isc_commit_transaction);
  TARVOQUE_RESOLVE(isc_rollback_transaction);
  TARVOQUE_RESOLVE(isc_dsql_allocate_statement);
  TARVOQUE_RESOLVE(isc_dsql_prepare);
  TARVOQUE_RESOLVE(isc_dsql_describe);
  TARVOQUE_RESOLVE(isc_dsql_describe_bind);
  TARVOQUE_RESOLVE(isc_dsql_execute);
  TARVOQUE_RESOLVE(isc_dsql_execute2);
  TARVOQUE_RESOLVE(isc_dsql_execute_immediate);
  TARVOQUE_RESOLVE(isc_dsql_fetch);
  TARVOQUE_RESOLVE(isc_dsql_free_statement);
  TARVOQUE_RESOLVE(isc_dsql_sql_info);
  TARVOQUE_RESOLVE(fb_interpret);
  TARVOQUE_RESOLVE(fb_cancel_operation);
  TARVOQUE_RESOLVE(isc_sqlcode);
  TARVOQUE_RESOLVE(isc_vax_integer);
  TARVOQUE_RESOLVE(isc_encode_timestamp);
  TARVOQUE_RESOLVE(isc_decode_timestamp);
  TARVOQUE_RESOLVE(isc_get_client_version);
  TARVOQUE_RESOLVE(fb_get_master_interface);
  TARVOQUE_RESOLVE(fb_shutdown);
  TARVOQUE_RESOLVE(fb_shutdown_callback);
#undef TARVOQUE_RESOLVE

  if (!missing.empty()) {
    error_ = "The Firebird client library libfbclient loaded from \"" + fileName +
             "\" lacks the entry points " + missing;
    api_ = ClientApi{};
    dlclose(handle);
    return;
  }
  handle_ = handle;
  // Once per process: each registration would be called.
  static std::atomic<bool> callbackRegistered{false};
  if (!callbackRegistered.exchange(true)) {
    ISC_STATUS_ARRAY status{};
    api_.fb_shutdown_callback(status, RefuseSignalShutdown, fb_shut_confirmation, nullptr);
  }
}

std::string ClientLibrary::Version() const
{
  if (!IsLoaded())
    return {};
  // The call takes no size: it copies a short fixed text, which this buffer
  // holds many times over.
  char text[256] = {};
  api_.isc_get_client_version(text);
  text[sizeof text - 1] = '\0';
  return text;
}

ClientLibrary::~ClientLibrary()
{
  if (handle_ != nullptr)
    dlclose(handle_);
}

}  // namespace platform::firebird
