#include "engine/DatabaseLogic.h"

#include "engine/EngineLog.h"
#include "platform/Clock.h"
#include "support/LogManager.h"

#include <cstdlib>

namespace {

const char* const Category = "Database Logic";

}  // namespace

HcDatabaseLogic::HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                                 HcDatabaseFactory factory)
    : KtSignalThread<HcDatabaseLogic>("Database Logic", owner, 100),
      ConnectionType(connectionType),
      connectionString_(connectionString),
      factory_(std::move(factory))
{
  Post(UM_CONNECT, 0, 0);
}

HcDatabaseLogic::~HcDatabaseLogic()
{
  Post(UM_SHUTDOWN, 0, 0);
  WaitForEnd();
}

HcConnectionInfo HcDatabaseLogic::GetConnectionInfo() const
{
  std::lock_guard lock(infoMutex_);
  return info_;
}

bool HcDatabaseLogic::Ready(const char* command)
{
  // An empty connection string gives a database object without a backend.
  if (database_ && database_->HasBackend())
    return true;
  EngineLog(Category, 4, std::string(command) + ": no database connection.", __FILE__,
            "HcDatabaseLogic::HandleMessage", __LINE__);
  return false;
}

void HcDatabaseLogic::Connect()
{
  if (database_ || !factory_)
    return;
  // A failed connect leaves the thread running without a database, so that
  // the commands queued behind it still run and answer their callers.
  try {
    database_ = factory_(ConnectionType, connectionString_);
    connectError_.clear();
  } catch (const KcException& failure) {
    connectError_ = failure.GetMessageText();
    EngineLog(Category, 5,
              FormatString("Connect failed: type %u, message %u: %s", failure.GetType(), failure.GetMessage(),
                           connectError_.c_str()),
              __FILE__, "HcDatabaseLogic::Connect", __LINE__);
  }
}

bool HcDatabaseLogic::HandleMessage(const MSG& message)
{
  switch (message.message) {
    case UM_CONNECT:
      Connect();
      break;
    case UM_BEGIN_TRANSACTION:
      if (Ready("UM_BEGIN_TRANSACTION"))
        database_->BeginTransaction();
      break;
    case UM_COMMIT_TRANSACTION:
      if (Ready("UM_COMMIT_TRANSACTION"))
        database_->CommitTransaction();
      break;
    case UM_CREATE_TABLES:
      if (Ready("UM_CREATE_TABLES"))
        database_->CreateTables();
      PostToOwner(UM_TABLES_CREATED, 0, 0);
      break;
    case UM_DROP_TABLES:
      if (Ready("UM_DROP_TABLES"))
        database_->DropTables();
      PostToOwner(UM_TABLES_DROPPED, 0, 0);
      break;
    case UM_READ_ALL_RECORDS:
      ReadAllRecords();
      break;
    case UM_REFRESH_RECORD_COUNT:
      RecordCount.store(0, std::memory_order_relaxed);
      if (Ready("UM_REFRESH_RECORD_COUNT"))
        RecordCount.store(database_->ReadDevicesTransactionCount(), std::memory_order_relaxed);
      recordCountSequence_.fetch_add(1, std::memory_order_release);
      break;
    case UM_READ_NEXT_RECORD:
      if (Ready("UM_READ_NEXT_RECORD"))
        database_->ReadNextData();
      break;
    case UM_WRITE_DEVICES:
      if (Ready("UM_WRITE_DEVICES") && message.lParam != 0) {
        database_->BeginTransaction();
        database_->WriteDevices(*reinterpret_cast<HcDeviceList*>(message.lParam));
        database_->CommitTransaction();
      }
      PostToOwner(UM_DEVICES_WRITTEN, 0, 0);
      break;
    case UM_WRITE_RECORDS:
      WriteRecords(static_cast<std::uint32_t>(message.wParam), reinterpret_cast<HcDeviceList*>(message.lParam));
      break;
    case UM_SET_RECORD_COUNT:
      RecordCount.store(static_cast<std::int32_t>(message.lParam), std::memory_order_relaxed);
      PostToOwner(UM_RECORD_COUNT_SET, 0, 0);
      break;
    case UM_DESCRIBE_CONNECTION:
      DescribeConnection();
      PostToOwner(UM_CONNECTION_DESCRIBED, 0, 0);
      break;
    case UM_SHUTDOWN:
      database_.reset();
      Quit = true;
      break;
    default:
      break;
  }
  return Quit;
}

void HcDatabaseLogic::DescribeConnection()
{
  HcConnectionInfo info;
  if (database_)
    info = database_->DescribeConnection();
  else
    info.error = connectError_.empty() ? "not connected" : connectError_;
  std::lock_guard lock(infoMutex_);
  info_ = info;
}

void HcDatabaseLogic::ReadAllRecords()
{
  if (!Ready("UM_READ_ALL_RECORDS")) {
    RecordCount.store(0, std::memory_order_relaxed);
    recordCountSequence_.fetch_add(1, std::memory_order_release);
    PostToOwner(UM_READ_FINISHED, 0, 0);
    return;
  }
  RecordCount.store(database_->ReadDevicesTransactionCount(), std::memory_order_relaxed);
  recordCountSequence_.fetch_add(1, std::memory_order_release);
  const std::int32_t count = RecordCount.load(std::memory_order_relaxed);
  if (count == 0)
    return;

  ProcessedCount.store(0, std::memory_order_relaxed);
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_STARTED, 0, RunClock);
  database_->BeginTransaction();
  database_->ReadDevicesData();
  std::int32_t processed = 0;
  while (processed < count && !stop_.load(std::memory_order_relaxed)) {
    database_->ReadNextData();
    ProcessedCount.store(++processed, std::memory_order_relaxed);
  }
  database_->CommitTransaction();
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_ENDED, 0, RunClock);
  PostToOwner(UM_READ_FINISHED, 0, 0);
}

void HcDatabaseLogic::WriteRecords(std::uint32_t commitInterval, HcDeviceList* devices)
{
  const std::int32_t target = RecordCount.load(std::memory_order_relaxed);
  if (target == 0)
    return;
  if (!Ready("UM_WRITE_RECORDS")) {
    PostToOwner(UM_WRITE_FINISHED, 0, 0);
    return;
  }
  if (commitInterval < MinCommitInterval || commitInterval > MaxCommitInterval || devices == nullptr ||
      devices->empty()) {
    EngineLog(Category, 3,
              devices == nullptr || devices->empty() ? "UM_WRITE_RECORDS: no devices, nothing written."
                                                     : "UM_WRITE_RECORDS: commit interval out of range, nothing written.",
              __FILE__, "HcDatabaseLogic::HandleMessage", __LINE__);
    PostToOwner(UM_WRITE_FINISHED, 0, 0);
    return;
  }

  // Reset before the start is announced, so no reader takes the previous
  // run's count as this run's progress.
  ProcessedCount.store(0, std::memory_order_relaxed);
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_STARTED, 0, RunClock);
  database_->BeginTransaction();

  const FILETIME firstDay = LocalMidnightToday();
  const std::uint32_t passes = static_cast<std::uint32_t>(target) / static_cast<std::uint32_t>(devices->size());
  std::uint32_t processed = 0;
  bool stopped = false;
  for (std::uint32_t pass = 0; pass < passes && !stopped; ++pass) {
    const FILETIME stamp = platform::FromTicks(platform::ToTicks(firstDay) + pass * platform::TicksPerDay);
    for (auto& device : *devices) {
      if (stop_.load(std::memory_order_relaxed)) {
        stopped = true;
        break;
      }
      device->LastStatusChange = stamp;
      device->Data += 6 * (std::rand() % 100);
      if (processed != 0 && processed % commitInterval == 0) {
        database_->CommitTransaction();
        database_->BeginTransaction();
      }
      database_->WriteDeviceData(*device);
      ProcessedCount.store(static_cast<std::int32_t>(++processed), std::memory_order_relaxed);
    }
  }
  database_->CommitTransaction();
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_ENDED, 0, RunClock);
  PostToOwner(UM_WRITE_FINISHED, 0, 0);
}
