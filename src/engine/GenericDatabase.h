// Every benchmark operation written once over any backend type T that
// implements KcAbstractDatabase. The object owns its backend (or none, for an
// empty connection string); each statement is loaded from the statement
// resources on every use, so the measured time includes preparing it.
// Worker thread only.
#pragma once

#include "engine/BenchmarkDatabase.h"
#include "engine/DatabaseErrors.h"
#include "engine/Statements.h"
#include "platform/ThreadIds.h"
#include "support/Exception.h"

#include <memory>
#include <string>
#include <utility>

// The catch rule of the operations: one CRITICAL record in category
// "Exception!" whose message is the exception's text, unexpanded.
void LogGenericFailure(const KcException& failure, const char* function, const char* file, int line);
// One record for an operation called without a backend.
void LogMissingBackend(const char* function, const char* file, int line);
// The truncation applied to a device's times before they are bound: the
// milliseconds go, the remainder below one millisecond stays.
void TruncateToSeconds(FILETIME& time);
// Reads what the connection runs on through the backend's own statement.
HcConnectionInfo DescribeBackendConnection(KcAbstractDatabase& backend);
// The benchmark schema uses the type name DATETIME, which Firebird does not
// have: a benchmark database carries a domain of that name. Creates it when
// missing; throws what the backend throws.
void EnsureDateTimeDomain(KcAbstractDatabase& backend);
// One row: whether DEVICE_DATA exists (0 or 1), whether DEVICE_LIST does.
extern const char* const ExistingTablesQuery;
// The count and the rows of one client's slice of the devices, by the
// parameters FIRST_SERIAL and LAST_SERIAL.
extern const char* const SliceCountQuery;
extern const char* const SliceDataQuery;

// The catch rule: the failure is kept for LastFailure and logged once.
#define HC_GENERIC_CATCH(operation)                                                     \
  catch (const KcDatabaseException& failure)                                            \
  {                                                                                     \
    Remember(failure);                                                                  \
    LogGenericFailure(failure, "HcGenericDatabase<T>::" operation, __FILE__, __LINE__); \
    return false;                                                                       \
  }

template <typename T>
class HcGenericDatabase final : public HcBenchmarkDatabase {
public:
  explicit HcGenericDatabase(const std::string& connectionString)
  {
    if (connectionString.empty())
      return;
    backend_ = std::make_unique<T>(platform::GetMainThreadId(), connectionString);
    backend_->Connect();
  }

  bool HasBackend() const override { return backend_ != nullptr; }
  // Whoever takes the backend may run statements of its own on it: the read
  // loop finds its columns again.
  KcAbstractDatabase* Backend() override
  {
    readColumns_.known = false;
    return backend_.get();
  }
  const HcDatabaseFailure& LastFailure() const override { return failure_; }

  bool BeginTransaction() override
  {
    if (!Present("HcGenericDatabase<T>::BeginTransaction", __LINE__))
      return false;
    try {
      if (!backend_->InTransaction())
        backend_->BeginTransaction();
      return true;
    }
    HC_GENERIC_CATCH("BeginTransaction")
  }

  void CommitTransaction() override
  {
    if (!Present("HcGenericDatabase<T>::CommitTransaction", __LINE__))
      return;
    if (backend_->InTransaction())
      backend_->Commit();
  }

  void RollbackTransaction() noexcept override
  {
    if (!backend_)
      return;
    try {
      RollbackQuietly();
    } catch (...) {
    }
  }

  bool CreateTables() override
  {
    if (!Present("HcGenericDatabase<T>::CreateTables", __LINE__))
      return false;
    try {
      for (const char* name : {"CREATE_TABLES_I", "CREATE_TABLES_II"}) {
        backend_->BeginTransaction();
        NewStatement();
        backend_->AddSql(LoadStatement(name));
        backend_->Execute();
        backend_->Commit();
      }
      return true;
    } catch (const KcDatabaseException& failure) {
      backend_->Rollback();
      Remember(failure);
      LogGenericFailure(failure, "HcGenericDatabase<T>::CreateTables", __FILE__, __LINE__);
      return false;
    }
  }

  bool DropTables() override
  {
    if (!Present("HcGenericDatabase<T>::DropTables", __LINE__))
      return false;
    try {
      backend_->BeginTransaction();
      // A database left with one of the tables (a drop or create that
      // stopped half way) is repaired by dropping what is there.
      NewStatement();
      backend_->AddSql(ExistingTablesQuery);
      backend_->Open();
      std::int32_t dataExists = 0, listExists = 0;
      if (!backend_->IsEof()) {
        backend_->First();
        backend_->GetLong(dataExists, 0);
        backend_->GetLong(listExists, 1);
      }
      for (auto [exists, name] :
           {std::pair{dataExists, "DROP_TABLES_II"}, std::pair{listExists, "DROP_TABLES_I"}}) {
        if (exists == 0)
          continue;
        NewStatement();
        backend_->AddSql(LoadStatement(name));
        backend_->Execute();
      }
      backend_->Commit();
      return true;
    } catch (const KcDatabaseException& failure) {
      backend_->Rollback();
      Remember(failure);
      LogGenericFailure(failure, "HcGenericDatabase<T>::DropTables", __FILE__, __LINE__);
      return false;
    }
  }

  std::int32_t ReadDevicesTransactionCount() override
  {
    std::int32_t count = 0;
    if (!Present("HcGenericDatabase<T>::ReadDevicesTransactionCount", __LINE__))
      return count;
    // A count of 0 is told from a failed count by LastFailure.
    failure_.present = false;
    try {
      NewStatement();
      backend_->BeginTransaction();
      backend_->AddSql(LoadStatement("GET_TRANSACTIONS_COUNT"));
      backend_->Open();
      if (!backend_->IsEof()) {
        backend_->First();
        backend_->GetLong(count, 0);
      }
      backend_->Commit();
    } catch (const KcDatabaseException& failure) {
      Remember(failure);
      // Left open, the transaction begun above would make the next
      // operation's own BeginTransaction fail on the backends that refuse a
      // second one.
      RollbackQuietly();
      LogGenericFailure(failure, "HcGenericDatabase<T>::ReadDevicesTransactionCount", __FILE__, __LINE__);
    }
    return count;
  }

  bool ReadDevicesData() override
  {
    if (!Present("HcGenericDatabase<T>::ReadDevicesData", __LINE__))
      return false;
    try {
      NewStatement();
      backend_->AddSql(LoadStatement("READ_DEVICES_DATA"));
      backend_->Open();
      if (!backend_->IsEof())
        backend_->First();
      return true;
    }
    HC_GENERIC_CATCH("ReadDevicesData")
  }

  bool ReadNextData() override
  {
    if (!Present("HcGenericDatabase<T>::ReadNextData", __LINE__))
      return false;
    try {
      if (backend_->IsEof()) {
        failure_.present = false;
        return false;
      }
      if (!readColumns_.known)
        FindReadColumns();
      backend_->GetString(serial_, readColumns_.serial);
      backend_->GetFileTime(time_, readColumns_.time);
      backend_->GetLong(data_, readColumns_.data);
      backend_->Next();
      return true;
    } catch (const KcDatabaseException& failure) {
      Remember(failure);
      return false;
    }
  }

  std::int32_t ReadSliceCount(const std::string& first, const std::string& last) override
  {
    std::int32_t count = 0;
    if (!Present("HcGenericDatabase<T>::ReadSliceCount", __LINE__))
      return count;
    failure_.present = false;
    try {
      NewStatement();
      backend_->BeginTransaction();
      backend_->AddSql(SliceCountQuery);
      backend_->SetString(first, firstColumn_);
      backend_->SetString(last, lastColumn_);
      backend_->Open();
      if (!backend_->IsEof()) {
        backend_->First();
        backend_->GetLong(count, 0);
      }
      backend_->Commit();
    } catch (const KcDatabaseException& failure) {
      Remember(failure);
      RollbackQuietly();
      LogGenericFailure(failure, "HcGenericDatabase<T>::ReadSliceCount", __FILE__, __LINE__);
    }
    return count;
  }

  bool ReadSliceData(const std::string& first, const std::string& last) override
  {
    if (!Present("HcGenericDatabase<T>::ReadSliceData", __LINE__))
      return false;
    try {
      NewStatement();
      backend_->AddSql(SliceDataQuery);
      backend_->SetString(first, firstColumn_);
      backend_->SetString(last, lastColumn_);
      backend_->Open();
      if (!backend_->IsEof())
        backend_->First();
      return true;
    }
    HC_GENERIC_CATCH("ReadSliceData")
  }

  bool WriteDevices(HcDeviceList& devices) override
  {
    if (!Present("HcGenericDatabase<T>::WriteDevices", __LINE__))
      return false;
    try {
      for (auto& device : devices) {
        NewStatement();
        backend_->AddSql(LoadStatement("INSERT_DEVICES"));
        backend_->SetString(device->SerialNumber, serialColumn_);
        backend_->SetString(device->MacAddress, std::string("MAC_ADDRESS"));
        backend_->SetString(device->Model, std::string("MODEL"));
        backend_->SetString(device->Manufacturer, std::string("MANUFACTURER"));
        backend_->SetString(device->NetworkAddress, std::string("NETWORK_ADDRESS_HOST_NAME"));
        backend_->SetString(device->Info, std::string("INFO"));
        TruncateToSeconds(device->CreationDate);
        backend_->SetFileTime(device->CreationDate, std::string("CREATION_DATE"));
        backend_->Execute();
      }
      return true;
    }
    HC_GENERIC_CATCH("WriteDevices")
  }

  bool WriteDeviceData(HcDevice& device) override
  {
    if (!Present("HcGenericDatabase<T>::WriteDeviceData", __LINE__))
      return false;
    try {
      NewStatement();
      backend_->AddSql(LoadStatement("INSERT_TRANSACTION"));
      BindDeviceData(device);
      backend_->Execute();
      return true;
    } catch (const KcDatabaseException& failure) {
      Remember(failure);
      return false;
    }
  }

  bool PrepareDeviceData() override
  {
    if (!Present("HcGenericDatabase<T>::PrepareDeviceData", __LINE__))
      return false;
    try {
      NewStatement();
      backend_->AddSql(LoadStatement("INSERT_TRANSACTION"));
      backend_->Prepare();
      return true;
    }
    HC_GENERIC_CATCH("PrepareDeviceData")
  }

  bool WritePreparedDeviceData(HcDevice& device) override
  {
    if (!Present("HcGenericDatabase<T>::WritePreparedDeviceData", __LINE__))
      return false;
    try {
      BindDeviceData(device);
      backend_->ExecutePrepared();
      return true;
    } catch (const KcDatabaseException& failure) {
      Remember(failure);
      return false;
    }
  }

  HcConnectionInfo DescribeConnection() override
  {
    if (!backend_) {
      HcConnectionInfo none;
      none.error = "no connection string";
      return none;
    }
    readColumns_.known = false;
    return DescribeBackendConnection(*backend_);
  }

private:
  // The values of one DEVICE_DATA row, into the insert's parameters.
  void BindDeviceData(HcDevice& device)
  {
    backend_->SetString(device.SerialNumber, serialColumn_);
    TruncateToSeconds(device.LastStatusChange);
    backend_->SetFileTime(device.LastStatusChange, timeColumn_);
    backend_->SetLong(device.Data, dataColumn_);
  }

  // Every operation's statement starts here: the columns the read loop
  // found belong to the statement before.
  void NewStatement()
  {
    readColumns_.known = false;
    backend_->ClearSql();
  }

  // The positions of the read loop's columns in the open result, looked up
  // by name once for its rows.
  void FindReadColumns()
  {
    readColumns_.serial = backend_->ColumnPosition(serialColumn_);
    readColumns_.time = backend_->ColumnPosition(timeColumn_);
    readColumns_.data = backend_->ColumnPosition(dataColumn_);
    readColumns_.known = true;
  }

  // The failure being handled is the one worth reporting.
  void RollbackQuietly()
  {
    try {
      if (backend_->InTransaction())
        backend_->Rollback();
    } catch (const KcDatabaseException&) {
    }
  }

  bool Present(const char* function, int line)
  {
    if (backend_)
      return true;
    failure_ = HcDatabaseFailure{true, DatabaseError::NoConnection, "No database connection.", true};
    LogMissingBackend(function, __FILE__, line);
    return false;
  }

  void Remember(const KcDatabaseException& failure)
  {
    failure_.present = true;
    failure_.number = failure.GetMessage();
    failure_.text = failure.GetMessageText();
    failure_.endsWork = failure.EndsWork();
  }

  std::unique_ptr<T> backend_;
  // Names bound on every record, built once.
  const std::string serialColumn_ = "SERIAL_NUMBER";
  const std::string timeColumn_ = "LAST_STATUS_CHANGE";
  const std::string dataColumn_ = "DATA";
  const std::string firstColumn_ = "FIRST_SERIAL";
  const std::string lastColumn_ = "LAST_SERIAL";
  struct ReadColumns {
    bool known = false;
    std::int32_t serial = 0;
    std::int32_t time = 0;
    std::int32_t data = 0;
  };
  ReadColumns readColumns_;
  // Values of the read loop; discarded, reading them is the measured work.
  std::string serial_;
  FILETIME time_{};
  std::int32_t data_ = 0;
  HcDatabaseFailure failure_;
};

#undef HC_GENERIC_CATCH
