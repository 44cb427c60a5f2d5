#include "cli/BenchRunner.h"

#include "backends/BenchmarkBackends.h"
#include "engine/ClientGroup.h"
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
    : options_(options),
      factory_(std::move(factory)),
      progress_(progress),
      terminal_(progress != nullptr && ::isatty(::fileno(progress)) != 0)
{
}

bool HcBenchRunner::Await(HcClientGroup& group, platform::ThreadMessageQueue& queue,
                          std::uint32_t notification, std::int32_t answers)
{
  std::uint32_t silentSince = 0;
  std::int32_t received = 0;
  for (;;) {
    MSG message;
    if (queue.Get(message, 100)) {
      silentSince = 0;
      if (message.message == notification && ++received >= answers)
        return true;
      continue;
    }
    if (!group.AllRunning()) {
      const std::uint32_t now = platform::GetTickCount();
      if (silentSince == 0)
        silentSince = now;
      else if (now - silentSince > DeadWorkerGrace)
        return false;
    }
  }
}

bool HcBenchRunner::Describe(HcClientGroup& group, platform::ThreadMessageQueue& queue,
                             HcConnectionInfo& info, bool allClients)
{
  const std::int32_t clients = allClients ? group.Size() : 1;
  for (std::int32_t i = 0; i < clients; ++i) group.Client(i).Post(UM_DESCRIBE_CONNECTION, 0, 0);
  if (!Await(group, queue, UM_CONNECTION_DESCRIBED, clients))
    return false;
  info = group.Client(0).GetConnectionInfo();
  // A client that could not connect is told by its number.
  for (std::int32_t i = 1; i < clients && info.connected; ++i) {
    const HcConnectionInfo other = group.Client(i).GetConnectionInfo();
    if (!other.connected) {
      info.connected = false;
      info.error =
          "client " + std::to_string(i + 1) + ": " + (other.error.empty() ? "no answer" : other.error);
    }
  }
  return true;
}

bool HcBenchRunner::AwaitRecordCounts(HcClientGroup& group, platform::ThreadMessageQueue& queue,
                                      std::vector<std::int32_t>& counts)
{
  std::vector<std::uint32_t> before;
  for (std::int32_t i = 0; i < group.Size(); ++i) {
    before.push_back(group.Client(i).GetRecordCountSequence());
    group.Client(i).Post(UM_REFRESH_RECORD_COUNT, 0, 0);
  }
  // The refresh posts nothing; describing afterwards is answered only once
  // the refresh has run, because the worker keeps posting order.
  HcConnectionInfo unused;
  if (!Describe(group, queue, unused, true))
    return false;
  counts.clear();
  for (std::int32_t i = 0; i < group.Size(); ++i) {
    if (group.Client(i).GetRecordCountSequence() == before[static_cast<std::size_t>(i)])
      return false;
    counts.push_back(group.Client(i).GetRecordCount());
  }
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

bool HcBenchRunner::Measure(HcClientGroup& group, platform::ThreadMessageQueue& queue, Operation operation,
                            std::int32_t target, const HcConnectionInfo& info, const HcBenchTarget& where,
                            std::int32_t repetition)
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
  run.clients = group.Size();
  run.statement = write && options_.preparedStatement ? "prepared" : "per-record";
  run.repetition = repetition;
  run.pageSize = info.pageSize;
  run.buffers = info.buffers;

  bool ended = false;
  std::uint32_t runStart = 0;
  const std::uint32_t interval = options_.intervalMs;
  std::uint32_t nextTick = platform::GetTickCount() + interval;
  std::uint32_t nextLine = platform::GetTickCount() + options_.progressSeconds * 1000;
  std::uint32_t silentSince = 0;

  // The progress line and the samples show all clients together.
  auto update = [&](std::uint32_t now) {
    const HcStatisticsUpdate result = stats.Update(group.GetProcessedCount(), now);
    if (!result.active)
      return;
    run.samples.push_back({now - runStart, stats.ProcessedRecords(), result.rate});
    const std::uint32_t runningMs = now - runStart;
    const std::uint32_t average = result.ended
                                      ? stats.AverageRecordsPerSecond()
                                      : HcRunStatistics::ComputeAverage(stats.ProcessedRecords(), runningMs);
    const bool printLine = terminal_ || result.ended || static_cast<std::int32_t>(now - nextLine) >= 0;
    if (printLine) {
      if (!terminal_)
        nextLine = now + options_.progressSeconds * 1000;
      PrintProgress(name, run.path, stats.ProcessedRecords(), result.rate, stats.MaxRecordsPerSecond(),
                    average, result.ended ? stats.ProcessingMilliseconds() : runningMs,
                    stats.ProgressPercent(), result.ended);
    }
  };

  while (!group.Finished()) {
    if (StopRequested())
      group.RequestStop();
    const std::uint32_t now = platform::GetTickCount();
    const std::int32_t wait = static_cast<std::int32_t>(nextTick - now);
    MSG message;
    if (wait > 0 && queue.Get(message, static_cast<std::uint32_t>(wait < 100 ? wait : 100))) {
      silentSince = 0;
      const bool firstStart = message.message == UM_RUN_STARTED && !group.AnyStarted();
      if (!group.Note(message))
        continue;
      if (firstStart) {
        runStart = group.FirstStart();
        stats.RunStarted(runStart);
      }
      if (group.Finished() && group.AnyStarted()) {
        // Show the final figures at once rather than at the next tick.
        stats.RunEnded(group.LastEnd(), group.EndedRecords());
        update(platform::GetTickCount());
        ended = true;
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
    if (!group.AllRunning()) {
      if (silentSince == 0)
        silentSince = platform::GetTickCount();
      else if (platform::GetTickCount() - silentSince > DeadWorkerGrace) {
        error_ = std::string("the ") + run.operation + " run on " + where.displayName +
                 " ended without an answer from the worker";
        return false;
      }
    }
  }
  const HcGroupResult result = group.Collect();
  if (ended && result.started) {
    if (terminal_ && progress_ != nullptr)
      std::fflush(progress_);
    run.records = result.records;
    run.failed = result.failed;
    // From the clients' own times: the first start to the last end.
    run.processingMs = result.ProcessingMilliseconds();
    run.averageRate = HcRunStatistics::ComputeAverage(result.records, run.processingMs);
    run.maxRate = stats.MaxRecordsPerSecond();
    run.stopped = StopRequested();
    for (const HcCommandResult& client : result.clients) {
      const std::uint32_t ms = client.endTick - client.startTick;
      run.perClient.push_back(
          {client.records, client.failed, ms, HcRunStatistics::ComputeAverage(client.records, ms)});
    }
    if (write) {
      const HcRunLatency latency = group.CollectLatency();
      const auto take = [](const HcLatencyHistogram& histogram, HcBenchLatency& into) {
        const HcLatencySummary summary = Summarize(histogram);
        into = HcBenchLatency{summary.count, summary.p50, summary.p95, summary.p99, summary.max};
      };
      run.hasLatency = true;
      take(latency.execute, run.execute);
      take(latency.commit, run.commit);
      take(latency.transaction, run.transaction);
    }
    runs_.push_back(std::move(run));
  }
  if (!result.Failed())
    return true;
  // The run is kept with its figures; the invocation fails on it.
  const auto records = [](std::int32_t n) { return std::to_string(n) + (n == 1 ? " record " : " records "); };
  const std::string client = group.Size() > 1 ? " (client " + std::to_string(result.failedClient + 1) +
                                                    " of " + std::to_string(group.Size()) + ")"
                                              : std::string();
  error_ = std::string("the ") + (write ? "write" : "read") + " run on " + where.displayName + client +
           (result.lost ? " stopped" : " failed") + ": " + records(result.failed) + "failed, " +
           records(result.records) + (write ? "written" : "read") + "; " + result.cause;
  return false;
}

bool HcBenchRunner::RunPath(const HcBenchTarget& target)
{
  // A stop ends the list after the run it stopped; the first run itself
  // checks for one before it writes.
  bool first = true;
  for (std::int32_t clients : options_.clients) {
    for (std::int32_t repetition = 1; repetition <= options_.repeat; ++repetition) {
      if (!first && StopRequested())
        return true;
      first = false;
      if (!RunOnce(target, clients, repetition))
        return false;
    }
  }
  return true;
}

bool HcBenchRunner::RunOnce(const HcBenchTarget& target, std::int32_t clients, std::int32_t repetition)
{
  // The queue outlives the workers: a worker posts its answers until its
  // destructor has waited for its thread.
  platform::ThreadMessageQueue queue;
  HcDeviceList devices;
  GenerateDevices(devices, options_.devices);
  AllowConcurrentClients(clients > 1);
  HcWorkerOptions workerOptions;
  workerOptions.seed = options_.seed;
  workerOptions.preparedStatement = options_.preparedStatement;
  workerOptions.durationMs = options_.durationSeconds * 1000;
  auto group = std::make_unique<HcClientGroup>(target.connectionString, target.path, clients, factory_,
                                               workerOptions, devices);
  HcDatabaseLogic& first = group->Client(0);

  HcConnectionInfo info;
  if (!Describe(*group, queue, info) || !info.connected) {
    error_ = "cannot open " + target.displayName + ": " + (info.error.empty() ? "no answer" : info.error);
    return false;
  }
  // A failed command leaves its cause with the worker.
  const auto because = [&first] {
    const HcCommandResult result = first.GetLastResult();
    return result.Failed() ? ": " + result.cause : std::string();
  };
  if (!options_.keepTables || !info.tablesPresent) {
    // A half schema (one table of the two) is dropped as well: the drop
    // takes what exists.
    if (info.tablesPresent || info.tablesPartlyPresent) {
      first.Post(UM_DROP_TABLES, 0, 0);
      if (!Await(*group, queue, UM_TABLES_DROPPED) || first.GetLastResult().Failed()) {
        error_ = "cannot drop the benchmark tables of " + target.displayName + because();
        return false;
      }
    }
    first.Post(UM_CREATE_TABLES, 0, 0);
    if (!Await(*group, queue, UM_TABLES_CREATED) || first.GetLastResult().Failed() ||
        !Describe(*group, queue, info) || !info.tablesPresent) {
      std::string cause = because();
      if (cause.empty() && !info.error.empty())
        cause = ": " + info.error;
      error_ = "cannot create the benchmark tables in " + target.displayName + cause;
      return false;
    }
  }

  // Kept tables keep their devices: the same list is used as it is, an
  // empty one is filled, another one is refused before anything is written
  // (its records would refer to devices that are not there).
  bool writeDevices = info.storedDevices == 0;
  if (!writeDevices && !StoredDevicesMatch(info, devices)) {
    error_ = "--keep-tables: " + target.displayName + " holds " + std::to_string(info.storedDevices) +
             " devices (" + info.firstSerial + " to " + info.lastSerial + "), not the " +
             std::to_string(options_.devices) + " asked for; give --devices " +
             std::to_string(info.storedDevices) + " or leave out --keep-tables";
    return false;
  }
  if (writeDevices) {
    first.Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices));
    if (!Await(*group, queue, UM_DEVICES_WRITTEN) || first.GetLastResult().Failed()) {
      error_ = "writing the devices into " + target.displayName + " failed" + because();
      return false;
    }
  }
  group->TakeSlices(devices);
  // The other clients are asked only now: what they read of the tables would
  // hold the tables open against the drop of the first.
  if (clients > 1) {
    HcConnectionInfo all;
    if (!Describe(*group, queue, all, true) || !all.connected) {
      error_ = "cannot open " + target.displayName + ": " + (all.error.empty() ? "no answer" : all.error);
      return false;
    }
  }

  // A signal during the connection, the tables or the devices: no write has
  // begun, so there is no run to report (a started one would show 0 records
  // at 0 records/s as if measured).
  if (StopRequested())
    return true;
  // A timed run has no record target: the progress runs against none.
  const bool timed = options_.durationSeconds != 0;
  const std::int32_t recordTarget = timed ? 2100000000 : options_.records;
  // The answers to the counts each client is given are not waited for: each
  // worker keeps posting order.
  group->PostWrite(options_.records, static_cast<std::uint32_t>(options_.commitInterval), timed);
  if (!Measure(*group, queue, Operation::Write, recordTarget, info, target, repetition))
    return false;

  if (options_.read && !StopRequested()) {
    std::vector<std::int32_t> counts;
    if (!AwaitRecordCounts(*group, queue, counts)) {
      error_ = "counting the records of " + target.displayName + " failed";
      return false;
    }
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < group->Size(); ++i) {
      if (const HcCommandResult counted = group->Client(i).GetLastResult(); counted.Failed()) {
        error_ = "counting the records of " + target.displayName + " failed: " + counted.cause;
        return false;
      }
      count += counts[static_cast<std::size_t>(i)];
    }
    // Counting a large table takes a while; a signal then leaves no read to
    // report either.
    if (count > 0 && !StopRequested()) {
      group->PostRead(counts);
      if (!Measure(*group, queue, Operation::Read, count, info, target, repetition))
        return false;
    }
  }
  group.reset();
  return true;
}
