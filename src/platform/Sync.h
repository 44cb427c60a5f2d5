// Synchronisation primitives of the platform layer.
// BinarySemaphore: count 0 or 1, starts at 1; any thread may release it, so it
// serves as a non-recursive lock handed between threads.
// AutoResetEvent: one waiter is released per Set; a Set with no waiter stays
// signalled until the next Wait consumes it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

constexpr std::uint32_t Infinite = 0xFFFFFFFFu;

class BinarySemaphore {
public:
  BinarySemaphore() = default;
  BinarySemaphore(const BinarySemaphore&) = delete;
  BinarySemaphore& operator=(const BinarySemaphore&) = delete;

  // Blocks without limit until the count is 1, then takes it.
  void Wait();
  // Adds the count back. Releasing a semaphore that is already at its maximum
  // is refused (returns false), as the kernel object refuses to exceed it.
  bool Release();

private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool available_ = true;
};

class AutoResetEvent {
public:
  explicit AutoResetEvent(bool signalled = false) : signalled_(signalled) {}
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();
  // True when signalled within the time (and the event is reset), false on
  // time-out. Infinite waits without limit.
  bool Wait(std::uint32_t milliseconds = Infinite);

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_;
};

}  // namespace platform
