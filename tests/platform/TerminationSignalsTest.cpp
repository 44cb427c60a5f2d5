// The signal watcher with real signals sent to the process.
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// As the programs do: blocked before any thread starts.
const bool terminationSignalsBlocked = (platform::BlockTerminationSignals(), true);

class Received {
public:
  void Add(int signalNumber, std::thread::id thread)
  {
    std::lock_guard lock(mutex_);
    signals_.push_back(signalNumber);
    threads_.push_back(thread);
    changed_.notify_all();
  }
  std::vector<int> WaitFor(std::size_t count)
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return signals_.size() >= count; });
    return signals_;
  }
  std::vector<std::thread::id> Threads()
  {
    std::lock_guard lock(mutex_);
    return threads_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> signals_;
  std::vector<std::thread::id> threads_;
};

TEST(TerminationSignals, EachSignalReachesTheHandlerOnTheWatchersThreadInOrder)
{
  ASSERT_TRUE(terminationSignalsBlocked);
  Received received;
  {
    platform::TerminationSignalWatcher watcher(
        [&received](int signalNumber) { received.Add(signalNumber, std::this_thread::get_id()); });
    // One at a time: the kernel keeps only one pending instance of each.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGTERM}) {
      const std::size_t before = received.Threads().size();
      ASSERT_EQ(::kill(::getpid(), signalNumber), 0);
      received.WaitFor(before + 1);
    }
    EXPECT_TRUE(platform::TerminationSignalWatcher::Deliver(SIGHUP));
    EXPECT_EQ(received.WaitFor(5), (std::vector<int>{SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP}));
  }
  for (const std::thread::id thread : received.Threads()) EXPECT_NE(thread, std::this_thread::get_id());
  // Once the watcher has gone, nothing is delivered.
  EXPECT_FALSE(platform::TerminationSignalWatcher::Deliver(SIGTERM));
}

TEST(TerminationSignals, ASignalSentBeforeTheWatcherStartsWaitsForIt)
{
  ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
  Received received;
  platform::TerminationSignalWatcher watcher(
      [&received](int signalNumber) { received.Add(signalNumber, {}); });
  EXPECT_EQ(received.WaitFor(1), std::vector<int>{SIGHUP});
}

TEST(TerminationSignals, ThreadsStartedLaterInheritTheBlockedSignals)
{
  sigset_t inherited;
  std::thread([&inherited] { ::pthread_sigmask(SIG_BLOCK, nullptr, &inherited); }).join();
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    EXPECT_EQ(sigismember(&inherited, signalNumber), 1) << signalNumber;
}

}  // namespace
