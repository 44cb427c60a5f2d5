#include "platform/Sync.h"

#include <chrono>

namespace platform {

void BinarySemaphore::Wait()
{
  std::unique_lock lock(mutex_);
  released_.wait(lock, [this] { return available_; });
  available_ = false;
}

bool BinarySemaphore::Release()
{
  {
    std::lock_guard lock(mutex_);
    if (available_)
      return false;
    available_ = true;
  }
  released_.notify_one();
  return true;
}

void AutoResetEvent::Set()
{
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

void AutoResetEvent::Reset()
{
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool AutoResetEvent::Wait(std::uint32_t milliseconds)
{
  std::unique_lock lock(mutex_);
  if (milliseconds == Infinite)
    changed_.wait(lock, [this] { return signalled_; });
  else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

}  // namespace platform
