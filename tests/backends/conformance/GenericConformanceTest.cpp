// The conformance suite on the generic benchmark operations, built through
// the engine's factory for each backend's access path and run on a worker
// thread as in the programs.
#include "DatabaseConformance.h"
#include "KcAssertions.h"
#include "TimeFields.h"

#include "backends/BenchmarkBackends.h"
#include "engine/Device.h"
#include "engine/Statements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ::testing::HasSubstr;

// ---- the generic benchmark operations over this backend ---------------------

TEST_P(DatabaseConformance, GenericCreateAndDropTables)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    ASSERT_NE(generic, nullptr);
    generic->CreateTables();
    EXPECT_EQ(BenchmarkTables(), 2);
    EXPECT_EQ(GenericFailures("CreateTables"), 0u);

    // Again: the first statement fails, is rolled back and logged once; the
    // operation returns normally.
    log.Mark();
    EXPECT_FALSE(generic->CreateTables());
    EXPECT_EQ(GenericFailures("CreateTables"), 1u);
    EXPECT_TRUE(generic->LastFailure().present);
    EXPECT_FALSE(generic->LastFailure().endsWork) << generic->LastFailure().text;
    EXPECT_EQ(BenchmarkTables(), 2);

    EXPECT_TRUE(generic->DropTables());
    EXPECT_EQ(BenchmarkTables(), 0);
    // Nothing to drop is no failure.
    log.Mark();
    EXPECT_TRUE(generic->DropTables());
    EXPECT_EQ(GenericFailures("DropTables"), 0u);

    // A half schema is dropped as it is: DEVICE_LIST alone, or DEVICE_DATA
    // alone (made here without its reference).
    for (const char* table : {"CREATE_TABLES_I", "CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32))"}) {
      const std::string statement = LoadStatement(table);
      database.Open()->ExecuteSql(statement.empty() ? std::string(table) : statement);
      EXPECT_EQ(BenchmarkTables(), 1);
      EXPECT_TRUE(generic->DropTables()) << generic->LastFailure().text;
      EXPECT_EQ(GenericFailures("DropTables"), 0u);
      EXPECT_EQ(BenchmarkTables(), 0);
    }
    EXPECT_TRUE(generic->CreateTables());
    EXPECT_EQ(BenchmarkTables(), 2);
  });
}

TEST_P(DatabaseConformance, GenericWritesDevicesAndRecordsWithTheirValues)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    generic->CreateTables();
    HcDeviceList devices;
    const FILETIME created = At(2026, 12, 24, 12, 0, 0, 789, 4321);
    GenerateDevices(devices, 3, created);
    generic->BeginTransaction();
    generic->WriteDevices(devices);
    generic->CommitTransaction();
    // The device keeps its time less the milliseconds, the sub-millisecond rest stays.
    EXPECT_EQ(platform::ToTicks(devices[0]->CreationDate),
              platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0, 4321)));

    devices[1]->Data = 42;
    devices[1]->LastStatusChange = At(2026, 12, 25, 0, 0, 0, 500);
    generic->BeginTransaction();
    generic->WriteDeviceData(*devices[1]);
    generic->CommitTransaction();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 1);
    EXPECT_EQ(GenericFailures(""), 0u);

    auto check = database.Open();
    check->BeginTransaction();
    OpenFirst(*check,
              "SELECT SERIAL_NUMBER, MAC_ADDRESS, MODEL, MANUFACTURER, NETWORK_ADDRESS_HOST_NAME, INFO, "
              "CREATION_DATE "
              "FROM DEVICE_LIST ORDER BY SERIAL_NUMBER");
    ASSERT_FALSE(check->IsEof());
    const char* const expected[] = {"SN00000", "00.00.00.00.00.00", "Quindo 1000",
                                    "Vantu",   "172.17.1.2",        "Simulated printer data"};
    for (std::int32_t column = 0; column < 6; ++column) {
      std::string text;
      check->GetString(text, column);
      EXPECT_EQ(text, expected[column]);
    }
    FILETIME stored;
    check->GetFileTime(stored, 6);
    EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0)));

    OpenFirst(*check, "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA");
    ASSERT_FALSE(check->IsEof());
    std::string serial;
    check->GetString(serial, "SERIAL_NUMBER");
    EXPECT_EQ(serial, "SN00001");
    check->GetFileTime(stored, "LAST_STATUS_CHANGE");
    EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 25, 0, 0, 0, 0)));
    std::int32_t data = 0;
    check->GetLong(data, "DATA");
    EXPECT_EQ(data, 42);
    check->Commit();
  });
}

TEST_P(DatabaseConformance, GenericCountsAndReadsAndFailsQuietly)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    // No tables yet: the count fails, returns 0 and writes one record.
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 0);
    EXPECT_EQ(GenericFailures("ReadDevicesTransactionCount"), 1u);

    generic->CreateTables();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 0);
    // Reading an empty table and reading past its end do nothing.
    log.Mark();
    generic->BeginTransaction();
    generic->ReadDevicesData();
    generic->ReadNextData();
    generic->ReadNextData();
    generic->CommitTransaction();
    EXPECT_EQ(GenericFailures(""), 0u);

    // An empty device list executes nothing; a full one is read back to the end.
    HcDeviceList devices;
    generic->WriteDevices(devices);
    GenerateDevices(devices, 4, At(2026, 1, 1));
    generic->BeginTransaction();
    generic->WriteDevices(devices);
    for (auto& device : devices) generic->WriteDeviceData(*device);
    generic->CommitTransaction();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 4);
    generic->BeginTransaction();
    generic->ReadDevicesData();
    for (int row = 0; row < 4; ++row) {
      ASSERT_FALSE(generic->Backend()->IsEof()) << row;
      generic->ReadNextData();
    }
    EXPECT_TRUE(generic->Backend()->IsEof());
    generic->ReadNextData();
    generic->CommitTransaction();

    // The read loop finds its columns in the result it reads: the same
    // columns in another order, opened on the backend directly, read too.
    generic->BeginTransaction();
    generic->ReadDevicesData();
    ASSERT_TRUE(generic->ReadNextData());
    OpenFirst(*generic->Backend(), "SELECT DATA, LAST_STATUS_CHANGE, SERIAL_NUMBER FROM DEVICE_DATA");
    EXPECT_TRUE(generic->ReadNextData()) << generic->LastFailure().text;
    generic->CommitTransaction();

    // A device whose serial number is not in DEVICE_LIST breaks the reference:
    // the record is refused and its cause kept for the caller, who decides
    // what the log gets (a run may refuse thousands).
    HcDevice stranger;
    stranger.SerialNumber = "NOBODY";
    stranger.LastStatusChange = At(2026, 1, 1, 0, 0, 0, 0);
    log.Mark();
    generic->BeginTransaction();
    EXPECT_FALSE(generic->WriteDeviceData(stranger));
    generic->CommitTransaction();
    EXPECT_EQ(GenericFailures("WriteDeviceData"), 0u);
    EXPECT_THAT(generic->LastFailure().text, HasSubstr("FOREIGN KEY"));
    EXPECT_FALSE(generic->LastFailure().endsWork);
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 4);
    EXPECT_FALSE(generic->LastFailure().present);
  });
}

TEST_P(DatabaseConformance, GenericDescribesAnEmbeddedConnection)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    HcConnectionInfo info = generic->DescribeConnection();
    EXPECT_TRUE(info.connected) << info.error;
    EXPECT_EQ(info.protocol, "embedded");
    EXPECT_TRUE(info.forcedWrites);
    EXPECT_FALSE(info.serverVersion.empty());
    EXPECT_FALSE(info.tablesPresent);
    generic->CreateTables();
    EXPECT_TRUE(generic->DescribeConnection().tablesPresent);
  });
}

}  // namespace
