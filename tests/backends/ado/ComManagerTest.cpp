#include "backends/ado/GenericAdoDatabase.h"
#include "engine/DatabaseErrors.h"
#include "platform/ThreadIds.h"
#include "support/ComManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::com::InitializationCount;

template <typename F>
void OnOtherThread(F&& body)
{
  std::thread thread(std::forward<F>(body));
  thread.join();
}

TEST(ComManager, LeavesTheOwnerThreadAlone)
{
  const std::uint32_t before = InitializationCount();
  {
    KcComManager manager(platform::GetCurrentThreadId());
    manager.InitializeCom();
    EXPECT_FALSE(manager.IsComInitialized());
    EXPECT_EQ(InitializationCount(), before);
  }
  EXPECT_EQ(InitializationCount(), before);
}

TEST(ComManager, BalancesItsOwnInitialisationOnAnotherThread)
{
  const std::uint32_t owner = platform::GetCurrentThreadId();
  OnOtherThread([owner] {
    // Already initialised in the same apartment: S_FALSE, which counts and
    // must be balanced once.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
      KcComManager manager(owner);
      manager.InitializeCom();
      manager.InitializeCom();  // at most once per manager
      EXPECT_TRUE(manager.IsComInitialized());
      EXPECT_EQ(InitializationCount(), 2u);
    }
    EXPECT_EQ(InitializationCount(), 1u);
    CoUninitialize();
    EXPECT_EQ(InitializationCount(), 0u);
  });
}

TEST(ComManager, FailsOnAThreadOfTheOtherApartment)
{
  const std::uint32_t owner = platform::GetCurrentThreadId();
  OnOtherThread([owner] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
      KcComManager manager(owner);
      try {
        manager.InitializeCom();
        ADD_FAILURE() << "no exception";
      } catch (const KcComException& e) {
        EXPECT_EQ(e.GetMessage(), 1u);
        EXPECT_EQ(e.GetType(), 24u);
      }
      EXPECT_FALSE(manager.IsComInitialized());
    }
    // The failed attempt is not balanced.
    EXPECT_EQ(InitializationCount(), 1u);

    // A backend built there reports it as its own failure.
    try {
      KcGenericAdoDatabase backend(owner, "Provider=Tarvoque.Firebird;Data Source=/nowhere.fdb");
      ADD_FAILURE() << "no exception";
    } catch (const KcDatabaseException& e) {
      EXPECT_EQ(e.GetMessage(), DatabaseError::ComInitFailed);
    }
    EXPECT_EQ(InitializationCount(), 1u);
    CoUninitialize();
  });
}

}  // namespace
