#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

// Taken during static initialisation, i.e. before main runs.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

}  // namespace

std::uint32_t GetTickCount()
{
  auto elapsed = std::chrono::steady_clock::now() - programStart;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void Sleep(std::uint32_t milliseconds)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
