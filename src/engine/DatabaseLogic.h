// The benchmark worker: a signal thread named "Database Logic" that runs
// every database command of one access path in posting order and answers its
// owner (a window, or the creating thread's message queue) with posted
// notifications. During a bulk run it counts each record in ProcessedCount,
// which the owner reads without a lock twice a second.
// Construct and destroy it on the owner's thread; Post from any thread.
#pragma once

#include "engine/BenchmarkDatabase.h"
#include "engine/Device.h"
#include "platform/Messages.h"
#include "support/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Commands.
constexpr std::uint32_t UM_CONNECT = WM_USER + 0x00;
constexpr std::uint32_t UM_BEGIN_TRANSACTION = WM_USER + 0x01;
constexpr std::uint32_t UM_COMMIT_TRANSACTION = WM_USER + 0x02;
constexpr std::uint32_t UM_CREATE_TABLES = WM_USER + 0x03;
constexpr std::uint32_t UM_DROP_TABLES = WM_USER + 0x04;
constexpr std::uint32_t UM_READ_ALL_RECORDS = WM_USER + 0x05;
constexpr std::uint32_t UM_REFRESH_RECORD_COUNT = WM_USER + 0x06;
constexpr std::uint32_t UM_READ_NEXT_RECORD = WM_USER + 0x07;
constexpr std::uint32_t UM_WRITE_DEVICES = WM_USER + 0x08;    // lParam: HcDeviceList*
constexpr std::uint32_t UM_WRITE_RECORDS = WM_USER + 0x09;    // wParam: commit interval, lParam: HcDeviceList*
constexpr std::uint32_t UM_SET_RECORD_COUNT = WM_USER + 0x0A; // lParam: the count
constexpr std::uint32_t UM_SHUTDOWN = WM_USER + 0x0B;
// Notifications.
constexpr std::uint32_t UM_TABLES_CREATED = WM_USER + 0x0C;
constexpr std::uint32_t UM_TABLES_DROPPED = WM_USER + 0x0D;
constexpr std::uint32_t UM_READ_FINISHED = WM_USER + 0x0E;
constexpr std::uint32_t UM_RECORD_COUNT_SET = WM_USER + 0x10;
constexpr std::uint32_t UM_DEVICES_WRITTEN = WM_USER + 0x11;
constexpr std::uint32_t UM_WRITE_FINISHED = WM_USER + 0x12;
constexpr std::uint32_t UM_RUN_STARTED = WM_USER + 0x13;     // lParam: RunClock at the start
constexpr std::uint32_t UM_RUN_ENDED = WM_USER + 0x14;       // lParam: RunClock at the end
// Asks for the connection's conditions (GetConnectionInfo); answered with
// UM_CONNECTION_DESCRIBED.
constexpr std::uint32_t UM_DESCRIBE_CONNECTION = WM_USER + 0x15;
constexpr std::uint32_t UM_CONNECTION_DESCRIBED = WM_USER + 0x16;

// The commit interval a run accepts.
constexpr std::uint32_t MinCommitInterval = 1;
constexpr std::uint32_t MaxCommitInterval = 100000;

class HcDatabaseLogic : public KtSignalThread<HcDatabaseLogic> {
public:
  // Starts the thread by posting UM_CONNECT to itself. With no owner window
  // the notifications go to the creating thread's message queue. A connect
  // that fails is logged and leaves the worker without a database: each later
  // command that needs one writes one record and still posts its answer.
  HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                  HcDatabaseFactory factory);
  // Posts UM_SHUTDOWN and waits until every command queued before it has run.
  ~HcDatabaseLogic() override;

  bool HandleMessage(const MSG& message) override;

  std::int32_t GetProcessedCount() const { return ProcessedCount.load(std::memory_order_relaxed); }
  std::int32_t GetRecordCount() const { return RecordCount.load(std::memory_order_relaxed); }
  // Incremented each time RecordCount has been read from the database, so a
  // reader tells a fresh count (0 included) from one left by an earlier command.
  std::uint32_t GetRecordCountSequence() const { return recordCountSequence_.load(std::memory_order_acquire); }

  // Ends the running bulk command after its current record: what was written
  // is committed and the end and finished notifications are posted as usual.
  // Stays in force for later bulk commands until ClearStop.
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  void ClearStop() { stop_.store(false, std::memory_order_relaxed); }

  // What the last UM_DESCRIBE_CONNECTION found (any thread).
  HcConnectionInfo GetConnectionInfo() const;

  const std::int32_t ConnectionType;

private:
  void Connect();
  void ReadAllRecords();
  void WriteRecords(std::uint32_t commitInterval, HcDeviceList* devices);
  void DescribeConnection();
  // True when the database exists; else one log record for the command.
  bool Ready(const char* command);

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
  mutable std::mutex infoMutex_;
  HcConnectionInfo info_;
};
