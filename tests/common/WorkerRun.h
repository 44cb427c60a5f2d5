// Drives one benchmark worker of any access path through the commands the
// programs send, from the calling thread's queue, and reads back what the
// database holds: for tests of what a run reports against what it stored.
#pragma once

#include "backends/BenchmarkBackends.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/DatabaseLogic.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ThreadIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace worker_run {

inline const char* const PathNames[] = {"native", "ado", "oledb"};

// The ADO path's client configuration must be in place before the client
// library is first loaded: once a test program.
inline void PrepareOnce()
{
  static const bool prepared = [] {
    std::string reason;
    return PrepareBackends(reason);
  }();
  (void)prepared;
}

// The connection string each path takes for a database name (a bare path or
// host/port:path).
inline std::string ConnectionString(std::int32_t path, const std::string& database)
{
  if (path == 0)
    return KcCommaText::Join({"database_name=" + database, "user_name=SYSDBA", "password=quartzelk"});
  return "Provider=Tarvoque.Firebird;Data Source=" + database + ";User ID=SYSDBA;Password=quartzelk";
}

// Waits for a notification, running tick() about every 10 ms meanwhile;
// false after two minutes without it.
inline bool Await(platform::ThreadMessageQueue& queue, std::uint32_t notification,
                  const std::function<void()>& tick = {})
{
  const std::uint32_t start = platform::GetTickCount();
  MSG message;
  while (platform::GetTickCount() - start < 120000) {
    if (queue.Get(message, 10)) {
      if (message.message == notification)
        return true;
    } else if (tick) {
      tick();
    }
  }
  return false;
}

class WorkerRun {
public:
  WorkerRun(std::int32_t path, const std::string& database, std::uint32_t seed = HcDatabaseLogic::DefaultSeed)
      : worker_(std::make_unique<HcDatabaseLogic>(ConnectionString(path, database), path, nullptr,
                                                  MakeBenchmarkDatabase, seed))
  {
  }

  HcDatabaseLogic& Worker() { return *worker_; }
  // A new worker in place of the old one (a thread has one queue, so the
  // queue stays).
  void Reconnect(std::int32_t path, const std::string& database,
                 std::uint32_t seed = HcDatabaseLogic::DefaultSeed)
  {
    worker_.reset();
    MSG ignored;
    while (queue_.Get(ignored, 0)) {
    }
    worker_ = std::make_unique<HcDatabaseLogic>(ConnectionString(path, database), path, nullptr,
                                                MakeBenchmarkDatabase, seed);
  }
  platform::ThreadMessageQueue& Queue() { return queue_; }

  bool CreateTables()
  {
    worker_->Post(UM_CREATE_TABLES, 0, 0);
    return Await(queue_, UM_TABLES_CREATED) && !worker_->GetLastResult().Failed();
  }
  bool WriteDevices(HcDeviceList& devices)
  {
    worker_->Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    return Await(queue_, UM_DEVICES_WRITTEN) && !worker_->GetLastResult().Failed();
  }
  // A whole write run; tick runs while it goes. The result of the run, or
  // one whose cause says the run never answered.
  HcCommandResult WriteRecords(HcDeviceList& devices, std::int32_t records, std::uint32_t commitInterval,
                               const std::function<void()>& tick = {})
  {
    worker_->Post(UM_SET_RECORD_COUNT, 0, records);
    if (!Await(queue_, UM_RECORD_COUNT_SET))
      return HcCommandResult{0, 0, "no answer to the record count", false};
    worker_->Post(UM_WRITE_RECORDS, commitInterval, reinterpret_cast<LPARAM>(&devices));
    if (!Await(queue_, UM_WRITE_FINISHED, tick))
      return HcCommandResult{0, 0, "the write run did not finish", false};
    return worker_->GetLastResult();
  }
  HcCommandResult ReadRecords(const std::function<void()>& tick = {})
  {
    worker_->Post(UM_READ_ALL_RECORDS, 0, 0);
    if (!Await(queue_, UM_READ_FINISHED, tick))
      return HcCommandResult{0, 0, "the read run did not finish", false};
    return worker_->GetLastResult();
  }

private:
  // The queue outlives the worker, which posts to it until it has ended.
  platform::ThreadMessageQueue queue_;
  std::unique_ptr<HcDatabaseLogic> worker_;
};

// A query's first column of its first row, through a native attachment of its own.
inline std::int32_t QueryLong(const std::string& database, const std::string& sql)
{
  KcInterbaseDatabase check(platform::GetCurrentThreadId(), ConnectionString(0, database));
  check.Connect();
  check.BeginTransaction();
  check.OpenSql(sql);
  std::int32_t value = -1;
  if (!check.IsEof()) {
    check.First();
    check.GetLong(value, 0);
  }
  check.Commit();
  check.Disconnect();
  return value;
}

// Every DEVICE_DATA row as "serial day data", in a fixed order; the day
// counts from the run's first, so runs on different days compare equal.
inline std::string DataRows(const std::string& database)
{
  KcInterbaseDatabase check(platform::GetCurrentThreadId(), ConnectionString(0, database));
  check.Connect();
  check.BeginTransaction();
  check.OpenSql(
      "SELECT SERIAL_NUMBER, DATEDIFF(DAY FROM (SELECT MIN(LAST_STATUS_CHANGE) FROM DEVICE_DATA) TO "
      "LAST_STATUS_CHANGE), DATA FROM DEVICE_DATA ORDER BY 1, 2, 3");
  std::string rows;
  if (!check.IsEof())
    check.First();
  while (!check.IsEof()) {
    std::string serial;
    std::int32_t day = 0, data = 0;
    check.GetString(serial, 0);
    check.GetLong(day, 1);
    check.GetLong(data, 2);
    rows += serial + " " + std::to_string(day) + " " + std::to_string(data) + "\n";
    check.Next();
  }
  check.Commit();
  check.Disconnect();
  return rows;
}

}  // namespace worker_run
