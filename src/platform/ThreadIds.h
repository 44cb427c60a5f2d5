// Numeric thread and process ids, as the log and the message queues use them.
// A thread id is the kernel's id of the calling thread: unique among running
// threads, never 0.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t GetCurrentThreadId();
std::uint32_t GetCurrentProcessId();
// The id of the thread that initialised the program (the one that runs main).
std::uint32_t GetMainThreadId();

}  // namespace platform
