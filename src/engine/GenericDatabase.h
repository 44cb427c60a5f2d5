// Every benchmark operation written once over any backend type T that
// implements KcAbstractDatabase. The object owns its backend (or none, for an
// empty connection string); each statement is loaded from the statement
// resources on every use, so the measured time includes preparing it.
// Worker thread only.
#pragma once

#include "engine/BenchmarkDatabase.h"
#include "engine/Statements.h"
#include "platform/ThreadIds.h"
#include "support/Exception.h"

#include <memory>
#include <string>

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

#define HC_GENERIC_CATCH(operation)                                                     \
  catch (const KcDatabaseException& failure)                                            \
  {                                                                                     \
    LogGenericFailure(failure, "HcGenericDatabase<T>::" operation, __FILE__, __LINE__); \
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
  KcAbstractDatabase* Backend() override { return backend_.get(); }

  void BeginTransaction() override
  {
    if (!Present("HcGenericDatabase<T>::BeginTransaction", __LINE__))
      return;
    try {
      if (!backend_->InTransaction())
        backend_->BeginTransaction();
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

  void CreateTables() override
  {
    if (!Present("HcGenericDatabase<T>::CreateTables", __LINE__))
      return;
    try {
      for (const char* name : {"CREATE_TABLES_I", "CREATE_TABLES_II"}) {
        backend_->BeginTransaction();
        backend_->ClearSql();
        backend_->AddSql(LoadStatement(name));
        backend_->Execute();
        backend_->Commit();
      }
    } catch (const KcDatabaseException& failure) {
      backend_->Rollback();
      LogGenericFailure(failure, "HcGenericDatabase<T>::CreateTables", __FILE__, __LINE__);
    }
  }

  void DropTables() override
  {
    if (!Present("HcGenericDatabase<T>::DropTables", __LINE__))
      return;
    try {
      backend_->BeginTransaction();
      backend_->ClearSql();
      backend_->AddSql(LoadStatement("DROP_TABLES_II"));
      backend_->Execute();
      backend_->ClearSql();
      backend_->AddSql(LoadStatement("DROP_TABLES_I"));
      backend_->Execute();
      backend_->Commit();
    } catch (const KcDatabaseException& failure) {
      backend_->Rollback();
      LogGenericFailure(failure, "HcGenericDatabase<T>::DropTables", __FILE__, __LINE__);
    }
  }

  std::int32_t ReadDevicesTransactionCount() override
  {
    std::int32_t count = 0;
    if (!Present("HcGenericDatabase<T>::ReadDevicesTransactionCount", __LINE__))
      return count;
    try {
      backend_->ClearSql();
      backend_->BeginTransaction();
      backend_->AddSql(LoadStatement("GET_TRANSACTIONS_COUNT"));
      backend_->Open();
      if (!backend_->IsEof()) {
        backend_->First();
        backend_->GetLong(count, 0);
      }
      backend_->Commit();
    } catch (const KcDatabaseException& failure) {
      // Left open, the transaction begun above would make the next
      // operation's own BeginTransaction fail on the backends that refuse a
      // second one.
      RollbackQuietly();
      LogGenericFailure(failure, "HcGenericDatabase<T>::ReadDevicesTransactionCount", __FILE__, __LINE__);
    }
    return count;
  }

  void ReadDevicesData() override
  {
    if (!Present("HcGenericDatabase<T>::ReadDevicesData", __LINE__))
      return;
    try {
      backend_->ClearSql();
      backend_->AddSql(LoadStatement("READ_DEVICES_DATA"));
      backend_->Open();
      if (!backend_->IsEof())
        backend_->First();
    }
    HC_GENERIC_CATCH("ReadDevicesData")
  }

  void ReadNextData() override
  {
    if (!Present("HcGenericDatabase<T>::ReadNextData", __LINE__))
      return;
    try {
      if (!backend_->IsEof()) {
        backend_->GetString(serial_, serialColumn_);
        backend_->GetFileTime(time_, timeColumn_);
        backend_->GetLong(data_, dataColumn_);
        backend_->Next();
      }
    }
    HC_GENERIC_CATCH("ReadNextData")
  }

  void WriteDevices(HcDeviceList& devices) override
  {
    if (!Present("HcGenericDatabase<T>::WriteDevices", __LINE__))
      return;
    try {
      for (auto& device : devices) {
        backend_->ClearSql();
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
    }
    HC_GENERIC_CATCH("WriteDevices")
  }

  void WriteDeviceData(HcDevice& device) override
  {
    if (!Present("HcGenericDatabase<T>::WriteDeviceData", __LINE__))
      return;
    try {
      backend_->ClearSql();
      backend_->AddSql(LoadStatement("INSERT_TRANSACTION"));
      backend_->SetString(device.SerialNumber, serialColumn_);
      TruncateToSeconds(device.LastStatusChange);
      backend_->SetFileTime(device.LastStatusChange, timeColumn_);
      backend_->SetLong(device.Data, dataColumn_);
      backend_->Execute();
    }
    HC_GENERIC_CATCH("WriteDeviceData")
  }

  HcConnectionInfo DescribeConnection() override
  {
    if (!backend_) {
      HcConnectionInfo none;
      none.error = "no connection string";
      return none;
    }
    return DescribeBackendConnection(*backend_);
  }

private:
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
    LogMissingBackend(function, __FILE__, line);
    return false;
  }

  std::unique_ptr<T> backend_;
  // Names bound on every record, built once.
  const std::string serialColumn_ = "SERIAL_NUMBER";
  const std::string timeColumn_ = "LAST_STATUS_CHANGE";
  const std::string dataColumn_ = "DATA";
  // Values of the read loop; discarded, reading them is the measured work.
  std::string serial_;
  FILETIME time_{};
  std::int32_t data_ = 0;
};

#undef HC_GENERIC_CATCH
