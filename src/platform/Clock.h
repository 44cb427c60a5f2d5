// The program clock: milliseconds since the program started, as a 32-bit
// unsigned count that wraps after about 49.7 days exactly as a tick count does.
// Callers subtract two readings with unsigned arithmetic. Any thread.
#pragma once

#include <cstdint>

namespace platform {

std::uint32_t GetTickCount();

// Blocks the calling thread for at least the given number of milliseconds.
void Sleep(std::uint32_t milliseconds);

}  // namespace platform
