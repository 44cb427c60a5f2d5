#include "engine/DatabaseLogic.h"

#include "engine/EngineLog.h"
#include "engine/GenericDatabase.h"
#include "platform/Clock.h"
#include "support/LogManager.h"

#include <chrono>

namespace {

const char* const Category = "Database Logic";

// The client's messages come in several lines; a log record is one.
std::string OneLine(std::string text)
{
  for (char& c : text)
    if (c == '\n' || c == '\r')
      c = ' ';
  return text;
}

HcWorkerOptions WithSeed(std::uint32_t seed)
{
  HcWorkerOptions options;
  options.seed = seed;
  return options;
}

}  // namespace

HcDatabaseLogic::HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                                 HcDatabaseFactory factory, std::uint32_t seed)
    : HcDatabaseLogic(connectionString, connectionType, owner, std::move(factory), WithSeed(seed))
{
}

HcDatabaseLogic::HcDatabaseLogic(const std::string& connectionString, std::int32_t connectionType, HWND owner,
                                 HcDatabaseFactory factory, const HcWorkerOptions& options)
    : KtSignalThread<HcDatabaseLogic>("Database Logic", owner, 100),
      ConnectionType(connectionType),
      connectionString_(connectionString),
      factory_(std::move(factory)),
      options_(options)
{
  Post(UM_CONNECT, 0, 0);
}

std::uint32_t HcDatabaseLogic::DeviceSeed(std::uint32_t seed, std::int32_t deviceIndex)
{
  // splitmix64's finaliser: neighbouring devices and seeds get unrelated streams.
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint32_t>(deviceIndex) +
                    0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z % 2147483646u) + 1;
}

std::minstd_rand& HcDatabaseLogic::RandomOf(const HcDevice& device)
{
  const std::size_t index = device.Index > 0 ? static_cast<std::size_t>(device.Index) : 0;
  while (deviceRandom_.size() <= index)
    deviceRandom_.emplace_back(DeviceSeed(options_.seed, static_cast<std::int32_t>(deviceRandom_.size())));
  return deviceRandom_[index];
}

HcDatabaseLogic::~HcDatabaseLogic()
{
  BeginShutdown();
  WaitForEnd();
}

void HcDatabaseLogic::BeginShutdown()
{
  if (shutdownPosted_)
    return;
  shutdownPosted_ = true;
  Post(UM_SHUTDOWN, 0, 0);
}

HcConnectionInfo HcDatabaseLogic::GetConnectionInfo() const
{
  std::lock_guard lock(infoMutex_);
  return info_;
}

HcCommandResult HcDatabaseLogic::GetLastResult() const
{
  std::lock_guard lock(infoMutex_);
  return lastResult_;
}

HcRunLatency HcDatabaseLogic::GetLastLatency() const
{
  std::lock_guard lock(infoMutex_);
  return lastLatency_;
}

void HcDatabaseLogic::Finish(const char* command, HcCommandResult result)
{
  if (result.failed > 0)
    EngineLog(Category, 4,
              FormatString("%s: %d records kept, %d failed; the first failure: %s", command, result.records,
                           result.failed, OneLine(result.cause).c_str()),
              __FILE__, "HcDatabaseLogic::Finish", __LINE__);
  std::lock_guard lock(infoMutex_);
  lastResult_ = std::move(result);
}

void HcDatabaseLogic::FinishCommand(const char* command, bool succeeded)
{
  HcCommandResult result;
  if (!succeeded) {
    const HcDatabaseFailure& failure = database_ ? database_->LastFailure() : HcDatabaseFailure{};
    result.cause = failure.present ? failure.text : std::string("no database connection");
    result.lost = failure.endsWork;
  }
  Finish(command, std::move(result));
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
      FinishCommand("UM_CREATE_TABLES", Ready("UM_CREATE_TABLES") && database_->CreateTables());
      PostToOwner(UM_TABLES_CREATED, 0, 0);
      break;
    case UM_DROP_TABLES:
      FinishCommand("UM_DROP_TABLES", Ready("UM_DROP_TABLES") && database_->DropTables());
      PostToOwner(UM_TABLES_DROPPED, 0, 0);
      break;
    case UM_READ_ALL_RECORDS:
      ReadAllRecords();
      break;
    case UM_REFRESH_RECORD_COUNT:
      RecordCount.store(0, std::memory_order_relaxed);
      if (Ready("UM_REFRESH_RECORD_COUNT")) {
        RecordCount.store(options_.firstSerial.empty()
                              ? database_->ReadDevicesTransactionCount()
                              : database_->ReadSliceCount(options_.firstSerial, options_.lastSerial),
                          std::memory_order_relaxed);
        FinishCommand("UM_REFRESH_RECORD_COUNT", !database_->LastFailure().present);
      } else {
        FinishCommand("UM_REFRESH_RECORD_COUNT", false);
      }
      recordCountSequence_.fetch_add(1, std::memory_order_release);
      break;
    case UM_READ_NEXT_RECORD:
      if (Ready("UM_READ_NEXT_RECORD"))
        database_->ReadNextData();
      break;
    case UM_WRITE_DEVICES:
      WriteDevices(reinterpret_cast<HcDeviceList*>(message.lParam));
      PostToOwner(UM_DEVICES_WRITTEN, 0, 0);
      break;
    case UM_WRITE_RECORDS:
      WriteRecords(static_cast<std::uint32_t>(message.wParam),
                   reinterpret_cast<HcDeviceList*>(message.lParam));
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

void HcDatabaseLogic::WriteDevices(HcDeviceList* devices)
{
  if (!Ready("UM_WRITE_DEVICES")) {
    FinishCommand("UM_WRITE_DEVICES", false);
    return;
  }
  if (devices == nullptr) {
    FinishCommand("UM_WRITE_DEVICES", true);
    return;
  }
  bool written = database_->BeginTransaction() && database_->WriteDevices(*devices);
  if (written) {
    // A failed commit keeps none of the devices.
    try {
      database_->CommitTransaction();
    } catch (const KcDatabaseException& failure) {
      LogGenericFailure(failure, "HcDatabaseLogic::WriteDevices", __FILE__, __LINE__);
      Finish("UM_WRITE_DEVICES", HcCommandResult{0, 0, failure.GetMessageText(), failure.EndsWork()});
      database_->RollbackTransaction();
      return;
    }
  } else {
    database_->RollbackTransaction();
  }
  FinishCommand("UM_WRITE_DEVICES", written);
}

void HcDatabaseLogic::ReadAllRecords()
{
  if (!Ready("UM_READ_ALL_RECORDS")) {
    RecordCount.store(0, std::memory_order_relaxed);
    recordCountSequence_.fetch_add(1, std::memory_order_release);
    FinishCommand("UM_READ_ALL_RECORDS", false);
    PostToOwner(UM_READ_FINISHED, 0, options_.clientIndex);
    return;
  }
  const bool slice = !options_.firstSerial.empty();
  RecordCount.store(slice ? database_->ReadSliceCount(options_.firstSerial, options_.lastSerial)
                          : database_->ReadDevicesTransactionCount(),
                    std::memory_order_relaxed);
  recordCountSequence_.fetch_add(1, std::memory_order_release);
  const std::int32_t count = RecordCount.load(std::memory_order_relaxed);
  if (count == 0) {
    // The table may have emptied since the owner counted it: the owner still
    // waits for the end of its read.
    FinishCommand("UM_READ_ALL_RECORDS", !database_->LastFailure().present);
    PostToOwner(UM_READ_FINISHED, 0, options_.clientIndex);
    return;
  }

  ProcessedCount.store(0, std::memory_order_relaxed);
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_STARTED, 0, RunClock);
  HcCommandResult result;
  result.startTick = static_cast<std::uint32_t>(RunClock);
  std::int32_t processed = 0;
  if (database_->BeginTransaction() &&
      (slice ? database_->ReadSliceData(options_.firstSerial, options_.lastSerial)
             : database_->ReadDevicesData())) {
    while (processed < count && !StopAsked()) {
      if (!database_->ReadNextData())
        break;
      ProcessedCount.store(++processed, std::memory_order_relaxed);
    }
  }
  const HcDatabaseFailure& failure = database_->LastFailure();
  // A row that cannot be read is read again and again: any failure ends
  // the read. Fewer rows than counted without a failure is no failure: the
  // table shrank under the read.
  if (processed < count && !StopAsked() && failure.present) {
    result.cause = failure.text;
    result.lost = failure.endsWork;
    result.failed = count - processed;
    FailGroup();
    LogGenericFailure(KcDatabaseException(failure.number, failure.text), "HcGenericDatabase<T>::ReadNextData",
                      __FILE__, __LINE__);
  }
  try {
    database_->CommitTransaction();
  } catch (const KcDatabaseException& ended) {
    // The rows were read; only the end of the read transaction failed.
    if (result.cause.empty())
      LogGenericFailure(ended, "HcDatabaseLogic::ReadAllRecords", __FILE__, __LINE__);
    database_->RollbackTransaction();
  }
  result.records = processed;
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  result.endTick = static_cast<std::uint32_t>(RunClock);
  Finish("UM_READ_ALL_RECORDS", std::move(result));
  PostToOwner(UM_RUN_ENDED, static_cast<WPARAM>(processed), RunClock);
  PostToOwner(UM_READ_FINISHED, 0, options_.clientIndex);
}

void HcDatabaseLogic::WriteRecords(std::uint32_t commitInterval, HcDeviceList* devices)
{
  const std::int32_t target = RecordCount.load(std::memory_order_relaxed);
  if (target == 0)
    return;
  if (!Ready("UM_WRITE_RECORDS")) {
    FinishCommand("UM_WRITE_RECORDS", false);
    PostToOwner(UM_WRITE_FINISHED, 0, options_.clientIndex);
    return;
  }
  if (commitInterval < MinCommitInterval || commitInterval > MaxCommitInterval || devices == nullptr ||
      devices->empty()) {
    const char* why = devices == nullptr || devices->empty()
                          ? "no devices, nothing written"
                          : "commit interval out of range, nothing written";
    EngineLog(Category, 3, std::string("UM_WRITE_RECORDS: ") + why + ".", __FILE__,
              "HcDatabaseLogic::HandleMessage", __LINE__);
    Finish("UM_WRITE_RECORDS", HcCommandResult{0, 0, why, false});
    PostToOwner(UM_WRITE_FINISHED, 0, options_.clientIndex);
    return;
  }

  // Reset before the start is announced, so no reader takes the previous
  // run's count as this run's progress.
  ProcessedCount.store(0, std::memory_order_relaxed);
  latency_ = HcRunLatency{};
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  PostToOwner(UM_RUN_STARTED, 0, RunClock);

  HcCommandResult result;
  result.startTick = static_cast<std::uint32_t>(RunClock);
  // A failure after which nothing can be written: the run ends at once.
  const auto end = [&](const std::string& cause, bool lost) {
    if (result.cause.empty())
      result.cause = cause;
    result.lost = lost;
    FailGroup();
  };
  using Clock = std::chrono::steady_clock;
  const auto nanoseconds = [](Clock::duration span) {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(span).count());
  };
  // The first insert of the open transaction; none while it has had none.
  Clock::time_point transactionStart{};
  bool transactionUsed = false;
  // A commit timed alone and, when it closed a transaction with records,
  // from that transaction's first insert.
  const bool timed = options_.collectLatency;
  const auto commitTimed = [&] {
    if (!timed) {
      database_->CommitTransaction();
      return;
    }
    const Clock::time_point before = Clock::now();
    database_->CommitTransaction();
    const Clock::time_point after = Clock::now();
    latency_.commit.Add(nanoseconds(after - before));
    if (transactionUsed)
      latency_.transaction.Add(nanoseconds(after - transactionStart));
    transactionUsed = false;
  };
  const FILETIME firstDay = LocalMidnightToday();
  const std::uint32_t timeLimit = options_.durationMs;
  const std::uint32_t passes =
      timeLimit != 0 ? UINT32_MAX
                     : static_cast<std::uint32_t>(target) / static_cast<std::uint32_t>(devices->size());
  const bool prepared = options_.preparedStatement;
  // accepted: inserted in this run; kept: of those, committed; tried: every
  // insert issued, the commit rhythm's count.
  std::uint32_t accepted = 0, kept = 0, tried = 0, refused = 0;
  // Keeps what the transaction accepted; a commit that fails takes the
  // transaction's records with it and ends the run.
  const auto commit = [&] {
    try {
      commitTimed();
      kept = accepted;
      return true;
    } catch (const KcDatabaseException& failure) {
      LogGenericFailure(failure, "HcDatabaseLogic::WriteRecords", __FILE__, __LINE__);
      end(failure.GetMessageText(), true);
      database_->RollbackTransaction();
      return false;
    }
  };
  bool ended = !database_->BeginTransaction() || (prepared && !database_->PrepareDeviceData());
  if (ended)
    end(database_->LastFailure().text, database_->LastFailure().endsWork);
  for (std::uint32_t pass = 0; pass < passes && !ended; ++pass) {
    // A timed run writes whole passes, so every device has as many rows.
    if (timeLimit != 0 && platform::GetTickCount() - result.startTick >= timeLimit)
      break;
    const FILETIME stamp = platform::FromTicks(platform::ToTicks(firstDay) + pass * platform::TicksPerDay);
    for (auto& device : *devices) {
      if (StopAsked()) {
        ended = true;
        break;
      }
      if (tried != 0 && tried % commitInterval == 0) {
        if (!commit()) {
          ended = true;
          break;
        }
        if (!database_->BeginTransaction()) {
          end(database_->LastFailure().text, true);
          ended = true;
          break;
        }
      }
      // Advanced only for a record that is sent, so a run that ends at a
      // commit leaves each device's value where its last record put it.
      device->LastStatusChange = stamp;
      device->Data += 6 * static_cast<std::int32_t>(RandomOf(*device)() % 100);
      ++tried;
      bool written;
      if (timed) {
        const Clock::time_point before = Clock::now();
        written =
            prepared ? database_->WritePreparedDeviceData(*device) : database_->WriteDeviceData(*device);
        latency_.execute.Add(nanoseconds(Clock::now() - before));
        if (!transactionUsed) {
          transactionStart = before;
          transactionUsed = true;
        }
      } else {
        written =
            prepared ? database_->WritePreparedDeviceData(*device) : database_->WriteDeviceData(*device);
      }
      if (written) {
        ProcessedCount.store(static_cast<std::int32_t>(++accepted), std::memory_order_relaxed);
        continue;
      }
      const HcDatabaseFailure& failure = database_->LastFailure();
      ++refused;
      if (refused <= static_cast<std::uint32_t>(LoggedFailuresPerRun) || failure.endsWork)
        LogGenericFailure(KcDatabaseException(failure.number, failure.text),
                          "HcGenericDatabase<T>::WriteDeviceData", __FILE__, __LINE__);
      if (result.cause.empty())
        result.cause = failure.text;
      FailGroup();
      if (failure.endsWork) {
        end(failure.text, true);
        ended = true;
        break;
      }
    }
  }
  // After a lost attachment nothing is committed: the transaction is gone
  // with it, and a server that has ended the attachment may leave a commit
  // on it unanswered. Only what an earlier commit kept counts.
  if (result.lost)
    database_->RollbackTransaction();
  else
    commit();
  result.records = static_cast<std::int32_t>(kept);
  result.failed = static_cast<std::int32_t>(tried - kept);
  ProcessedCount.store(result.records, std::memory_order_relaxed);
  RunClock = static_cast<std::int32_t>(platform::GetTickCount());
  result.endTick = static_cast<std::uint32_t>(RunClock);
  {
    std::lock_guard lock(infoMutex_);
    lastLatency_ = latency_;
  }
  Finish("UM_WRITE_RECORDS", std::move(result));
  PostToOwner(UM_RUN_ENDED, static_cast<WPARAM>(kept), RunClock);
  PostToOwner(UM_WRITE_FINISHED, 0, options_.clientIndex);
}
