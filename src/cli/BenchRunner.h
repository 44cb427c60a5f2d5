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

  // Runs every step of one path; false with Error() set when it failed.
  bool RunPath(const HcBenchTarget& target);

  const std::vector<HcBenchRun>& Runs() const { return runs_; }
  const std::string& Error() const { return error_; }
  bool Stopped() const { return stopFlag_ != nullptr && stopFlag_->load(); }

  // The flag a signal handler sets; checked at least twice a second.
  void SetStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }

private:
  enum class Operation { Write, Read };

  bool Await(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, std::uint32_t notification);
  bool Measure(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, Operation operation,
               std::int32_t target, const HcConnectionInfo& info, const HcBenchTarget& where);
  bool Describe(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, HcConnectionInfo& info);
  bool AwaitRecordCount(HcDatabaseLogic& worker, platform::ThreadMessageQueue& queue, std::int32_t& count);
  void PrintProgress(const char* operation, const std::string& path, std::int32_t processed, std::uint32_t rate,
                     std::int32_t maxRate, std::uint32_t averageRate, std::uint32_t runningMs, int percent,
                     bool final);
  bool StopRequested() const { return stopFlag_ != nullptr && stopFlag_->load(); }

  HcBenchOptions options_;
  HcDatabaseFactory factory_;
  std::FILE* progress_;
  bool terminal_;
  const std::atomic<bool>* stopFlag_ = nullptr;
  bool stopForwarded_ = false;
  // One for the whole invocation, as the window has one: a run's first
  // interval is measured from the previous run's last update.
  HcRunStatistics stats_;
  std::vector<HcBenchRun> runs_;
  std::string error_;
};
