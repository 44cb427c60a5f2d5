// Several clients at once over slices of one device list, on the embedded
// engine and every access path: the rows they store are those one client
// stores for the same request, whatever the path, the number of clients and
// the statement mode; the group's figures are the sum of the clients' own;
// a client that fails names itself, and the others stop with what they
// committed.
#include "BenchmarkDatabaseFixture.h"
#include "GroupRun.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using group_run::GroupRun;
using worker_run::PathNames;
using worker_run::PrepareOnce;
using worker_run::QueryLong;

class ClientGroupRows : public ::testing::TestWithParam<std::tuple<std::int32_t, std::int32_t, bool>> {
protected:
  ClientGroupRows() { PrepareOnce(); }
};

}  // namespace

TEST_P(ClientGroupRows, StoreTheRowsOfOneClient)
{
  const auto [path, clients, prepared] = GetParam();
  const auto rowsOf = [](std::int32_t path, std::int32_t clients, bool prepared) {
    BenchmarkDatabaseFixture database;
    return group_run::RowsOf(path, database.Path(), clients, prepared);
  };
  static const std::string reference = rowsOf(0, 1, false);
  ASSERT_EQ(std::count(reference.begin(), reference.end(), '\n'), 273);
  EXPECT_EQ(rowsOf(path, clients, prepared), reference);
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

TEST(ClientGroup, AReadOfATableEmptiedSinceItWasCountedEnds)
{
  PrepareOnce();
  BenchmarkDatabaseFixture database;
  GroupRun run(0, database.Path(), 1, false, 5);
  ASSERT_TRUE(run.Prepare(run.Devices()));
  run.Group().TakeSlices(run.Devices());
  // Counted 5 records, but none are there any more when the worker reads.
  run.Group().PostRead({5});
  const HcGroupResult result = run.Run(30000);
  EXPECT_TRUE(run.Group().Finished());
  EXPECT_FALSE(result.Failed()) << result.cause;
  EXPECT_EQ(result.records, 0);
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
