#include "platform/com/ComInit.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ComInit, CountsPerThreadAndRefusesTheOtherApartment)
{
  std::thread([] {
    EXPECT_FALSE(platform::com::IsInitialized());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(platform::com::InitializationCount(), 2u);
    CoUninitialize();
    CoUninitialize();
    EXPECT_FALSE(platform::com::IsInitialized());
    CoUninitialize();  // unbalanced: ignored
    EXPECT_EQ(platform::com::InitializationCount(), 0u);

    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    CoUninitialize();
    int reserved = 0;
    EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
  }).join();

  // Another thread's state is its own.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  std::thread([] { EXPECT_FALSE(platform::com::IsInitialized()); }).join();
  CoUninitialize();
}
