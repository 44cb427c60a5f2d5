#include "WorkerSession.h"

#include "backends/BenchmarkBackends.h"
#include "platform/Clock.h"

#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>

namespace native_bench {

ScratchFolder::ScratchFolder()
{
  std::string pattern = "/tmp/tarvoque-bench-native-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a folder under /tmp");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

double ProcessCpuSeconds()
{
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

WorkerSession::WorkerSession(const std::string& connectionString)
    : worker_(std::make_unique<HcDatabaseLogic>(connectionString, 0, nullptr, MakeBenchmarkDatabase))
{
}

HcConnectionInfo WorkerSession::Describe()
{
  worker_->Post(UM_DESCRIBE_CONNECTION, 0, 0);
  Await(UM_CONNECTION_DESCRIBED, "describing the connection");
  return worker_->GetConnectionInfo();
}

void WorkerSession::ResetTables(std::int32_t deviceCount)
{
  const HcConnectionInfo info = Describe();
  if (info.tablesPresent || info.tablesPartlyPresent) {
    worker_->Post(UM_DROP_TABLES, 0, 0);
    Await(UM_TABLES_DROPPED, "dropping the tables");
  }
  worker_->Post(UM_CREATE_TABLES, 0, 0);
  Await(UM_TABLES_CREATED, "creating the tables");
  if (!Describe().tablesPresent)
    throw std::runtime_error("the worker did not create the tables (see the log)");
  GenerateDevices(devices_, deviceCount);
  worker_->Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&devices_));
  Await(UM_DEVICES_WRITTEN, "writing the devices");
}

double WorkerSession::Write(std::int32_t records, std::uint32_t commitInterval, std::int32_t& processed)
{
  worker_->Post(UM_SET_RECORD_COUNT, 0, records);
  Await(UM_RECORD_COUNT_SET, "setting the record count");
  worker_->Post(UM_WRITE_RECORDS, commitInterval, reinterpret_cast<LPARAM>(&devices_));
  Await(UM_WRITE_FINISHED, "the write run");
  processed = worker_->GetProcessedCount();
  return RunSeconds("write");
}

double WorkerSession::Read(std::int32_t& processed)
{
  worker_->Post(UM_READ_ALL_RECORDS, 0, 0);
  Await(UM_READ_FINISHED, "the read run");
  processed = worker_->GetProcessedCount();
  return RunSeconds("read");
}

double WorkerSession::RunSeconds(const char* what)
{
  if (!started_ || !ended_)
    throw std::runtime_error(std::string("the ") + what + " run posted no start or end (see the log)");
  started_ = ended_ = false;
  return static_cast<std::uint32_t>(endClock_ - startClock_) / 1000.0;
}

void WorkerSession::Await(std::uint32_t notification, const char* what)
{
  std::uint32_t silentSince = 0;
  for (;;) {
    MSG message;
    if (queue_.Get(message, 200)) {
      silentSince = 0;
      // The processor time between the two notifications is the run's
      // own (this thread only waits): the worker's count before a read
      // stays outside it, as it stays outside the run's clock.
      if (message.message == UM_RUN_STARTED) {
        started_ = true;
        startClock_ = static_cast<std::uint32_t>(message.lParam);
        startCpu_ = ProcessCpuSeconds();
      } else if (message.message == UM_RUN_ENDED) {
        ended_ = true;
        endClock_ = static_cast<std::uint32_t>(message.lParam);
        runCpu_ = ProcessCpuSeconds() - startCpu_;
      }
      if (message.message == notification)
        return;
      continue;
    }
    // A command that threw ends the worker's thread without an answer.
    if (!worker_->IsRunning()) {
      const std::uint32_t now = platform::GetTickCount();
      if (silentSince == 0)
        silentSince = now;
      else if (now - silentSince > 2000)
        throw std::runtime_error(std::string(what) + ": the worker ended without an answer (see the log)");
    }
  }
}

}  // namespace native_bench
