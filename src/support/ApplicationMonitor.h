// KcApplicationMonitor counts the program's running threads: 1 for the main
// thread, plus one for each thread a KtThread has started and not yet ended.
// One process-wide instance, GetApplicationMonitor(); any thread.
#pragma once

#include "support/Semaphore.h"

#include <cstdint>

class KcApplicationMonitor : public KcSemaphore {
public:
  void ThreadStarted();
  void ThreadEnded();
  std::int32_t GetThreadCount();

private:
  std::int32_t threadCount_ = 1;
};

// Never destroyed, so that threads ending while static objects are destroyed
// still find it.
KcApplicationMonitor& GetApplicationMonitor();
