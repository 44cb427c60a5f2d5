// KcSemaphore is the in-house lock: a binary semaphore that starts free, so
// Wait takes it and Release gives it back, and any thread may release it.
// It is not recursive. KgSemaphoreReleaser holds one for a scope. Any thread.
#pragma once

#include "platform/Sync.h"

class KcSemaphore {
public:
  KcSemaphore() = default;
  KcSemaphore(const KcSemaphore&) = delete;
  KcSemaphore& operator=(const KcSemaphore&) = delete;
  virtual ~KcSemaphore() = default;

  // Blocks without time limit until the semaphore is free, then takes it.
  void Wait() { semaphore_.Wait(); }
  // Frees the semaphore; releasing a free semaphore changes nothing.
  void Release() { semaphore_.Release(); }

private:
  platform::BinarySemaphore semaphore_;
};

// Takes the semaphore of an object derived from KcSemaphore when constructed
// and releases it when destroyed. The object must outlive the releaser.
template <typename T>
class KgSemaphoreReleaser {
public:
  explicit KgSemaphoreReleaser(T* semaphore) : semaphore_(semaphore) { semaphore_->Wait(); }
  ~KgSemaphoreReleaser() { semaphore_->Release(); }
  KgSemaphoreReleaser(const KgSemaphoreReleaser&) = delete;
  KgSemaphoreReleaser& operator=(const KgSemaphoreReleaser&) = delete;

private:
  T* semaphore_;
};
