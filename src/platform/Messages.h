// Posted messages: the MSG record, the sink a window implements to receive
// posted messages on its own thread, and per-thread message queues that
// stand in for the thread message queue of a thread without a window.
#pragma once

#include "platform/Sync.h"

#include <cstdint>
#include <deque>
#include <memory>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

struct POINT {
  long x = 0;
  long y = 0;
};

// Implemented by a window: PostMessage may be called from any thread and must
// deliver the message later on the window's own thread, in posting order.
// Returns false when the message could not be queued.
class IMessageSink {
public:
  virtual ~IMessageSink() = default;
  virtual bool PostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
};

using HWND = IMessageSink*;

struct MSG {
  HWND hwnd = nullptr;
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::uint32_t time = 0;
  POINT pt;
};

constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_USER = 0x0400;

namespace platform {

// The message queue of the thread that constructs it, reachable by that
// thread's id through PostThreadMessage for as long as the object lives.
// Construct, read and destroy it on its own thread; posting is any thread's.
class ThreadMessageQueue {
public:
  // Throws std::logic_error when the calling thread already has a queue.
  ThreadMessageQueue();
  ~ThreadMessageQueue();
  ThreadMessageQueue(const ThreadMessageQueue&) = delete;
  ThreadMessageQueue& operator=(const ThreadMessageQueue&) = delete;

  // Takes the oldest message, waiting up to the time given; false on time-out.
  bool Get(MSG& message, std::uint32_t milliseconds = Infinite);
  // Takes the oldest message if there is one, without waiting.
  bool Peek(MSG& message) { return Get(message, 0); }

  std::uint32_t ThreadId() const { return threadId_; }

  struct State;

private:
  std::uint32_t threadId_;
  std::shared_ptr<State> state_;
};

// Appends a message to the queue of the thread with that id. False when the
// thread has no queue (not created yet, or already gone).
bool PostThreadMessage(std::uint32_t threadId, std::uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
