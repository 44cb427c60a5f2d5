#include "support/ApplicationMonitor.h"

void KcApplicationMonitor::ThreadStarted()
{
  KgSemaphoreReleaser<KcSemaphore> lock(this);
  ++threadCount_;
}

void KcApplicationMonitor::ThreadEnded()
{
  KgSemaphoreReleaser<KcSemaphore> lock(this);
  --threadCount_;
}

std::int32_t KcApplicationMonitor::GetThreadCount()
{
  KgSemaphoreReleaser<KcSemaphore> lock(this);
  return threadCount_;
}

KcApplicationMonitor& GetApplicationMonitor()
{
  static KcApplicationMonitor* const monitor = new KcApplicationMonitor;
  return *monitor;
}
