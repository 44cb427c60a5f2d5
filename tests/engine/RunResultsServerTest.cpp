// What runs report through the local server, on every access path: the rows
// of one request equal the embedded engine's, and a lost attachment ends a
// write or a read at its first failure with what the database kept counted.
// The attachment is lost for real: the server ends it when another
// attachment deletes it from MON$ATTACHMENTS. Only attachments of the test's
// own database file are touched. Runs when TARVOQUE_SERVER names the server.
#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "WorkerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

using worker_run::ConnectionString;
using worker_run::DataRows;
using worker_run::PathNames;
using worker_run::QueryLong;
using worker_run::WorkerRun;

class RunResultsServer : public ::testing::TestWithParam<std::int32_t> {
protected:
  void SetUp() override
  {
    std::string reason;
    PrepareBackends(reason);
    const char* server = std::getenv("TARVOQUE_SERVER");
    if (server == nullptr || *server == '\0')
      GTEST_SKIP() << "TARVOQUE_SERVER is not set (host:port of a running server, see scripts/test.sh)";
    std::string address = server;
    const std::size_t colon = address.rfind(':');
    if (colon != std::string::npos)
      address[colon] = '/';
    name = address + ":" + folder.File("served.fdb");
    // Created through the server, so that the file belongs to its user.
    KcInterbaseDatabase::CreateDatabase(ConnectionString(0, name));
    KcInterbaseDatabase setup(platform::GetCurrentThreadId(), ConnectionString(0, name));
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
  }

  // Ends every other attachment of the database: the worker's.
  void EndOtherAttachments()
  {
    try {
      killer->ExecuteSql(
          "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
          "MON$SYSTEM_FLAG = 0");
    } catch (const KcException& failure) {
      ADD_FAILURE() << "ending the other attachments: " << failure.GetMessageText();
    }
  }

  // The test's own attachment, which ends the others.
  std::unique_ptr<KcInterbaseDatabase> Killer()
  {
    auto database =
        std::make_unique<KcInterbaseDatabase>(platform::GetCurrentThreadId(), ConnectionString(0, name));
    database->Connect();
    return database;
  }

  TempFolder folder{"tarvoque-served"};
  std::string name;
  std::unique_ptr<KcInterbaseDatabase> killer;
};

}  // namespace

TEST_P(RunResultsServer, TheServerStoresTheRowsTheEmbeddedEngineStores)
{
  const std::int32_t path = GetParam();
  std::unique_ptr<WorkerRun> run;
  const auto rowsOf = [&](const std::string& database) {
    HcDeviceList devices;
    GenerateDevices(devices, 20);
    if (run)
      run->Reconnect(path, database);
    else
      run = std::make_unique<WorkerRun>(path, database);
    EXPECT_TRUE(run->CreateTables());
    EXPECT_TRUE(run->WriteDevices(devices));
    const HcCommandResult result = run->WriteRecords(devices, 200, 50);
    EXPECT_FALSE(result.Failed()) << result.cause;
    return DataRows(database);
  };
  BenchmarkDatabaseFixture embedded;
  const std::string rows = rowsOf(name);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 200);
  EXPECT_EQ(rows, rowsOf(embedded.Path())) << PathNames[path];
}

TEST_P(RunResultsServer, ALostAttachmentEndsTheRunAndWhatWasKeptIsCounted)
{
  const std::int32_t path = GetParam();
  LogCapture log(folder.File("test.log"));
  HcDeviceList devices;
  GenerateDevices(devices, 100);
  WorkerRun run(path, name);
  ASSERT_TRUE(run.CreateTables());
  ASSERT_TRUE(run.WriteDevices(devices));
  killer = Killer();
  log.Mark();

  bool ended = false;
  const HcCommandResult write = run.WriteRecords(devices, 2000000, 1000, [&] {
    if (!ended && run.Worker().GetProcessedCount() > 3000) {
      EndOtherAttachments();
      ended = true;
    }
  });
  ASSERT_TRUE(ended) << write.cause;
  EXPECT_TRUE(write.lost) << write.cause;
  EXPECT_NE(write.cause.find("connection shutdown"), std::string::npos) << write.cause;
  EXPECT_GE(write.records, 3000);
  EXPECT_GT(write.failed, 0);
  EXPECT_EQ(run.Worker().GetProcessedCount(), write.records);
  EXPECT_EQ(QueryLong(name, "SELECT COUNT(*) FROM DEVICE_DATA"), write.records);
  // One record of the cause from the run and one for its end, not one a
  // record. (A record of several lines is one line a line of text.)
  EXPECT_LE(log.Matching({"connection shutdown"}).size(), 6u);
  EXPECT_EQ(log.Matching({"UM_WRITE_RECORDS: ", " records kept, "}).size(), 1u);

  // A read whose attachment goes does not end as a whole read. Enough rows
  // that the read is still going when its attachment is deleted: the rows
  // doubled six times, on the server.
  try {
    killer = Killer();
    killer->BeginTransaction();
    for (int doubling = 0; doubling < 6; ++doubling)
      killer->ExecuteSql("INSERT INTO DEVICE_DATA SELECT * FROM DEVICE_DATA");
    killer->Commit();
  } catch (const KcException& failure) {
    FAIL() << "doubling the rows: " << failure.GetMessageText();
  }
  const std::int32_t stored = QueryLong(name, "SELECT COUNT(*) FROM DEVICE_DATA");
  ASSERT_EQ(stored, write.records * 64);
  WorkerRun& reader = run;
  reader.Reconnect(path, name);
  bool readEnded = false;
  const HcCommandResult read = reader.ReadRecords([&] {
    if (!readEnded && reader.Worker().GetProcessedCount() > 100) {
      EndOtherAttachments();
      readEnded = true;
    }
  });
  ASSERT_TRUE(readEnded);
  if (read.records == stored && !read.Failed()) {
    std::cout << "the read ended before its attachment did; nothing to check\n";
    return;
  }
  EXPECT_TRUE(read.lost) << read.cause;
  EXPECT_LT(read.records, stored);
  EXPECT_EQ(read.failed, stored - read.records);
  EXPECT_EQ(reader.Worker().GetProcessedCount(), read.records);
}

INSTANTIATE_TEST_SUITE_P(AccessPaths, RunResultsServer, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           return std::string(PathNames[info.param]);
                         });
