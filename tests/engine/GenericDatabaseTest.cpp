#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"
#include "TimeFields.h"
#include "engine/GenericDatabase.h"

#include <gtest/gtest.h>

namespace {

using NativeGeneric = HcGenericDatabase<KcInterbaseDatabase>;

class GenericDatabaseTest : public ::testing::Test {
protected:
  GenericDatabaseTest() : log(database.Folder().File("test.log")) {}

  std::int32_t Count(const std::string& sql) { return database.QueryLong(sql); }
  std::int32_t Tables()
  {
    return Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('DEVICE_LIST', 'DEVICE_DATA')");
  }
  // One failure is one Log call; the client's message has several lines and
  // each line is a record, so count the records that hold a first line.
  std::size_t FailureRecords(const std::string& operation)
  {
    std::size_t calls = 0;
    for (const std::string& line : log.Matching({"Exception!", "CRITICAL", "HcGenericDatabase<T>::" + operation}))
      calls += IsFirstLine(line) ? 1 : 0;
    return calls;
  }
  // The client's messages start with these phrases.
  static bool IsFirstLine(const std::string& line)
  {
    for (const char* start : {"unsuccessful metadata update", "Dynamic SQL Error", "violation of FOREIGN KEY"})
      if (line.find(start) != std::string::npos)
        return true;
    return false;
  }

  BenchmarkDatabaseFixture database;
  LogCapture log;
};

}  // namespace

TEST_F(GenericDatabaseTest, CreateAndDropTables)
{
  NativeGeneric generic(database.ConnectionString());
  generic.CreateTables();
  EXPECT_EQ(Tables(), 2);
  EXPECT_EQ(FailureRecords("CreateTables"), 0u);

  // Again: the first statement fails, is rolled back and logged once; the
  // operation returns normally.
  log.Mark();
  EXPECT_FALSE(generic.CreateTables());
  EXPECT_EQ(FailureRecords("CreateTables"), 1u);
  EXPECT_TRUE(generic.LastFailure().present);
  EXPECT_FALSE(generic.LastFailure().endsWork) << generic.LastFailure().text;
  EXPECT_EQ(Tables(), 2);

  EXPECT_TRUE(generic.DropTables());
  EXPECT_EQ(Tables(), 0);
  // Nothing to drop is no failure.
  log.Mark();
  EXPECT_TRUE(generic.DropTables());
  EXPECT_EQ(FailureRecords("DropTables"), 0u);

  // A half schema, DEVICE_LIST alone, is dropped as it is; so is DEVICE_DATA
  // alone (made here without its reference).
  auto direct = database.Open();
  direct->ExecuteSql(LoadStatement("CREATE_TABLES_I"));
  direct.reset();
  log.Mark();
  EXPECT_TRUE(generic.DropTables()) << generic.LastFailure().text;
  EXPECT_EQ(FailureRecords("DropTables"), 0u);
  EXPECT_EQ(Tables(), 0);
  direct = database.Open();
  direct->ExecuteSql("CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32))");
  direct.reset();
  EXPECT_TRUE(generic.DropTables()) << generic.LastFailure().text;
  EXPECT_EQ(Tables(), 0);
  EXPECT_TRUE(generic.CreateTables());
  EXPECT_EQ(Tables(), 2);
}

TEST_F(GenericDatabaseTest, WritesDevicesAndRecordsWithTheirValues)
{
  NativeGeneric generic(database.ConnectionString());
  generic.CreateTables();
  HcDeviceList devices;
  const FILETIME created = At(2026, 12, 24, 12, 0, 0, 789, 4321);
  GenerateDevices(devices, 3, created);
  generic.BeginTransaction();
  generic.WriteDevices(devices);
  generic.CommitTransaction();
  // The device keeps its time less the milliseconds, the sub-millisecond rest stays.
  EXPECT_EQ(platform::ToTicks(devices[0]->CreationDate), platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0, 4321)));

  devices[1]->Data = 42;
  devices[1]->LastStatusChange = At(2026, 12, 25, 0, 0, 0, 500);
  generic.BeginTransaction();
  generic.WriteDeviceData(*devices[1]);
  generic.CommitTransaction();
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 1);

  auto check = database.Open();
  check->BeginTransaction();
  check->OpenSql(
      "SELECT SERIAL_NUMBER, MAC_ADDRESS, MODEL, MANUFACTURER, NETWORK_ADDRESS_HOST_NAME, INFO, CREATION_DATE "
      "FROM DEVICE_LIST ORDER BY SERIAL_NUMBER");
  ASSERT_FALSE(check->IsEof());
  check->First();
  std::string text;
  check->GetString(text, 0);
  EXPECT_EQ(text, "SN00000");
  check->GetString(text, 1);
  EXPECT_EQ(text, "00.00.00.00.00.00");
  check->GetString(text, 2);
  EXPECT_EQ(text, "Quindo 1000");
  check->GetString(text, 3);
  EXPECT_EQ(text, "Vantu");
  check->GetString(text, 4);
  EXPECT_EQ(text, "172.17.1.2");
  check->GetString(text, 5);
  EXPECT_EQ(text, "Simulated printer data");
  FILETIME stored;
  check->GetFileTime(stored, 6);
  EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0)));

  check->OpenSql("SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA");
  ASSERT_FALSE(check->IsEof());
  check->First();
  check->GetString(text, "SERIAL_NUMBER");
  EXPECT_EQ(text, "SN00001");
  check->GetFileTime(stored, "LAST_STATUS_CHANGE");
  EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 25, 0, 0, 0, 0)));
  std::int32_t data = 0;
  check->GetLong(data, "DATA");
  EXPECT_EQ(data, 42);
  check->Commit();
}

TEST_F(GenericDatabaseTest, CountsAndReadsAndFailsQuietly)
{
  NativeGeneric generic(database.ConnectionString());
  // No tables yet: the count fails, returns 0 and writes one record.
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 0);
  EXPECT_EQ(FailureRecords("ReadDevicesTransactionCount"), 1u);

  generic.CreateTables();
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 0);
  // Reading an empty table and reading past its end do nothing.
  log.Mark();
  generic.BeginTransaction();
  generic.ReadDevicesData();
  generic.ReadNextData();
  generic.ReadNextData();
  generic.CommitTransaction();
  EXPECT_TRUE(log.Lines().empty());

  // A device whose serial number is not in DEVICE_LIST breaks the reference:
  // the record is refused, the cause kept for the caller, who decides what
  // the log gets (a run may refuse thousands).
  HcDevice stranger;
  stranger.SerialNumber = "NOBODY";
  stranger.LastStatusChange = At(2026, 1, 1, 0, 0, 0, 0);
  generic.BeginTransaction();
  EXPECT_FALSE(generic.WriteDeviceData(stranger));
  generic.CommitTransaction();
  EXPECT_EQ(FailureRecords("WriteDeviceData"), 0u);
  EXPECT_NE(generic.LastFailure().text.find("violation of FOREIGN KEY"), std::string::npos)
      << generic.LastFailure().text;
  EXPECT_FALSE(generic.LastFailure().endsWork);
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 0);
  EXPECT_FALSE(generic.LastFailure().present);

  // An empty device list executes nothing.
  HcDeviceList none;
  log.Mark();
  generic.WriteDevices(none);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GenericDatabaseTest, WithoutBackendNothingIsTouched)
{
  NativeGeneric generic("");
  EXPECT_FALSE(generic.HasBackend());
  generic.CreateTables();
  EXPECT_EQ(generic.ReadDevicesTransactionCount(), 0);
  EXPECT_FALSE(generic.DescribeConnection().connected);
}

TEST_F(GenericDatabaseTest, DescribesAnEmbeddedConnection)
{
  NativeGeneric generic(database.ConnectionString());
  HcConnectionInfo info = generic.DescribeConnection();
  EXPECT_TRUE(info.connected) << info.error;
  EXPECT_EQ(info.protocol, "embedded");
  EXPECT_TRUE(info.forcedWrites);
  EXPECT_FALSE(info.serverVersion.empty());
  EXPECT_FALSE(info.tablesPresent);
  generic.CreateTables();
  EXPECT_TRUE(generic.DescribeConnection().tablesPresent);
}
