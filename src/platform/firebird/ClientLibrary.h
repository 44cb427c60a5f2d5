// The Firebird client library, opened at run time with dlopen and never
// linked, so that a machine without it still runs and reports the failure as
// an error text. One process-wide instance (Instance) is loaded on first use,
// thread-safely, and stays loaded until the process ends; the entry points are
// plain C functions and may be called from any thread.
#pragma once

#include <ibase.h>

#include <string>

namespace Firebird {
class IMaster;
}

namespace platform::firebird {

// The entry points the native backend and the OLE DB provider use, typed
// after the client library's own declarations. All are set once loaded.
struct ClientApi {
  decltype(&::isc_attach_database) isc_attach_database = nullptr;
  decltype(&::isc_detach_database) isc_detach_database = nullptr;
  decltype(&::isc_create_database) isc_create_database = nullptr;
  decltype(&::isc_database_info) isc_database_info = nullptr;
  decltype(&::isc_start_transaction) isc_start_transaction = nullptr;
  decltype(&::isc_commit_transaction) isc_commit_transaction = nullptr;
  decltype(&::isc_rollback_transaction) isc_rollback_transaction = nullptr;
  decltype(&::isc_dsql_allocate_statement) isc_dsql_allocate_statement = nullptr;
  decltype(&::isc_dsql_prepare) isc_dsql_prepare = nullptr;
  decltype(&::isc_dsql_describe) isc_dsql_describe = nullptr;
  decltype(&::isc_dsql_describe_bind) isc_dsql_describe_bind = nullptr;
  decltype(&::isc_dsql_execute) isc_dsql_execute = nullptr;
  decltype(&::isc_dsql_execute2) isc_dsql_execute2 = nullptr;
  decltype(&::isc_dsql_execute_immediate) isc_dsql_execute_immediate = nullptr;
  decltype(&::isc_dsql_fetch) isc_dsql_fetch = nullptr;
  decltype(&::isc_dsql_free_statement) isc_dsql_free_statement = nullptr;
  decltype(&::isc_dsql_sql_info) isc_dsql_sql_info = nullptr;
  decltype(&::fb_interpret) fb_interpret = nullptr;
  decltype(&::fb_cancel_operation) fb_cancel_operation = nullptr;
  decltype(&::isc_sqlcode) isc_sqlcode = nullptr;
  decltype(&::isc_vax_integer) isc_vax_integer = nullptr;
  decltype(&::isc_encode_timestamp) isc_encode_timestamp = nullptr;
  decltype(&::isc_decode_timestamp) isc_decode_timestamp = nullptr;
  decltype(&::isc_get_client_version) isc_get_client_version = nullptr;
  decltype(&::fb_shutdown) fb_shutdown = nullptr;
  decltype(&::fb_shutdown_callback) fb_shutdown_callback = nullptr;
  // The entry of the object-oriented API.
  Firebird::IMaster* (*fb_get_master_interface)() = nullptr;
};

class ClientLibrary {
public:
  // The file the process-wide instance opens: $TARVOQUE_FBCLIENT when set and
  // not empty (tests use it to provoke the not-loadable case), else
  // "libfbclient.so.2".
  static std::string DefaultFileName();

  // The process-wide instance, loaded from DefaultFileName() on the first
  // call. A failed load is remembered, not retried.
  static const ClientLibrary& Instance();

  // Shuts the client down (fb_shutdown: every attachment of the process is
  // closed, an embedded engine stops), once per process; later calls do
  // nothing. For the end of a program, after every worker has detached; the
  // library may have been loaded by this class or by the Qt SQL driver.
  // Waits without limit. True when no client was loaded or it stopped cleanly.
  static bool ShutdownClient();

  // Opens the named file and resolves every entry point of ClientApi. Never
  // throws: a failure leaves IsLoaded() false and the reason in Error().
  // The client's own handlers for SIGINT and SIGTERM would shut it down from
  // its own thread while attachments are in use; a shutdown callback refuses
  // such a shutdown while the program watches the signals itself
  // (platform::TerminationSignalWatcher) and hands the signal to it.
  explicit ClientLibrary(const std::string& fileName);
  ~ClientLibrary();
  ClientLibrary(const ClientLibrary&) = delete;
  ClientLibrary& operator=(const ClientLibrary&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // Why loading failed; names libfbclient and the file. Empty when loaded.
  const std::string& Error() const { return error_; }
  const std::string& FileName() const { return fileName_; }
  // Only meaningful while IsLoaded().
  const ClientApi& Api() const { return api_; }
  // The library's own version text ("LI-V6.3.11.33637 Firebird 3.0"); empty
  // when it is not loaded.
  std::string Version() const;

private:
  std::string fileName_;
  std::string error_;
  void* handle_ = nullptr;
  ClientApi api_;
};

}  // namespace platform::firebird
