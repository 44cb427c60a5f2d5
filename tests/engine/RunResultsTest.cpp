// What a worker's run reports against what the database holds, on every
// access path and the embedded engine: the same rows for the same request,
// refused records counted as failed and not as written, a full disk ending the
// run with its committed rows kept and counted.
#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "WorkerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace {

using worker_run::DataRows;
using worker_run::PathNames;
using worker_run::QueryLong;
using worker_run::WorkerRun;

void PrepareOnce()
{
  // The ADO path's client configuration must be in place before the client
  // library is first loaded.
  static const bool prepared = [] {
    std::string reason;
    return PrepareBackends(reason);
  }();
  (void)prepared;
}

// Writes two runs over 20 devices on a fresh database and returns its rows.
std::string RowsOfARequest(std::int32_t path, std::uint32_t seed)
{
  BenchmarkDatabaseFixture database;
  HcDeviceList devices;
  GenerateDevices(devices, 20);
  WorkerRun run(path, database.Path(), seed);
  EXPECT_TRUE(run.CreateTables());
  EXPECT_TRUE(run.WriteDevices(devices));
  // The second run goes on from each device's value where the first ended.
  for (std::int32_t records : {200, 100}) {
    const HcCommandResult result = run.WriteRecords(devices, records, 50);
    EXPECT_FALSE(result.Failed()) << PathNames[path] << ": " << result.cause;
    EXPECT_EQ(result.records, records) << PathNames[path];
  }
  return DataRows(database.Path());
}

class RunResults : public ::testing::TestWithParam<std::int32_t> {
protected:
  RunResults() { PrepareOnce(); }
};

}  // namespace

TEST(RunResultsAllPaths, TheSameRequestStoresTheSameRowsOnEveryPath)
{
  PrepareOnce();
  const std::string native = RowsOfARequest(0, HcDatabaseLogic::DefaultSeed);
  // Fifteen records a device, each a step of 6 x r (r from 0 to 99) above
  // the one written before it, from 0; values only grow, so in order of
  // value they are in the order written.
  std::istringstream rows(native);
  std::map<std::string, std::vector<int>> values;
  std::string serial;
  int day = 0, data = 0, count = 0;
  while (rows >> serial >> day >> data) {
    values[serial].push_back(data);
    ++count;
  }
  for (auto& [device, series] : values) {
    std::sort(series.begin(), series.end());
    int previous = 0;
    for (int value : series) {
      EXPECT_EQ((value - previous) % 6, 0) << device;
      EXPECT_LE(value - previous, 594) << device;
      previous = value;
    }
  }
  EXPECT_EQ(count, 300);

  EXPECT_EQ(RowsOfARequest(0, HcDatabaseLogic::DefaultSeed), native) << "a second fresh database";
  for (std::int32_t path : {1, 2})
    EXPECT_EQ(RowsOfARequest(path, HcDatabaseLogic::DefaultSeed), native) << PathNames[path];
  EXPECT_NE(RowsOfARequest(0, 2), native) << "another seed";
}

TEST_P(RunResults, RefusedRecordsAreCountedAsFailedAndNotAsWritten)
{
  const std::int32_t path = GetParam();
  BenchmarkDatabaseFixture database;
  LogCapture log(database.Folder().File("test.log"));
  // Five devices stored, eight written to: three of every eight records
  // refer to no device and are refused.
  HcDeviceList stored, devices;
  GenerateDevices(stored, 5);
  GenerateDevices(devices, 8);
  WorkerRun run(path, database.Path());
  ASSERT_TRUE(run.CreateTables());
  ASSERT_TRUE(run.WriteDevices(stored));
  log.Mark();
  const HcCommandResult result = run.WriteRecords(devices, 16, 4);
  EXPECT_EQ(result.records, 10) << result.cause;
  EXPECT_EQ(result.failed, 6);
  EXPECT_FALSE(result.lost);
  EXPECT_NE(result.cause.find("FOREIGN KEY"), std::string::npos) << result.cause;
  EXPECT_EQ(run.Worker().GetProcessedCount(), 10);
  EXPECT_EQ(QueryLong(database.Path(), "SELECT COUNT(*) FROM DEVICE_DATA"), 10);

  // The first few refusals one by one, then one line for the run.
  EXPECT_EQ(log.Matching({"Exception!", "CRITICAL", "violation of FOREIGN KEY"}).size(),
            static_cast<std::size_t>(HcDatabaseLogic::LoggedFailuresPerRun));
  EXPECT_EQ(
      log.Matching({"ERROR", "UM_WRITE_RECORDS: 10 records kept, 6 failed; the first failure: "}).size(), 1u);
}

TEST_P(RunResults, AFullDiskEndsTheRunAndKeepsTheCommittedRows)
{
  const std::int32_t path = GetParam();
  TempFolder folder("tarvoque-full");
  // Small enough to fill in a second, big enough for a new database.
  SmallDisk disk(folder.File("disk"), "3m");
  if (!disk.Mounted())
    GTEST_SKIP() << disk.Why();

  const std::string file = disk.Path() + "/full.fdb";
  {
    KcInterbaseDatabase::CreateDatabase(worker_run::ConnectionString(0, file));
    KcInterbaseDatabase setup(platform::GetCurrentThreadId(), worker_run::ConnectionString(0, file));
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
  }
  HcDeviceList devices;
  GenerateDevices(devices, 100);
  HcCommandResult result;
  {
    WorkerRun run(path, file);
    ASSERT_TRUE(run.CreateTables());
    ASSERT_TRUE(run.WriteDevices(devices));
    result = run.WriteRecords(devices, 2000000, 1000);
    EXPECT_EQ(run.Worker().GetProcessedCount(), result.records);
  }
  EXPECT_TRUE(result.lost) << result.cause;
  EXPECT_NE(result.cause.find("No space left on device"), std::string::npos) << result.cause;
  EXPECT_GT(result.failed, 0);
  EXPECT_GT(result.records, 0);
  EXPECT_EQ(QueryLong(file, "SELECT COUNT(*) FROM DEVICE_DATA"), result.records);
}

INSTANTIATE_TEST_SUITE_P(AccessPaths, RunResults, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return std::string(PathNames[info.param]);
                         });
