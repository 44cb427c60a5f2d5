#include "cli/BenchRunner.h"

#include "engine/DatabaseLogic.h"
#include "engine/Device.h"
#include "engine/RunStatistics.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <unistd.h>

#include <cmath>
#include <memory>

namespace {

// How long a worker whose thread has ended may stay silent before its answer
// is given up: a command that threw ends the thread without an answer.
constexpr std::uint32_t DeadWorkerGrace = 1000;

// Whether the stored devices are the ones the runner generates for the
// count: as many, numbered from the first serial number to the last.
bool StoredDevicesMatch(const HcConnectionInfo& info, const HcDeviceList& devices)
{
  return !devices.empty() && info.storedDevices == static_cast<std::int32_t>(devices.size()) &&
         info.firstSerial == devices.front()->SerialNumber && info.lastSerial == devices.back()->SerialNumber;
}

}  // namespace

HcBenchRunner::HcBenchRunner(const HcBenchOptions& options, HcDatabaseFactory factory, std::FILE* progress)
    : options_(options), factory_(std::move(factory)), progress_(progress),
      terminal_(progress != nullptr && ::isatty(::fileno(progress)) != 0)
{
}

bool HcBenchRunner::Await(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, std::uint32_t notification)
{
  std::uint32_t silentSince = 0;
  for (;;) {
    MSG message;
    if (queue.Get(message, 100)) {
      silentSince = 0;
      if (message.message == notification)
        return true;
      continue;
    }
    if (!worker.IsRunning()) {
      const std::uint32_t now = platform::GetTickCount();
      if (silentSince == 0)
        silentSince = now;
      else if (now - silentSince > DeadWorkerGrace)
        return false;
    }
  }
}

bool HcBenchRunner::Describe(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, HcConnectionInfo& info)
{
  worker.Post(UM_DESCRIBE_CONNECTION, 0, 0);
  if (!Await(worker, queue, UM_CONNECTION_DESCRIBED))
    return false;
  info = worker.GetConnectionInfo();
  return true;
}

bool HcBenchRunner::AwaitRecordCount(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue,
                                     std::int32_t& count)
{
  const std::uint32_t before = worker.GetRecordCountSequence();
  worker.Post(UM_REFRESH_RECORD_COUNT, 0, 0);
  // The refresh posts nothing; describing afterwards is answered only once
  // the refresh has run, because the worker keeps posting order.
  HcConnectionInfo unused;
  if (!Describe(worker, queue, unused) || worker.GetRecordCountSequence() == before)
    return false;
  count = worker.GetRecordCount();
  return true;
}

void HcBenchRunner::PrintProgress(const char* operation, const std::string& path, std::int32_t processed,
                                  std::uint32_t rate, std::int32_t maxRate, std::uint32_t averageRate,
                                  std::uint32_t runningMs, int percent, bool final)
{
  if (progress_ == nullptr)
    return;
  std::fprintf(progress_, "%s%s %-6s %10d records %9u/s now  max %9d/s  avg %9u/s  %s  %3d%%%s",
               terminal_ ? "\r" : "", operation, path.c_str(), processed, rate, maxRate, averageRate,
               FormatElapsed(runningMs, false).c_str(), percent, terminal_ && !final ? "" : "\n");
  std::fflush(progress_);
}

bool HcBenchRunner::Measure(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, Operation operation,
                            std::int32_t target, const HcConnectionInfo& info, const HcBenchTarget& where)
{
  const bool write = operation == Operation::Write;
  const char* name = write ? "write" : "read ";
  HcRunStatistics& stats = stats_;
  stats.StartRun(target);
  HcBenchRun run;
  run.path = PathName(where.path);
  run.operation = write ? "write" : "read";
  run.devices = options_.devices;
  run.commitInterval = write ? options_.commitInterval : 0;
  run.protocol = info.protocol;
  run.forcedWrites = info.forcedWrites;
  run.serverVersion = info.serverVersion;

  const std::uint32_t finishedMessage = write ? UM_WRITE_FINISHED : UM_READ_FINISHED;
  bool started = false, ended = false, finished = false;
  std::uint32_t runStart = 0;
  const std::uint32_t interval = options_.intervalMs;
  std::uint32_t nextTick = platform::GetTickCount() + interval;
  std::uint32_t nextLine = platform::GetTickCount() + options_.progressSeconds * 1000;
  std::uint32_t silentSince = 0;

  auto update = [&](std::uint32_t now) {
    const HcStatisticsUpdate result = stats.Update(worker.GetProcessedCount(), now);
    if (!result.active)
      return;
    run.samples.push_back({now - runStart, stats.ProcessedRecords(), result.rate});
    const std::uint32_t runningMs = now - runStart;
    const std::uint32_t average =
        result.ended ? stats.AverageRecordsPerSecond()
                     : HcRunStatistics::ComputeAverage(stats.ProcessedRecords(), runningMs);
    const bool printLine = terminal_ || result.ended || static_cast<std::int32_t>(now - nextLine) >= 0;
    if (printLine) {
      if (!terminal_)
        nextLine = now + options_.progressSeconds * 1000;
      PrintProgress(name, run.path, stats.ProcessedRecords(), result.rate, stats.MaxRecordsPerSecond(), average,
                    result.ended ? stats.ProcessingMilliseconds() : runningMs, stats.ProgressPercent(),
                    result.ended);
    }
  };

  while (!(finished && (ended || !started))) {
    if (StopRequested() && !stopForwarded_) {
      worker.RequestStop();
      stopForwarded_ = true;
    }
    const std::uint32_t now = platform::GetTickCount();
    const std::int32_t wait = static_cast<std::int32_t>(nextTick - now);
    MSG message;
    if (wait > 0 && queue.Get(message, static_cast<std::uint32_t>(wait < 100 ? wait : 100))) {
      silentSince = 0;
      if (message.message == UM_RUN_STARTED) {
        started = true;
        runStart = static_cast<std::uint32_t>(message.lParam);
        stats.RunStarted(runStart);
      } else if (message.message == UM_RUN_ENDED) {
        stats.RunEnded(static_cast<std::uint32_t>(message.lParam), static_cast<std::int32_t>(message.wParam));
      } else if (message.message == finishedMessage) {
        finished = true;
        if (started) {
          // Show the final figures at once rather than at the next tick.
          update(platform::GetTickCount());
          ended = true;
        }
      }
      continue;
    }
    if (wait <= 0) {
      nextTick += interval;
      // Behind by more than an interval (a stalled machine): start afresh
      // rather than sample in a burst.
      if (static_cast<std::int32_t>(nextTick - platform::GetTickCount()) <= 0)
        nextTick = platform::GetTickCount() + interval;
      update(platform::GetTickCount());
    }
    if (!worker.IsRunning()) {
      if (silentSince == 0)
        silentSince = platform::GetTickCount();
      else if (platform::GetTickCount() - silentSince > DeadWorkerGrace) {
        error_ = std::string("the ") + run.operation + " run on " + where.displayName +
                 " ended without an answer from the worker";
        return false;
      }
    }
  }
  const HcCommandResult result = worker.GetLastResult();
  if (started) {
    if (terminal_ && progress_ != nullptr)
      std::fflush(progress_);
    run.records = result.records;
    run.failed = result.failed;
    run.processingMs = stats.ProcessingMilliseconds();
    run.averageRate = stats.AverageRecordsPerSecond();
    run.maxRate = stats.MaxRecordsPerSecond();
    run.stopped = StopRequested();
    runs_.push_back(std::move(run));
  }
  if (!result.Failed())
    return true;
  // The run is kept with its figures; the invocation fails on it.
  const auto records = [](std::int32_t n) { return std::to_string(n) + (n == 1 ? " record " : " records "); };
  error_ = std::string("the ") + (write ? "write" : "read") + " run on " + where.displayName +
           (result.lost ? " stopped" : " failed") + ": " + records(result.failed) + "failed, " +
           records(result.records) + (write ? "written" : "read") + "; " + result.cause;
  return false;
}

bool HcBenchRunner::RunPath(const HcBenchTarget& target)
{
  // The queue outlives the worker: a worker posts its answers until its
  // destructor has waited for its thread.
  platform::ThreadMessageQueue queue;
  HcDeviceList devices;
  auto worker =
      std::make_unique<HcDatabaseLogic>(target.connectionString, target.path, nullptr, factory_, options_.seed);

  HcConnectionInfo info;
  if (!Describe(*worker, queue, info) || !info.connected) {
    error_ = "cannot open " + target.displayName + ": " + (info.error.empty() ? "no answer" : info.error);
    return false;
  }
  // A failed command leaves its cause with the worker.
  const auto because = [&worker] {
    const HcCommandResult result = worker->GetLastResult();
    return result.Failed() ? ": " + result.cause : std::string();
  };
  if (!options_.keepTables || !info.tablesPresent) {
    // A half schema (one table of the two) is dropped as well: the drop
    // takes what exists.
    if (info.tablesPresent || info.tablesPartlyPresent) {
      worker->Post(UM_DROP_TABLES, 0, 0);
      if (!Await(*worker, queue, UM_TABLES_DROPPED) || worker->GetLastResult().Failed()) {
        error_ = "cannot drop the benchmark tables of " + target.displayName + because();
        return false;
      }
    }
    worker->Post(UM_CREATE_TABLES, 0, 0);
    if (!Await(*worker, queue, UM_TABLES_CREATED) || worker->GetLastResult().Failed() ||
        !Describe(*worker, queue, info) || !info.tablesPresent) {
      std::string cause = because();
      if (cause.empty() && !info.error.empty())
        cause = ": " + info.error;
      error_ = "cannot create the benchmark tables in " + target.displayName + cause;
      return false;
    }
  }

  GenerateDevices(devices, options_.devices);
  // Kept tables keep their devices: the same list is used as it is, an
  // empty one is filled, another one is refused before anything is written
  // (its records would refer to devices that are not there).
  bool writeDevices = info.storedDevices == 0;
  if (!writeDevices && !StoredDevicesMatch(info, devices)) {
    error_ = "--keep-tables: " + target.displayName + " holds " + std::to_string(info.storedDevices) +
             " devices (" + info.firstSerial + " to " + info.lastSerial + "), not the " +
             std::to_string(options_.devices) + " asked for; give --devices " + std::to_string(info.storedDevices) +
             " or leave out --keep-tables";
    return false;
  }
  if (writeDevices) {
    worker->Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    if (!Await(*worker, queue, UM_DEVICES_WRITTEN) || worker->GetLastResult().Failed()) {
      error_ = "writing the devices into " + target.displayName + " failed" + because();
      return false;
    }
  }

  worker->Post(UM_SET_RECORD_COUNT, 0, options_.records);
  if (!Await(*worker, queue, UM_RECORD_COUNT_SET)) {
    error_ = "the worker of " + target.displayName + " did not answer";
    return false;
  }
  // A signal during the connection, the tables or the devices: no write has
  // begun, so there is no run to report (a started one would show 0 records
  // at 0 records/s as if measured).
  if (StopRequested())
    return true;
  worker->Post(UM_WRITE_RECORDS, static_cast<WPARAM>(options_.commitInterval), reinterpret_cast<LPARAM>(&devices));
  if (!Measure(*worker, queue, Operation::Write, options_.records, info, target))
    return false;

  if (options_.read && !StopRequested()) {
    std::int32_t count = 0;
    if (!AwaitRecordCount(*worker, queue, count)) {
      error_ = "counting the records of " + target.displayName + " failed";
      return false;
    }
    if (const HcCommandResult counted = worker->GetLastResult(); counted.Failed()) {
      error_ = "counting the records of " + target.displayName + " failed: " + counted.cause;
      return false;
    }
    // Counting a large table takes a while; a signal then leaves no read to
    // report either.
    if (count > 0 && !StopRequested()) {
      worker->Post(UM_READ_ALL_RECORDS, 0, 0);
      if (!Measure(*worker, queue, Operation::Read, count, info, target))
        return false;
    }
  }
  worker.reset();
  return true;
}
