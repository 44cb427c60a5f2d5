#include "backends/ado/ReadCommittedTransactions.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <ibase.h>

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <vector>

namespace {

std::mutex registryMutex;
std::vector<isc_db_handle> readCommitted;

// The driver hands out the attachment as the client library's handle value.
bool HandleOf(const QSqlDatabase& connection, isc_db_handle& handle)
{
  if (connection.driver() == nullptr)
    return false;
  const QVariant value = connection.driver()->handle();
  if (!value.isValid() || value.metaType() != QMetaType::fromType<isc_db_handle>())
    return false;
  handle = value.value<isc_db_handle>();
  return handle != 0;
}

bool IsReadCommitted(const isc_db_handle* database)
{
  if (database == nullptr || *database == 0)
    return false;
  std::lock_guard lock(registryMutex);
  return std::find(readCommitted.begin(), readCommitted.end(), *database) != readCommitted.end();
}

// One database of a transaction, as isc_start_multiple takes it.
struct TransactionDatabase {
  isc_db_handle* database;
  ISC_LONG parametersLength;
  const ISC_SCHAR* parameters;
};

using StartMultiple = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, short, void*);

// The client library's own isc_start_multiple. The library is loaded by the
// time anyone starts a transaction; it stays loaded until the process ends.
StartMultiple ClientStartMultiple()
{
  static const StartMultiple function = [] {
    void* library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
      library = dlopen("libfbclient.so.2", RTLD_NOW);
    return library != nullptr ? reinterpret_cast<StartMultiple>(dlsym(library, "isc_start_multiple"))
                              : nullptr;
  }();
  return function;
}

const ISC_SCHAR ReadCommittedParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_wait,
                                             isc_tpb_read_committed, isc_tpb_rec_version};

}  // namespace

namespace ado_isolation {

bool Register(const QSqlDatabase& connection)
{
  isc_db_handle handle = 0;
  if (!HandleOf(connection, handle))
    return false;
  std::lock_guard lock(registryMutex);
  if (std::find(readCommitted.begin(), readCommitted.end(), handle) == readCommitted.end())
    readCommitted.push_back(handle);
  return true;
}

void Unregister(const QSqlDatabase& connection)
{
  isc_db_handle handle = 0;
  if (!HandleOf(connection, handle))
    return;
  std::lock_guard lock(registryMutex);
  readCommitted.erase(std::remove(readCommitted.begin(), readCommitted.end(), handle), readCommitted.end());
}

}  // namespace ado_isolation

// The client library's entry point of the same name reads the same arguments
// into the same list and passes it to isc_start_multiple.
extern "C" __attribute__((visibility("default"))) ISC_STATUS isc_start_transaction(ISC_STATUS* status,
                                                                                   isc_tr_handle* transaction,
                                                                                   short count, ...)
{
  const StartMultiple startMultiple = ClientStartMultiple();
  if (startMultiple == nullptr || count <= 0) {
    if (status != nullptr) {
      status[0] = isc_arg_gds;
      status[1] = startMultiple == nullptr ? isc_unavailable : isc_bad_teb_form;
      status[2] = isc_arg_end;
    }
    return status != nullptr ? status[1] : isc_unavailable;
  }
  std::vector<TransactionDatabase> databases(static_cast<std::size_t>(count));
  va_list arguments;
  va_start(arguments, count);
  for (TransactionDatabase& entry : databases) {
    entry.database = va_arg(arguments, isc_db_handle*);
    entry.parametersLength = va_arg(arguments, int);
    entry.parameters = va_arg(arguments, const ISC_SCHAR*);
    if ((entry.parametersLength == 0 || entry.parameters == nullptr) && IsReadCommitted(entry.database)) {
      entry.parameters = ReadCommittedParameters;
      entry.parametersLength = sizeof ReadCommittedParameters;
    }
  }
  va_end(arguments);
  return startMultiple(status, transaction, count, databases.data());
}
