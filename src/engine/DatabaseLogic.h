// The benchmark worker: a signal thread named "Database Logic" that runs
// every database command of one access path in posting order and answers its
// owner (a window, or the creating thread's message queue) with posted
// notifications. During a bulk run it counts each record in ProcessedCount,
// which the owner reads without a lock twice a second.
// Construct and destroy it on the owner's thread; Post from any thread.
#pragma once

#include "engine/BenchmarkDatabase.h"
#include "engine/Device.h"
#include "engine/LatencyHistogram.h"
#include "platform/Messages.h"
#include "support/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

// Commands.
constexpr std::uint32_t UM_CONNECT = WM_USER + 0x00;
constexpr std::uint32_t UM_BEGIN_TRANSACTION = WM_USER + 0x01;
constexpr std::uint32_t UM_COMMIT_TRANSACTION = WM_USER + 0x02;
constexpr std::uint32_t UM_CREATE_TABLES = WM_USER + 0x03;
constexpr std::uint32_t UM_DROP_TABLES = WM_USER + 0x04;
constexpr std::uint32_t UM_READ_ALL_RECORDS = WM_USER + 0x05;
constexpr std::uint32_t UM_REFRESH_RECORD_COUNT = WM_USER + 0x06;
constexpr std::uint32_t UM_READ_NEXT_RECORD = WM_USER + 0x07;
constexpr std::uint32_t UM_WRITE_DEVICES = WM_USER + 0x08;  // lParam: HcDeviceList*
constexpr std::uint32_t UM_WRITE_RECORDS = WM_USER + 0x09;  // wParam: commit interval, lParam: HcDeviceList*
constexpr std::uint32_t UM_SET_RECORD_COUNT = WM_USER + 0x0A;  // lParam: the count
constexpr std::uint32_t UM_SHUTDOWN = WM_USER + 0x0B;
// Notifications.
constexpr std::uint32_t UM_TABLES_CREATED = WM_USER + 0x0C;
constexpr std::uint32_t UM_TABLES_DROPPED = WM_USER + 0x0D;
constexpr std::uint32_t UM_READ_FINISHED = WM_USER + 0x0E;
constexpr std::uint32_t UM_RECORD_COUNT_SET = WM_USER + 0x10;
constexpr std::uint32_t UM_DEVICES_WRITTEN = WM_USER + 0x11;
constexpr std::uint32_t UM_WRITE_FINISHED = WM_USER + 0x12;
constexpr std::uint32_t UM_RUN_STARTED = WM_USER + 0x13;  // lParam: RunClock at the start
constexpr std::uint32_t UM_RUN_ENDED = WM_USER + 0x14;    // lParam: RunClock at the end,
                                                          // wParam: the run's final record count
// Asks for the connection's conditions (GetConnectionInfo); answered with
// UM_CONNECTION_DESCRIBED.
constexpr std::uint32_t UM_DESCRIBE_CONNECTION = WM_USER + 0x15;
constexpr std::uint32_t UM_CONNECTION_DESCRIBED = WM_USER + 0x16;

// The commit interval a run accepts.
constexpr std::uint32_t MinCommitInterval = 1;
constexpr std::uint32_t MaxCommitInterval = 100000;

// What the last command that touched the database came to. Complete once
// the command's answer has been posted.
struct HcCommandResult {
  std::int32_t records = 0;  // records the database kept (a write's committed rows) or gave (a read)
  std::int32_t failed = 0;   // records tried and not kept (refused, or lost with their transaction)
  std::string cause;         // the first failure as the database told it; empty when none
  bool lost = false;         // the attachment or its transaction went: the command stopped there
  // The worker's start and end of a write or read run (program clock, ms);
  // both 0 when the command ran none.
  std::uint32_t startTick = 0;
  std::uint32_t endTick = 0;
  bool Failed() const { return !cause.empty(); }
};

// How one worker runs, fixed for its life. The defaults are the desktop's
// single worker.
struct HcWorkerOptions {
  // Of the generator of the records' data steps.
  std::uint32_t seed = 1;
  // Which of several clients this worker is (0 for one): carried in lParam
  // of UM_WRITE_FINISHED and UM_READ_FINISHED.
  std::int32_t clientIndex = 0;
  // A read covers only the rows of these serial numbers (both included)
  // when firstSerial is not empty: each of several clients reads its slice.
  std::string firstSerial;
  std::string lastSerial;
  // Prepares the insert once per run and executes it for every record, in
  // place of loading and preparing its text for each one.
  bool preparedStatement = false;
  // A write run writes whole passes until this many milliseconds have gone
  // (0: the record count decides).
  std::uint32_t durationMs = 0;
  // Times each insert, commit and transaction into the run's histograms
  // (off only to measure what the timing costs).
  bool collectLatency = true;
  // Shared by the clients of a group: the first failure of any of them sets
  // it, and every one stops its run there, keeping what it committed.
  std::shared_ptr<std::atomic<bool>> groupStop;
};

class HcDatabaseLogic : public KtSignalThread<HcDatabaseLogic> {
public:
  // The seed of the worker's own generator of the records' data steps
  // unless another is given: the same request stores the same rows.
  static constexpr std::uint32_t DefaultSeed = 1;
  // Of the records of one run that fail, this many are logged one by one;
  // the run's end tells how many failed in all.
  static constexpr std::int32_t LoggedFailuresPerRun = 3;

  // Starts the thread by posting UM_CONNECT to itself. With no owner window
  // the notifications go to the creating thread's message queue. A connect
  // that fails is logged and leaves the worker without a database: each later
  // command that needs one writes one record and still posts its answer.
  HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                  HcDatabaseFactory factory, std::uint32_t seed = DefaultSeed);
  HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                  HcDatabaseFactory factory, const HcWorkerOptions& options);
  // Posts UM_SHUTDOWN and waits until every command queued before it has run.
  ~HcDatabaseLogic() override;
  // Posts UM_SHUTDOWN now, so that several workers end side by side; the
  // destructor then only waits. Owner thread.
  void BeginShutdown();

  bool HandleMessage(const MSG& message) override;

  std::int32_t GetProcessedCount() const { return ProcessedCount.load(std::memory_order_relaxed); }
  std::int32_t GetRecordCount() const { return RecordCount.load(std::memory_order_relaxed); }
  // Incremented each time RecordCount has been read from the database, so a
  // reader tells a fresh count (0 included) from one left by an earlier command.
  std::uint32_t GetRecordCountSequence() const
  {
    return recordCountSequence_.load(std::memory_order_acquire);
  }

  // Ends the running bulk command after its current record: what was written
  // is committed and the end and finished notifications are posted as usual.
  // Stays in force for later bulk commands until ClearStop.
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  void ClearStop() { stop_.store(false, std::memory_order_relaxed); }

  // What the last UM_DESCRIBE_CONNECTION found (any thread).
  HcConnectionInfo GetConnectionInfo() const;
  // The result of the last create, drop, devices, write or read command (any thread).
  HcCommandResult GetLastResult() const;
  // The durations of the last write run (any thread, complete once its
  // answer was posted).
  HcRunLatency GetLastLatency() const;
  const HcWorkerOptions& Options() const { return options_; }

  // The seed of a device's own generator: a mix of the run's seed and the
  // device's index, within minstd's range of 1 to 2147483646.
  static std::uint32_t DeviceSeed(std::uint32_t seed, std::int32_t deviceIndex);

  const std::int32_t ConnectionType;

private:
  void Connect();
  void ReadAllRecords();
  void WriteRecords(std::uint32_t commitInterval, HcDeviceList* devices);
  void WriteDevices(HcDeviceList* devices);
  void DescribeConnection();
  bool StopAsked() const
  {
    return stop_.load(std::memory_order_relaxed) ||
           (options_.groupStop && options_.groupStop->load(std::memory_order_relaxed));
  }
  void FailGroup()
  {
    if (options_.groupStop)
      options_.groupStop->store(true, std::memory_order_relaxed);
  }
  std::minstd_rand& RandomOf(const HcDevice& device);
  // True when the database exists; else one log record for the command.
  bool Ready(const char* command);
  // Keeps the result of a command and tells its failure once in the log.
  void Finish(const char* command, HcCommandResult result);
  // A command without records: failed or not, by the database's last failure.
  void FinishCommand(const char* command, bool succeeded);

  std::string connectionString_;
  HcDatabaseFactory factory_;
  std::unique_ptr<HcBenchmarkDatabase> database_;
  std::string connectError_;
  bool Quit = false;
  std::int32_t RunClock = 0;
  std::atomic<std::int32_t> RecordCount{0};
  std::atomic<std::int32_t> ProcessedCount{0};
  std::atomic<std::uint32_t> recordCountSequence_{0};
  std::atomic<bool> stop_{false};
  HcWorkerOptions options_;
  bool shutdownPosted_ = false;  // owner thread
  // The worker's own, one for each device by its index: the C library's
  // generator is shared with the embedded engine in this process, which
  // draws from it too, and one stream for the whole list would give a
  // device other values when the list is split among clients. minstd's
  // sequence is fixed by the standard, so a seed gives the same steps
  // everywhere.
  std::vector<std::minstd_rand> deviceRandom_;
  HcRunLatency latency_;  // of the running write, worker thread only
  mutable std::mutex infoMutex_;
  HcConnectionInfo info_;
  HcCommandResult lastResult_;
  HcRunLatency lastLatency_;
};
