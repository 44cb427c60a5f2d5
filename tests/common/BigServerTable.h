// A benchmark database with a DEVICE_DATA table of 2048000 rows, large enough
// that a read over TCP runs for seconds: built embedded (1000 devices, one
// row each, then eleven INSERT ... SELECT doublings in one transaction),
// then given to the server's user. Removed with its folder. Tests that use
// it take the CTest resource lock big_server_table.
#pragma once

#include "BenchmarkDatabaseFixture.h"
#include "engine/Device.h"

#include <unistd.h>

#include <pwd.h>
#include <cstdlib>

class BigServerTable {
public:
  static constexpr std::int32_t Rows = 2048000;

  BigServerTable()
  {
    {
      HcGenericDatabase<KcInterbaseDatabase> generic(database_.ConnectionString());
      generic.CreateTables();
      HcDeviceList devices;
      GenerateDevices(devices, 1000);
      generic.BeginTransaction();
      generic.WriteDevices(devices);
      generic.CommitTransaction();
    }
    auto raw = database_.Open();
    raw->BeginTransaction();
    raw->ExecuteSql(
        "INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA) "
        "SELECT SERIAL_NUMBER, CREATION_DATE, 1 FROM DEVICE_LIST");
    for (int doubling = 0; doubling < 11; ++doubling)
      raw->ExecuteSql(
          "INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA) "
          "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA");
    raw->Commit();
    raw->Disconnect();
    if (const passwd* firebird = ::getpwnam("firebird"); firebird != nullptr) {
      [[maybe_unused]] const int owned =
          ::chown(database_.Path().c_str(), firebird->pw_uid, firebird->pw_gid);
    }
  }

  // host/port:path for the server named by TARVOQUE_SERVER (host:port).
  static std::string ServerPrefix()
  {
    const char* server = std::getenv("TARVOQUE_SERVER");
    if (server == nullptr || *server == '\0')
      return std::string();
    std::string address = server;
    const std::size_t colon = address.rfind(':');
    if (colon != std::string::npos)
      address[colon] = '/';
    return address + ":";
  }

  const std::string& Path() const { return database_.Path(); }
  const TempFolder& Folder() const { return database_.Folder(); }

private:
  BenchmarkDatabaseFixture database_;
};
