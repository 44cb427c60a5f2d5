#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(BinarySemaphore, LocksAcrossThreadsAndRefusesOverRelease)
{
  platform::BinarySemaphore semaphore;
  EXPECT_FALSE(semaphore.Release());  // already at its maximum
  semaphore.Wait();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    semaphore.Wait();
    entered = true;
    semaphore.Release();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered.load());
  EXPECT_TRUE(semaphore.Release());
  other.join();
  EXPECT_TRUE(entered.load());
}

TEST(AutoResetEvent, ASetIsConsumedByOneWait)
{
  platform::AutoResetEvent event;
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  event.Set();  // a second Set before the wait does not count twice
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(10));

  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait(platform::Infinite));
  setter.join();
}
