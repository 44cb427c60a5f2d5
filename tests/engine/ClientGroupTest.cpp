// Several clients at once over slices of one device list, on the embedded
// engine and every access path: the rows they store are those one client
// stores for the same request, whatever the path, the number of clients and
// the statement mode; the group's figures are the sum of the clients' own;
// a client that fails names itself, and the others stop with what they
// committed.
#include "BenchmarkDatabaseFixture.h"
#include "WorkerRun.h"

#include "engine/ClientGroup.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using worker_run::ConnectionString;
using worker_run::DataRows;
using worker_run::PathNames;
using worker_run::PrepareOnce;
using worker_run::QueryLong;

// Drives a group from the calling thread's queue as the runner does.
class GroupRun {
public:
  GroupRun(std::int32_t path, const std::string& database, std::int32_t clients, bool prepared,
           std::int32_t devices)
  {
    GenerateDevices(devices_, devices);
    AllowConcurrentClients(clients > 1);
    HcWorkerOptions options;
    options.preparedStatement = prepared;
    group_ = std::make_unique<HcClientGroup>(ConnectionString(path, database), path, clients,
                                             MakeBenchmarkDatabase, options, devices_);
  }
  ~GroupRun() { AllowConcurrentClients(false); }

  HcClientGroup& Group() { return *group_; }
  HcDeviceList& Devices() { return devices_; }

  bool Answered(std::uint32_t notification)
  {
    return worker_run::Await(queue_, notification);
  }
  bool Prepare(HcDeviceList& stored)
  {
    HcDatabaseLogic& first = group_->Client(0);
    first.Post(UM_CREATE_TABLES, 0, 0);
    if (!Answered(UM_TABLES_CREATED) || first.GetLastResult().Failed())
      return false;
    first.Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&stored));
    return Answered(UM_DEVICES_WRITTEN) && !first.GetLastResult().Failed();
  }
  // Runs until every client answered; the notifications go through the group.
  HcGroupResult Run()
  {
    const std::uint32_t start = platform::GetTickCount();
    MSG message;
    while (!group_->Finished() && platform::GetTickCount() - start < 120000)
      if (queue_.Get(message, 10))
        group_->Note(message);
    return group_->Collect();
  }
  HcGroupResult Write(std::int32_t records, std::uint32_t commitInterval)
  {
    group_->PostWrite(records, commitInterval, false);
    return Run();
  }
  HcGroupResult Read()
  {
    std::vector<std::int32_t> counts;
    for (std::int32_t i = 0; i < group_->Size(); ++i) {
      group_->Client(i).Post(UM_REFRESH_RECORD_COUNT, 0, 0);
      group_->Client(i).Post(UM_DESCRIBE_CONNECTION, 0, 0);
      EXPECT_TRUE(Answered(UM_CONNECTION_DESCRIBED));
    }
    for (std::int32_t i = 0; i < group_->Size(); ++i)
      counts.push_back(group_->Client(i).GetRecordCount());
    group_->PostRead(counts);
    return Run();
  }

private:
  platform::ThreadMessageQueue queue_;
  HcDeviceList devices_;
  std::unique_ptr<HcClientGroup> group_;
};

// Two write runs of one request (the second goes on from each device's
// value) and a read; the stored rows.
std::string RowsOf(std::int32_t path, std::int32_t clients, bool prepared)
{
  BenchmarkDatabaseFixture database;
  GroupRun run(path, database.Path(), clients, prepared, 21);
  EXPECT_TRUE(run.Prepare(run.Devices()));
  run.Group().TakeSlices(run.Devices());
  std::int32_t written = 0;
  // 230 over 21 devices: ten whole passes, as one client writes them.
  for (std::int32_t records : {230, 63}) {
    const HcGroupResult result = run.Write(records, 7);
    EXPECT_FALSE(result.Failed()) << result.cause;
    EXPECT_EQ(result.records, records / 21 * 21);
    std::int32_t sum = 0;
    for (const HcCommandResult& client : result.clients)
      sum += client.records;
    EXPECT_EQ(sum, result.records);
    EXPECT_EQ(run.Group().CollectLatency().execute.Count(), static_cast<std::uint64_t>(result.records));
    written += result.records;
  }
  // Each client reads its own slice; together they read the table once.
  const HcGroupResult read = run.Read();
  EXPECT_FALSE(read.Failed()) << read.cause;
  EXPECT_EQ(read.records, written);
  return DataRows(database.Path());
}

class ClientGroupRows : public ::testing::TestWithParam<std::tuple<std::int32_t, std::int32_t, bool>> {
protected:
  ClientGroupRows() { PrepareOnce(); }
};

}  // namespace

TEST_P(ClientGroupRows, StoreTheRowsOfOneClient)
{
  const auto [path, clients, prepared] = GetParam();
  static const std::string reference = RowsOf(0, 1, false);
  ASSERT_EQ(std::count(reference.begin(), reference.end(), '\n'), 273);
  EXPECT_EQ(RowsOf(path, clients, prepared), reference);
}

INSTANTIATE_TEST_SUITE_P(PathsClientsStatements, ClientGroupRows,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(1, 3),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(PathNames[std::get<0>(info.param)]) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "clients_" +
                                  (std::get<2>(info.param) ? "prepared" : "perRecord");
                         });

TEST(ClientGroup, AFailingClientNamesItselfAndTheOthersKeepWhatTheyCommitted)
{
  PrepareOnce();
  BenchmarkDatabaseFixture database;
  // The last of three slices holds devices that are not stored: its
  // records are refused.
  GroupRun run(0, database.Path(), 3, false, 30);
  HcDeviceList stored;
  GenerateDevices(stored, 20);
  ASSERT_TRUE(run.Prepare(stored));
  run.Group().TakeSlices(run.Devices());
  const HcGroupResult result = run.Write(3000, 10);
  ASSERT_TRUE(result.Failed());
  EXPECT_EQ(result.failedClient, 2);
  EXPECT_NE(result.cause.find("FOREIGN KEY"), std::string::npos) << result.cause;
  EXPECT_FALSE(result.clients[0].Failed());
  EXPECT_FALSE(result.clients[1].Failed());
  // What the database kept is what the clients counted as written.
  EXPECT_EQ(QueryLong(database.Path(), "SELECT COUNT(*) FROM DEVICE_DATA"), result.records);
  EXPECT_EQ(result.clients[2].records, 0);
  EXPECT_GT(result.failed, 0);
}

TEST(ClientGroup, SlicesAreDisjointAndCoverTheList)
{
  HcDeviceList devices;
  GenerateDevices(devices, 10);
  platform::ThreadMessageQueue queue;
  // No factory: the workers run without a database, which the slices do not need.
  HcClientGroup group("", 0, 4, HcDatabaseFactory{}, HcWorkerOptions{}, devices);
  std::size_t next = 0;
  for (std::int32_t i = 0; i < group.Size(); ++i) {
    const auto [first, last] = group.SliceBounds(i);
    EXPECT_EQ(first, next);
    EXPECT_GE(last - first, 2u);
    EXPECT_LE(last - first, 3u);
    next = last;
  }
  EXPECT_EQ(next, 10u);
  EXPECT_EQ(group.Client(3).Options().firstSerial, "SN00007");
  EXPECT_EQ(group.Client(3).Options().lastSerial, "SN00009");
  group.TakeSlices(devices);
  EXPECT_TRUE(devices.empty());
  EXPECT_EQ(group.Slice(3).front()->Index, 7);
}
