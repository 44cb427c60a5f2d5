#include "platform/ThreadIds.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

std::uint32_t GetCurrentThreadId()
{
  thread_local const std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
  return id;
}

namespace {
// Static initialisation runs on the thread that later runs main.
const std::uint32_t mainThreadId = GetCurrentThreadId();
}  // namespace

std::uint32_t GetMainThreadId()
{
  return mainThreadId;
}

std::uint32_t GetCurrentProcessId()
{
  return static_cast<std::uint32_t>(::getpid());
}

}  // namespace platform
