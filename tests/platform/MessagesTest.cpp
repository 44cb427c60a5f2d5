#include "platform/Messages.h"

#include "platform/ThreadIds.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ThreadMessageQueue, DeliversInPostingOrderOnlyWhileItLives)
{
  std::uint32_t id = 0;
  {
    platform::ThreadMessageQueue queue;
    id = queue.ThreadId();
    EXPECT_EQ(id, platform::GetCurrentThreadId());
    EXPECT_THROW(platform::ThreadMessageQueue second, std::logic_error);

    std::thread poster([id] {
      for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(platform::PostThreadMessage(id, WM_USER + 1, static_cast<WPARAM>(i), -i));
    });
    poster.join();
    for (int i = 0; i < 1000; ++i) {
      MSG message;
      ASSERT_TRUE(queue.Get(message, 1000));
      EXPECT_EQ(message.message, WM_USER + 1);
      EXPECT_EQ(message.wParam, static_cast<WPARAM>(i));
      EXPECT_EQ(message.lParam, -i);
    }
    MSG none;
    EXPECT_FALSE(queue.Peek(none));
  }
  EXPECT_FALSE(platform::PostThreadMessage(id, WM_USER, 0, 0));
}

TEST(ThreadIds, DifferPerThread)
{
  std::uint32_t other = 0;
  std::thread([&] { other = platform::GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, platform::GetCurrentThreadId());
}
