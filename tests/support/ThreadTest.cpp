#include "support/Thread.h"

#include "LogTestSupport.h"
#include "platform/Messages.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

constexpr std::uint32_t WM_WORK = WM_USER + 1;
constexpr std::uint32_t WM_QUIT_LOOP = WM_USER + 2;
constexpr std::uint32_t WM_THROW_KC = WM_USER + 3;
constexpr std::uint32_t WM_THROW_STD = WM_USER + 4;
constexpr std::uint32_t WM_ECHO = WM_USER + 5;

// A signal thread whose handler the test supplies. WM_QUIT_LOOP ends the
// loop; the handler sees every other message.
class TestSignalThread : public KtSignalThread<TestSignalThread> {
public:
  TestSignalThread(const char* name, std::uint32_t idleTimeout, HWND owner = nullptr)
      : KtSignalThread(name, owner, idleTimeout)
  {
  }
  bool HandleMessage(const MSG& message) override
  {
    if (message.message == WM_QUIT_LOOP)
      return true;
    return handler ? handler(message) : false;
  }
  void Quit()
  {
    Post(WM_QUIT_LOOP, 0, 0);
    WaitForEnd();
  }
  std::function<bool(const MSG&)> handler;
};

// Lets a test wait until a handler has seen what it needs.
class Signal {
public:
  void Notify()
  {
    {
      std::lock_guard lock(mutex_);
      ++count_;
    }
    changed_.notify_all();
  }
  void WaitFor(int count)
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return count_ >= count; });
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

class ThreadTest : public GlobalLogTest {
protected:
  std::string Ids(std::uint32_t threadId) const
  {
    return "ID='" + std::to_string(threadId) + "', PID='" + std::to_string(platform::GetCurrentProcessId()) +
           "'.";
  }
  std::size_t CountMessagesStartingWith(const std::string& prefix) const
  {
    std::size_t count = 0;
    for (const LogRecord& record : Records()) count += record.message.rfind(prefix, 0) == 0;
    return count;
  }
};

TEST_F(ThreadTest, FirstPostStartsTheThreadAndEndingLeavesNoHardTermination)
{
  const std::int32_t threadsBefore = GetApplicationMonitor().GetThreadCount();
  std::uint32_t threadId = 0;
  {
    TestSignalThread thread("Worker", 0);
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.GetOwnerThreadId(), platform::GetCurrentThreadId());
    thread.Post(WM_WORK, 0, 0);
    threadId = thread.GetThreadId();
    EXPECT_NE(threadId, 0u) << "Post returned before the thread recorded its id";
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(GetApplicationMonitor().GetThreadCount(), threadsBefore + 1);
    thread.Quit();
    EXPECT_EQ(thread.GetThreadId(), 0u);
    EXPECT_FALSE(thread.IsRunning());
  }
  EXPECT_EQ(GetApplicationMonitor().GetThreadCount(), threadsBefore);

  const std::vector<LogRecord> records = Records();
  ASSERT_EQ(records.size(), 2u) << "only the start and end records, no hard termination";
  EXPECT_EQ(records[0].message, "Start of a new thread. " + Ids(threadId));
  EXPECT_EQ(records[1].message, "End of a thread. " + Ids(threadId));
  for (const LogRecord& record : records) {
    EXPECT_EQ(record.category, CategoryColumn("Worker"));
    EXPECT_EQ(record.level, "INFO");
    EXPECT_EQ(record.location.rfind("[KtThread<T>::ThreadEntryPoint, Thread.h, ", 0), 0u) << record.location;
  }
}

TEST_F(ThreadTest, PostsFromManyThreadsArriveInEachPostersOrder)
{
  constexpr int posters = 4;
  constexpr int postsEach = 25000;
  std::vector<std::int32_t> next(posters, 0);
  std::atomic<int> outOfOrder{0};
  int handled = 0;
  TestSignalThread thread("Order", 0);
  thread.handler = [&](const MSG& message) {
    EXPECT_EQ(message.message, WM_WORK);
    const std::size_t poster = message.wParam;
    if (static_cast<std::int32_t>(message.lParam) != next[poster]++)
      ++outOfOrder;
    ++handled;
    return false;
  };
  std::vector<std::thread> threads;
  for (int p = 0; p < posters; ++p) {
    threads.emplace_back([&thread, p] {
      for (std::int32_t i = 0; i < postsEach; ++i) thread.Post(WM_WORK, static_cast<std::uint16_t>(p), i);
    });
  }
  for (std::thread& poster : threads) poster.join();
  thread.Quit();
  EXPECT_EQ(handled, posters * postsEach);
  EXPECT_EQ(outOfOrder, 0);
  for (int p = 0; p < posters; ++p) EXPECT_EQ(next[p], postsEach);
  EXPECT_EQ(CountMessagesStartingWith("Start of a new thread."), 1u)
      << "concurrent first posts started one thread";
}

TEST_F(ThreadTest, IdleTimeoutDeliversTimerMessages)
{
  Signal timers;
  std::atomic<int> timerCount{0};
  TestSignalThread thread("Idle", 10);
  thread.handler = [&](const MSG& message) {
    if (message.message == WM_TIMER) {
      EXPECT_NE(message.time, 0u);
      EXPECT_EQ(message.wParam, 0u);
      EXPECT_EQ(message.lParam, 0);
      EXPECT_EQ(message.hwnd, nullptr);
      ++timerCount;
      timers.Notify();
    }
    return false;
  };
  thread.Post(WM_WORK, 0, 0);
  timers.WaitFor(3);
  thread.Quit();
  EXPECT_GE(timerCount, 3);
}

TEST_F(ThreadTest, WithoutIdleTimeoutNoTimerMessages)
{
  std::atomic<int> timerCount{0};
  Signal handled;
  TestSignalThread thread("Idle", 0);
  thread.handler = [&](const MSG& message) {
    timerCount += message.message == WM_TIMER;
    handled.Notify();
    return false;
  };
  thread.Post(WM_WORK, 0, 0);
  handled.WaitFor(1);
  platform::Sleep(300);
  thread.Quit();
  EXPECT_EQ(timerCount, 0);
}

TEST_F(ThreadTest, PostToOwnerReachesTheOwnerThreadQueueOnceItExists)
{
  TestSignalThread thread("Echo", 0);
  thread.handler = [&](const MSG& message) {
    thread.PostToOwner(WM_ECHO, static_cast<std::uint16_t>(message.wParam),
                       static_cast<std::int32_t>(message.lParam) + 1);
    return false;
  };
  // The owner (this thread) has no queue yet: the reply waits for it.
  thread.Post(WM_WORK, 65535, -8);
  platform::Sleep(150);
  platform::ThreadMessageQueue queue;
  MSG reply;
  ASSERT_TRUE(queue.Get(reply, 10000));
  EXPECT_EQ(reply.message, WM_ECHO);
  EXPECT_EQ(reply.wParam, 65535u);
  EXPECT_EQ(reply.lParam, -7);
  thread.Quit();
}

TEST_F(ThreadTest, PostToOwnerWindowGoesToTheWindowsSink)
{
  class Window : public IMessageSink {
  public:
    bool PostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
      std::lock_guard lock(mutex);
      received.push_back({nullptr, message, wParam, lParam, 0, {}});
      arrived.Notify();
      return true;
    }
    std::mutex mutex;
    std::vector<MSG> received;
    Signal arrived;
  } window;

  TestSignalThread thread("Echo", 0, &window);
  EXPECT_EQ(thread.GetOwnerThreadId(), 0u);
  thread.handler = [&](const MSG& message) {
    thread.PostToOwner(WM_ECHO, static_cast<std::uint16_t>(message.wParam), 99);
    return false;
  };
  thread.Post(WM_WORK, 5, 0);
  window.arrived.WaitFor(1);
  thread.Quit();
  std::lock_guard lock(window.mutex);
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].message, WM_ECHO);
  EXPECT_EQ(window.received[0].wParam, 5u);
  EXPECT_EQ(window.received[0].lParam, 99);
}

TEST_F(ThreadTest, EscapedExceptionsAreReportedAndTheThreadStartsAgain)
{
  int kcThrowLine = 0;
  std::atomic<std::uint32_t> handlerThread{0};
  Signal worked;
  TestSignalThread thread("Database Logic", 0);
  thread.handler = [&](const MSG& message) -> bool {
    handlerThread = platform::GetCurrentThreadId();
    if (message.message == WM_THROW_KC) {
      kcThrowLine = __LINE__ + 1;
      KC_THROW(KcDatabaseException(3, "no connection"));
    }
    if (message.message == WM_THROW_STD)
      throw std::runtime_error("not a KcException");
    worked.Notify();
    return false;
  };

  thread.Post(WM_THROW_KC, 0, 0);
  thread.WaitForEnd();
  const std::uint32_t firstId = handlerThread;
  thread.Post(WM_THROW_STD, 0, 0);
  thread.WaitForEnd();
  const std::uint32_t secondId = handlerThread;
  thread.Post(WM_WORK, 0, 0);
  worked.WaitFor(1);
  thread.Quit();

  const std::vector<LogRecord> kcReport =
      RecordsWithMessage("Unhandled KcException Type:6 Message:3 MessageText:'no connection' in Thread " +
                         std::to_string(firstId) + ".");
  ASSERT_EQ(kcReport.size(), 1u);
  EXPECT_EQ(kcReport[0].category, CategoryColumn("Database Logic"));
  EXPECT_EQ(kcReport[0].level, "CRITICAL");
  EXPECT_EQ(kcReport[0].location, "[-, ThreadTest.cpp, " + std::to_string(kcThrowLine) + "]");

  const std::vector<LogRecord> stdReport = RecordsWithMessage(
      "Unhandled C++ exception 'std::runtime_error' in Thread " + std::to_string(secondId) + ".");
  ASSERT_EQ(stdReport.size(), 1u);
  EXPECT_EQ(stdReport[0].category, CategoryColumn("THREAD"));
  EXPECT_EQ(stdReport[0].level, "CRITICAL");

  for (std::uint32_t id : {firstId, secondId}) {
    const std::vector<LogRecord> unexpected = RecordsWithMessage("Unexpected end of a thread. " + Ids(id));
    ASSERT_EQ(unexpected.size(), 1u);
    EXPECT_EQ(unexpected[0].category, CategoryColumn("Database Logic"));
    EXPECT_EQ(unexpected[0].level, "CRITICAL");
    EXPECT_EQ(unexpected[0].location.rfind("[KtThread<T>::ThreadEntryPoint, Thread.h, ", 0), 0u);
  }
  EXPECT_EQ(CountMessagesStartingWith("Start of a new thread."), 3u);
  EXPECT_EQ(CountMessagesStartingWith("End of a thread."), 1u);
}

TEST_F(ThreadTest, DestroyingARunningThreadWaitsForItToEnd)
{
  const std::int32_t threadsBefore = GetApplicationMonitor().GetThreadCount();
  std::uint32_t threadId = 0;
  {
    Signal handled;
    TestSignalThread thread("Stuck", 0);
    thread.handler = [&](const MSG&) {
      handled.Notify();
      return false;
    };
    thread.Post(WM_WORK, 0, 0);
    handled.WaitFor(1);
    threadId = thread.GetThreadId();
    // Destroyed without being ended first.
  }
  EXPECT_EQ(GetApplicationMonitor().GetThreadCount(), threadsBefore);
  const std::vector<LogRecord> records =
      RecordsWithMessage("Hard termination of thread. Name='Stuck', " + Ids(threadId));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].category, CategoryColumn("Stuck"));
  EXPECT_EQ(records[0].level, "ERROR");
  EXPECT_EQ(records[0].location.rfind("[KtThread<T>::~KtThread, Thread.h, ", 0), 0u);
  EXPECT_EQ(RecordsWithMessage("End of a thread. " + Ids(threadId)).size(), 1u)
      << "the thread ended, not killed";
}

// A plain thread: Run does its work once.
class OneShot : public KtThread<OneShot> {
public:
  explicit OneShot(const char* name) : KtThread(name) {}
  void Run() override { ++runs; }
  std::atomic<int> runs{0};
};

TEST_F(ThreadTest, UnnamedThreadLogsUnderAnEmptyCategoryAndRunsAgain)
{
  OneShot thread(nullptr);
  EXPECT_EQ(thread.GetName(), "");
  thread.Start();
  thread.WaitForEnd();
  thread.Start();
  thread.WaitForEnd();
  EXPECT_EQ(thread.runs, 2);
  const std::vector<LogRecord> records = Records();
  ASSERT_EQ(records.size(), 4u);
  for (const LogRecord& record : records) EXPECT_EQ(record.category, std::string(15, ' '));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// Caps the address space just above what the process uses, so that no
// thread stack fits, and exits 0 when Start throws the thread failure.
[[noreturn]] void StartUnderAddressSpaceCap()
{
  OneShot thread("Doomed");
  std::FILE* status = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (status == nullptr || std::fscanf(status, "%lu", &pages) != 1)
    std::_Exit(2);
  std::fclose(status);
  const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (1u << 20);
  const rlimit limit{cap, cap};
  if (::setrlimit(RLIMIT_AS, &limit) != 0)
    std::_Exit(3);
  try {
    thread.Start();
  } catch (const KcException& exception) {
    const bool expected = exception.GetType() == KcThreadExceptionType &&
                          exception.GetMessage() == KcThreadCannotStart && !thread.IsRunning();
    std::_Exit(expected ? 0 : 4);
  }
  std::_Exit(5);
}

// Start must throw instead of waiting for a thread that never comes.
TEST(ThreadDeathTest, StartFailsWhenNoThreadCanBeCreated)
{
  if (sanitized)
    GTEST_SKIP() << "the sanitizer's own mappings do not fit under an address-space cap";
  // A fresh process: one that has ended threads before keeps their stacks for
  // reuse, and a new thread would then need no new mapping.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartUnderAddressSpaceCap(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
