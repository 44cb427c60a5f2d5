#include "KcAssertions.h"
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
      EXPECT_KC_THROW(manager.InitializeCom(), KcComException, 1);
      EXPECT_FALSE(manager.IsComInitialized());
    }
    // The failed attempt is not balanced.
    EXPECT_EQ(InitializationCount(), 1u);

    // A backend built there reports it as its own failure.
    EXPECT_KC_THROW(
        KcGenericAdoDatabase backend(owner, "Provider=Tarvoque.Firebird;Data Source=/nowhere.fdb"),
        KcDatabaseException, DatabaseError::ComInitFailed);
    EXPECT_EQ(InitializationCount(), 1u);
    CoUninitialize();
  });
}

}  // namespace
