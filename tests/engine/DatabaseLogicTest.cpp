#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"
#include "backends/BenchmarkBackends.h"
#include "engine/DatabaseLogic.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The worker answers the creating thread's queue when it has no window.
class DatabaseLogicTest : public ::testing::Test {
protected:
  DatabaseLogicTest() : log(database.Folder().File("test.log")) {}

  std::unique_ptr<HcDatabaseLogic> Worker(const std::string& connectionString)
  {
    return std::make_unique<HcDatabaseLogic>(connectionString, 0, nullptr, MakeBenchmarkDatabase);
  }

  // Notifications until (and including) the one awaited; empty on time-out.
  std::vector<std::uint32_t> Until(std::uint32_t notification, std::uint32_t timeoutMs = 60000)
  {
    std::vector<std::uint32_t> seen;
    MSG message;
    while (queue.Get(message, timeoutMs)) {
      seen.push_back(message.message);
      if (message.message == notification)
        return seen;
    }
    return {};
  }

  void Prepare(HcDatabaseLogic& worker, std::int32_t deviceCount)
  {
    worker.Post(UM_CREATE_TABLES, 0, 0);
    ASSERT_FALSE(Until(UM_TABLES_CREATED).empty());
    GenerateDevices(devices, deviceCount);
    worker.Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    ASSERT_FALSE(Until(UM_DEVICES_WRITTEN).empty());
  }

  std::vector<std::uint32_t> Write(HcDatabaseLogic& worker, std::int32_t records,
                                   std::uint32_t commitInterval)
  {
    worker.Post(UM_SET_RECORD_COUNT, 0, records);
    EXPECT_FALSE(Until(UM_RECORD_COUNT_SET).empty());
    worker.Post(UM_WRITE_RECORDS, commitInterval, reinterpret_cast<LPARAM>(&devices));
    return Until(UM_WRITE_FINISHED);
  }

  std::int32_t Count(const std::string& sql) { return database.QueryLong(sql); }

  platform::ThreadMessageQueue queue;
  BenchmarkDatabaseFixture database;
  LogCapture log;
  HcDeviceList devices;
};

}  // namespace

TEST_F(DatabaseLogicTest, WritesWholePassesWithCommitPoints)
{
  struct Case {
    std::int32_t records;
    std::int32_t devices;
    std::uint32_t commitInterval;
    std::int32_t written;
    std::int32_t transactions;
  };
  const Case cases[] = {
      {1000, 300, 100, 900, 9},   // commits after 100, ..., 800 and a last one after 900
      {900, 300, 1000, 900, 1},   // an interval beyond the run: one transaction
      {900, 300, 65537, 900, 1},  // wider than 16 bits and still intact
      {950, 300, 7, 900, 129},
  };
  for (const Case& c : cases) {
    BenchmarkDatabaseFixture fresh;
    auto worker =
        std::make_unique<HcDatabaseLogic>(fresh.ConnectionString(), 0, nullptr, MakeBenchmarkDatabase);
    worker->Post(UM_CREATE_TABLES, 0, 0);
    ASSERT_FALSE(Until(UM_TABLES_CREATED).empty());
    GenerateDevices(devices, c.devices);
    worker->Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    ASSERT_FALSE(Until(UM_DEVICES_WRITTEN).empty());

    const std::vector<std::uint32_t> order = Write(*worker, c.records, c.commitInterval);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{UM_RUN_STARTED, UM_RUN_ENDED, UM_WRITE_FINISHED}));
    EXPECT_EQ(worker->GetProcessedCount(), c.written);
    worker.reset();
    EXPECT_EQ(fresh.QueryLong("SELECT COUNT(*) FROM DEVICE_DATA"), c.written);
    EXPECT_EQ(fresh.QueryLong("SELECT COUNT(DISTINCT RDB$RECORD_VERSION) FROM DEVICE_DATA"), c.transactions)
        << c.commitInterval;
  }
}

TEST_F(DatabaseLogicTest, RecordsAreADayApartAndGrowInSteps)
{
  auto worker = Worker(database.ConnectionString());
  Prepare(*worker, 250);
  ASSERT_FALSE(Write(*worker, 1000, 100).empty());
  worker.reset();

  // Four passes: four status times, one day apart, starting today at midnight.
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT LAST_STATUS_CHANGE) FROM DEVICE_DATA"), 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DEVICE_DATA WHERE LAST_STATUS_CHANGE = CAST('TODAY' AS TIMESTAMP)"),
            250);
  EXPECT_EQ(
      Count("SELECT DATEDIFF(DAY FROM MIN(LAST_STATUS_CHANGE) TO MAX(LAST_STATUS_CHANGE)) FROM DEVICE_DATA"),
      3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DEVICE_DATA WHERE MOD(DATA, 6) <> 0"), 0);
  // Each device's value never falls from one day to the next.
  EXPECT_EQ(
      Count("SELECT COUNT(*) FROM DEVICE_DATA A JOIN DEVICE_DATA B ON A.SERIAL_NUMBER = B.SERIAL_NUMBER "
            "AND B.LAST_STATUS_CHANGE = DATEADD(DAY, 1, A.LAST_STATUS_CHANGE) WHERE B.DATA < A.DATA"),
      0);
  EXPECT_EQ(Count("SELECT MAX(DATA) FROM DEVICE_DATA") <= 4 * 594, true);
}

TEST_F(DatabaseLogicTest, ReadsWhatWasWrittenAndIgnoresStrangers)
{
  auto worker = Worker(database.ConnectionString());
  Prepare(*worker, 100);

  // An empty table: counted, no run, only the end of the read.
  const std::uint32_t before = worker->GetRecordCountSequence();
  worker->Post(UM_READ_ALL_RECORDS, 0, 0);
  worker->Post(UM_SET_RECORD_COUNT, 0, 500);  // something that answers, to fence the read
  EXPECT_EQ(Until(UM_RECORD_COUNT_SET), (std::vector<std::uint32_t>{UM_READ_FINISHED, UM_RECORD_COUNT_SET}));
  EXPECT_GT(worker->GetRecordCountSequence(), before);

  worker->Post(0x40F, 0, 0);  // not a command
  worker->Post(UM_WRITE_RECORDS, 500, reinterpret_cast<LPARAM>(&devices));
  ASSERT_FALSE(Until(UM_WRITE_FINISHED).empty());

  worker->Post(UM_REFRESH_RECORD_COUNT, 0, 0);
  worker->Post(UM_READ_ALL_RECORDS, 0, 0);
  EXPECT_EQ(Until(UM_READ_FINISHED),
            (std::vector<std::uint32_t>{UM_RUN_STARTED, UM_RUN_ENDED, UM_READ_FINISHED}));
  EXPECT_EQ(worker->GetRecordCount(), 500);
  EXPECT_EQ(worker->GetProcessedCount(), 500);
}

TEST_F(DatabaseLogicTest, RefusedRunsStillAnswer)
{
  auto worker = Worker(database.ConnectionString());
  Prepare(*worker, 10);
  // Commit interval 0 and an empty device list write nothing and still answer.
  EXPECT_EQ(Write(*worker, 100, 0), (std::vector<std::uint32_t>{UM_WRITE_FINISHED}));
  HcDeviceList none;
  worker->Post(UM_WRITE_RECORDS, 10, reinterpret_cast<LPARAM>(&none));
  EXPECT_EQ(Until(UM_WRITE_FINISHED), (std::vector<std::uint32_t>{UM_WRITE_FINISHED}));
  worker.reset();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DEVICE_DATA"), 0);
}

TEST_F(DatabaseLogicTest, CommandsWithoutADatabaseAnswerAndLogOnce)
{
  const std::string missing =
      KcCommaText::Join({"database_name=" + database.Folder().File("missing/none.fdb"), "user_name=SYSDBA",
                         "password=quartzelk"});
  auto worker = Worker(missing);
  log.Mark();
  worker->Post(UM_CREATE_TABLES, 0, 0);
  EXPECT_FALSE(Until(UM_TABLES_CREATED, 30000).empty());
  worker->Post(UM_DROP_TABLES, 0, 0);
  EXPECT_FALSE(Until(UM_TABLES_DROPPED, 30000).empty());
  worker->Post(UM_SET_RECORD_COUNT, 0, 10);
  EXPECT_FALSE(Until(UM_RECORD_COUNT_SET, 30000).empty());
  GenerateDevices(devices, 10);
  worker->Post(UM_WRITE_RECORDS, 5, reinterpret_cast<LPARAM>(&devices));
  EXPECT_FALSE(Until(UM_WRITE_FINISHED, 30000).empty());
  worker->Post(UM_DESCRIBE_CONNECTION, 0, 0);
  EXPECT_FALSE(Until(UM_CONNECTION_DESCRIBED, 30000).empty());
  const HcConnectionInfo info = worker->GetConnectionInfo();
  EXPECT_FALSE(info.connected);
  EXPECT_FALSE(info.error.empty());
  EXPECT_EQ(info.error.find("quartzelk"), std::string::npos);
  EXPECT_EQ(log.Matching({"UM_CREATE_TABLES", "no database connection"}).size(), 1u);
  EXPECT_EQ(log.Matching({"UM_WRITE_RECORDS", "no database connection"}).size(), 1u);

  // An empty connection string: no backend, one record for the run, not one a record.
  worker = Worker("");
  log.Mark();
  worker->Post(UM_SET_RECORD_COUNT, 0, 1000);
  EXPECT_FALSE(Until(UM_RECORD_COUNT_SET, 30000).empty());
  worker->Post(UM_WRITE_RECORDS, 5, reinterpret_cast<LPARAM>(&devices));
  EXPECT_EQ(Until(UM_WRITE_FINISHED, 30000), (std::vector<std::uint32_t>{UM_WRITE_FINISHED}));
  std::string lines;
  for (const std::string& line : log.Lines()) lines += line + "\n";
  EXPECT_EQ(log.Matching({"UM_WRITE_RECORDS"}).size(), 1u) << lines;
  EXPECT_EQ(log.Matching({"HcDatabaseLogic"}).size(), 1u) << lines;
}

TEST_F(DatabaseLogicTest, DestructionWaitsForTheRunAndStopEndsItEarly)
{
  auto worker = Worker(database.ConnectionString());
  Prepare(*worker, 1000);
  worker->Post(UM_SET_RECORD_COUNT, 0, 20000);
  ASSERT_FALSE(Until(UM_RECORD_COUNT_SET).empty());
  worker->Post(UM_WRITE_RECORDS, 1000, reinterpret_cast<LPARAM>(&devices));
  worker.reset();  // blocks until the whole run has been written
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DEVICE_DATA"), 20000);

  // A stop ends the run after its current record; what was written is
  // committed and the run answers as usual.
  worker = Worker(database.ConnectionString());
  worker->Post(UM_SET_RECORD_COUNT, 0, 2000000);
  ASSERT_FALSE(Until(UM_RECORD_COUNT_SET).empty());
  worker->Post(UM_WRITE_RECORDS, 1000, reinterpret_cast<LPARAM>(&devices));
  ASSERT_FALSE(Until(UM_RUN_STARTED).empty());
  while (worker->GetProcessedCount() < 100) platform::Sleep(5);
  worker->RequestStop();
  EXPECT_EQ(Until(UM_WRITE_FINISHED), (std::vector<std::uint32_t>{UM_RUN_ENDED, UM_WRITE_FINISHED}));
  const std::int32_t processed = worker->GetProcessedCount();
  EXPECT_LT(processed, 2000000);
  worker.reset();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DEVICE_DATA"), 20000 + processed);
}
