#include "support/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

struct Shared {
  Shared()
  {
    ++constructed;
    // Widens the window in which a second thread could also construct one.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  virtual ~Shared() = default;
  static inline std::atomic<int> constructed{0};
};

TEST(SingletonTest, ConcurrentFirstUseCreatesOneInstance)
{
  std::vector<std::thread> threads;
  std::vector<Shared*> seen(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = KcSingleton<Shared>::Instance(); });
  for (std::thread& thread : threads) thread.join();
  for (Shared* instance : seen) EXPECT_EQ(instance, KcSingleton<Shared>::Instance());
  EXPECT_EQ(Shared::constructed, 1);
}

struct AtExit {
  virtual ~AtExit() { std::fprintf(stderr, "AtExit deleted\n"); }
};

TEST(SingletonDeathTest, InstanceIsDeletedOnceAtProgramEnd)
{
  // A fresh process, so that no other singleton of this program is deleted with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        KcSingleton<AtExit>::Instance();
        KcSingleton<AtExit>::Instance();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^AtExit deleted\n$");
}

struct Failing {
  Failing()
  {
    if (attempts++ == 0)
      throw std::runtime_error("first attempt fails");
  }
  virtual ~Failing() = default;
  static inline int attempts = 0;
};

TEST(SingletonTest, FailedConstructionLeavesNoInstanceAndReleasesTheLock)
{
  EXPECT_THROW(KcSingleton<Failing>::Instance(), std::runtime_error);
  Failing* instance = nullptr;
  std::thread other([&] { instance = KcSingleton<Failing>::Instance(); });
  other.join();
  EXPECT_NE(instance, nullptr);
  EXPECT_EQ(Failing::attempts, 2);
}

}  // namespace
