// Runs the benchmark of tarvoque-bench: for each access path a worker of its
// own, driven through its commands, the answers read from this thread's
// message queue and the figures computed by the shared run statistics.
// Main thread only; RequestStop may be called from a signal-watching loop.
#pragma once

#include "cli/BenchOptions.h"
#include "cli/BenchResults.h"
#include "engine/BenchmarkDatabase.h"
#include "engine/RunStatistics.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

class HcDatabaseLogic;
class HcClientGroup;
namespace platform {
class ThreadMessageQueue;
}

// Everything one path needs to connect.
struct HcBenchTarget {
  std::int32_t path = 0;
  std::string connectionString;  // as the worker of the path takes it
  std::string displayName;       // database or data source, without secrets
};

class HcBenchRunner {
public:
  HcBenchRunner(const HcBenchOptions& options, HcDatabaseFactory factory, std::FILE* progress);

  // Runs every step of one path, for each client count and repetition;
  // false with Error() set when it failed.
  bool RunPath(const HcBenchTarget& target);

  const std::vector<HcBenchRun>& Runs() const { return runs_; }
  const std::string& Error() const { return error_; }
  bool Stopped() const { return stopFlag_ != nullptr && stopFlag_->load(); }

  // The flag a signal handler sets; checked at least twice a second.
  void SetStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }

private:
  enum class Operation { Write, Read };

  // One measurement: connect the clients, fresh tables, devices, write, read.
  bool RunOnce(const HcBenchTarget& target, std::int32_t clients, std::int32_t repetition);
  // Waits for the notification from as many workers.
  bool Await(HcClientGroup& group, platform::ThreadMessageQueue& queue, std::uint32_t notification,
             std::int32_t answers = 1);
  bool Measure(HcClientGroup& group, platform::ThreadMessageQueue& queue, Operation operation,
               std::int32_t target, const HcConnectionInfo& info, const HcBenchTarget& where,
               std::int32_t repetition);
  // Client 0's conditions; with allClients, also whether every client is connected.
  bool Describe(HcClientGroup& group, platform::ThreadMessageQueue& queue, HcConnectionInfo& info,
                bool allClients = false);
  // Each client's count of its rows.
  bool AwaitRecordCounts(HcClientGroup& group, platform::ThreadMessageQueue& queue,
                         std::vector<std::int32_t>& counts);
  void PrintProgress(const char* operation, const std::string& path, std::int32_t processed,
                     std::uint32_t rate, std::int32_t maxRate, std::uint32_t averageRate,
                     std::uint32_t runningMs, int percent, bool final);
  bool StopRequested() const { return stopFlag_ != nullptr && stopFlag_->load(); }

  HcBenchOptions options_;
  HcDatabaseFactory factory_;
  std::FILE* progress_;
  bool terminal_;
  const std::atomic<bool>* stopFlag_ = nullptr;
  // One for the whole invocation, as the window has one: a run's first
  // interval is measured from the previous run's last update.
  HcRunStatistics stats_;
  std::vector<HcBenchRun> runs_;
  std::string error_;
};
