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
  std::string protocol;       // "embedded", "TCPv4", ... as the attachment reports it
  bool forcedWrites = false;
  std::string serverVersion;
  bool tablesPresent = false;        // DEVICE_LIST and DEVICE_DATA both exist
  bool tablesPartlyPresent = false;  // one of them exists
  std::string error;          // why the connection is missing, when it is
};

class HcBenchmarkDatabase {
public:
  virtual ~HcBenchmarkDatabase() = default;

  // False when construction was given an empty connection string.
  virtual bool HasBackend() const = 0;
  virtual KcAbstractDatabase* Backend() = 0;

  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction() = 0;
  virtual void CreateTables() = 0;
  virtual void DropTables() = 0;
  virtual std::int32_t ReadDevicesTransactionCount() = 0;
  virtual void ReadDevicesData() = 0;
  virtual void ReadNextData() = 0;
  virtual void WriteDevices(HcDeviceList& devices) = 0;
  virtual void WriteDeviceData(HcDevice& device) = 0;

  // Asks the database what it runs on; failures come back in the result.
  virtual HcConnectionInfo DescribeConnection() = 0;
};

// Builds the benchmark database of an access path (0 native, 1 ADO, 2 OLE DB)
// from its connection string, connecting it; throws what the connect throws.
// Returns null for an access path the program does not provide.
using HcDatabaseFactory =
    std::function<std::unique_ptr<HcBenchmarkDatabase>(std::int32_t connectionType, const std::string& connectionString)>;
