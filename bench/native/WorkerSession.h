// What bench-native drives its side A with: the program's worker as its
// windows drive it (commands posted, answers awaited on the calling thread's
// queue), a scratch folder for the databases, and the process's processor
// time. Construct, use and destroy a session on one thread.
#pragma once

#include "engine/DatabaseLogic.h"
#include "engine/Device.h"
#include "platform/Messages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace native_bench {

// A fresh folder under /tmp, removed with its content when the object goes.
class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

// User and system seconds of the whole process.
double ProcessCpuSeconds();

class WorkerSession {
public:
  explicit WorkerSession(const std::string& connectionString);
  ~WorkerSession() { worker_.reset(); }
  WorkerSession(const WorkerSession&) = delete;
  WorkerSession& operator=(const WorkerSession&) = delete;

  HcConnectionInfo Describe();
  // Empty tables with the devices written, as before every write run.
  void ResetTables(std::int32_t deviceCount);
  // Seconds between the run's start and end stamps (program clock, ms).
  double Write(std::int32_t records, std::uint32_t commitInterval, std::int32_t& processed);
  double Read(std::int32_t& processed);

  const HcDeviceList& Devices() const { return devices_; }
  // Processor seconds of the last run, from its start to its end notification.
  double LastRunCpu() const { return runCpu_; }

private:
  double RunSeconds(const char* what);
  // Waits for the notification; a worker that ended without one throws.
  void Await(std::uint32_t notification, const char* what);

  // Declared first: the worker posts to it until it has been destroyed.
  platform::ThreadMessageQueue queue_;
  std::unique_ptr<HcDatabaseLogic> worker_;
  HcDeviceList devices_;
  bool started_ = false;
  bool ended_ = false;
  std::uint32_t startClock_ = 0;
  std::uint32_t endClock_ = 0;
  double startCpu_ = 0;
  double runCpu_ = 0;
};

}  // namespace native_bench
