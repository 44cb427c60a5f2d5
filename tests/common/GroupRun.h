// Drives the clients of a group from the calling thread's queue as the
// runner does, for tests of what several clients store against one.
#pragma once

#include "WorkerRun.h"

#include "engine/ClientGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace group_run {

using worker_run::ConnectionString;
using worker_run::DataRows;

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

  bool Answered(std::uint32_t notification) { return worker_run::Await(queue_, notification); }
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
  HcGroupResult Run(std::uint32_t limitMs = 120000)
  {
    const std::uint32_t start = platform::GetTickCount();
    MSG message;
    while (!group_->Finished() && platform::GetTickCount() - start < limitMs)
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
    for (std::int32_t i = 0; i < group_->Size(); ++i) counts.push_back(group_->Client(i).GetRecordCount());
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
std::string RowsOf(std::int32_t path, const std::string& database, std::int32_t clients, bool prepared)
{
  GroupRun run(path, database, clients, prepared, 21);
  EXPECT_TRUE(run.Prepare(run.Devices()));
  run.Group().TakeSlices(run.Devices());
  std::int32_t written = 0;
  // 230 over 21 devices: ten whole passes, as one client writes them.
  for (std::int32_t records : {230, 63}) {
    const HcGroupResult result = run.Write(records, 7);
    EXPECT_FALSE(result.Failed()) << result.cause;
    EXPECT_EQ(result.records, records / 21 * 21);
    std::int32_t sum = 0;
    for (const HcCommandResult& client : result.clients) sum += client.records;
    EXPECT_EQ(sum, result.records);
    EXPECT_EQ(run.Group().CollectLatency().execute.Count(), static_cast<std::uint64_t>(result.records));
    written += result.records;
  }
  // Each client reads its own slice; together they read the table once.
  const HcGroupResult read = run.Read();
  EXPECT_FALSE(read.Failed()) << read.cause;
  EXPECT_EQ(read.records, written);
  return DataRows(database);
}

}  // namespace group_run
