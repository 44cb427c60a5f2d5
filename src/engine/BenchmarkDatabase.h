// The benchmark operations as the worker sees them, whatever the backend
// behind them: HcGenericDatabase<T> implements them once for every backend
// type T. Worker thread only.
#pragma once

#include "engine/AbstractDatabase.h"
#include "engine/Device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Under what conditions a run is measured: they change the rates several
// times over, so every result carries them.
struct HcConnectionInfo {
  bool connected = false;
  std::string protocol;  // "embedded", "TCPv4", ... as the attachment reports it
  bool forcedWrites = false;
  std::string serverVersion;
  std::int32_t pageSize = 0;         // bytes
  std::int32_t buffers = 0;          // pages of the page cache
  bool tablesPresent = false;        // DEVICE_LIST and DEVICE_DATA both exist
  bool tablesPartlyPresent = false;  // one of them exists
  // The rows of DEVICE_LIST when both tables exist: how many, and the
  // lowest and highest serial number.
  std::int32_t storedDevices = 0;
  std::string firstSerial;
  std::string lastSerial;
  std::string error;  // why the connection is missing, when it is
};

// Why the last operation that reported a failure failed.
struct HcDatabaseFailure {
  bool present = false;
  std::uint32_t number = 0;  // KcDatabaseException message number
  std::string text;          // the access layer's message, as it gave it
  bool endsWork = false;     // the attachment or its transaction is gone
};

class HcBenchmarkDatabase {
public:
  virtual ~HcBenchmarkDatabase() = default;

  // False when construction was given an empty connection string.
  virtual bool HasBackend() const = 0;
  virtual KcAbstractDatabase* Backend() = 0;

  // The operations that return a bool return false when they failed, with
  // the cause in LastFailure. Each logs its failure once, except the two
  // per-record operations: they leave the logging to the caller, which
  // decides how many records of a run's failures the log can take.
  virtual bool BeginTransaction() = 0;
  // Passes the backend's exception on.
  virtual void CommitTransaction() = 0;
  // Ends an open transaction without keeping it, after a failure; never
  // throws, logs nothing (the failure that led here has been told).
  virtual void RollbackTransaction() noexcept = 0;
  virtual bool CreateTables() = 0;
  // Drops those of the two tables that exist (DEVICE_DATA first, its rows
  // refer to DEVICE_LIST), in one transaction.
  virtual bool DropTables() = 0;
  virtual std::int32_t ReadDevicesTransactionCount() = 0;
  virtual bool ReadDevicesData() = 0;
  // True when a row was read; false at the end of the rows (LastFailure
  // then not present) or on a failure.
  virtual bool ReadNextData() = 0;
  // The same over the rows of the serial numbers first to last, both
  // included: one client's slice of the devices.
  virtual std::int32_t ReadSliceCount(const std::string& first, const std::string& last) = 0;
  virtual bool ReadSliceData(const std::string& first, const std::string& last) = 0;
  virtual bool WriteDevices(HcDeviceList& devices) = 0;
  // True when the database accepted the record.
  virtual bool WriteDeviceData(HcDevice& device) = 0;
  // Prepares the insert of WriteDeviceData once; WritePreparedDeviceData
  // then binds a record's values and executes it, as often as asked, until
  // another statement takes the backend.
  virtual bool PrepareDeviceData() = 0;
  virtual bool WritePreparedDeviceData(HcDevice& device) = 0;
  virtual const HcDatabaseFailure& LastFailure() const = 0;

  // Asks the database what it runs on; failures come back in the result.
  virtual HcConnectionInfo DescribeConnection() = 0;
};

// Builds the benchmark database of an access path (0 native, 1 ADO, 2 OLE DB)
// from its connection string, connecting it; throws what the connect throws.
// Returns null for an access path the program does not provide.
using HcDatabaseFactory = std::function<std::unique_ptr<HcBenchmarkDatabase>(
    std::int32_t connectionType, const std::string& connectionString)>;
