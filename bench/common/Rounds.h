// What the benchmarks share: wall and processor time of a timed extent, the
// median of rounds, the worker's write loop over the device list and the
// program's read of the whole table.
// Header only; one thread at a time.
#pragma once

#include "InstructionMarks.h"
#include "engine/Device.h"
#include "engine/GenericDatabase.h"
#include "platform/FileTimeApi.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// Processor time of the whole process (the engine's threads included).
inline double CpuSeconds()
{
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall and processor seconds of one timed extent.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

struct Stopwatch {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = CpuSeconds();
  Timing Stop() const
  {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
            CpuSeconds() - cpu};
  }
};

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The worker's write run: whole passes over the devices, each pass a day
// later, each record adding to its device's value, a commit every
// commitInterval records.
template <typename Write, typename Commit>
void WriteLoop(HcDeviceList& devices, std::int32_t records, std::uint32_t commitInterval, Write&& write,
               Commit&& commit)
{
  const FILETIME firstDay = LocalMidnightToday();
  const std::uint32_t passes =
      static_cast<std::uint32_t>(records) / static_cast<std::uint32_t>(devices.size());
  std::uint32_t processed = 0;
  for (std::uint32_t pass = 0; pass < passes; ++pass) {
    const FILETIME stamp = platform::FromTicks(platform::ToTicks(firstDay) + pass * platform::TicksPerDay);
    for (auto& device : devices) {
      device->LastStatusChange = stamp;
      device->Data += 6 * (std::rand() % 100);
      if (processed != 0 && processed % commitInterval == 0)
        commit();
      write(*device);
      ++processed;
    }
  }
}

// The program's read run over the whole table through its generic
// operations on backend: the count first, then the timed read. With counted,
// the instruction counts cover the timed extent (zeroed after the count,
// dumped as "read ours <rows>").
template <typename Backend>
Timing ProgramRead(const std::string& connectionString, std::int32_t& rows, bool counted = false)
{
  HcGenericDatabase<Backend> database(connectionString);
  // The count is a scan of its own that a least-work loop does not make; the
  // program's read run starts its clock after it as well.
  rows = database.ReadDevicesTransactionCount();
  if (counted)
    StartCounting();
  const Stopwatch start;
  database.BeginTransaction();
  database.ReadDevicesData();
  for (std::int32_t i = 0; i < rows; ++i) database.ReadNextData();
  database.CommitTransaction();
  const Timing timing = start.Stop();
  if (counted)
    StopCounting("read ours " + std::to_string(rows));
  return timing;
}

}  // namespace bench
