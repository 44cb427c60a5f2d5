#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, CountsMillisecondsForward)
{
  const std::uint32_t before = platform::GetTickCount();
  platform::Sleep(20);
  const std::uint32_t elapsed = platform::GetTickCount() - before;
  EXPECT_GE(elapsed, 20u);
}
