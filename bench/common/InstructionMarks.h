// Marks around a measured extent for callgrind: the counts are zeroed where
// the extent starts and dumped, under a label, where it ends, so that
// bench/count-instructions.py can take the difference between a short and a
// long run of each side (start-up and fixed costs cancel). Outside valgrind
// the marks cost a few instructions and do nothing. Any thread.
#pragma once

#include <valgrind/callgrind.h>

#include <string>

inline bool UnderValgrind()
{
  return RUNNING_ON_VALGRIND != 0;
}

inline void StartCounting()
{
  CALLGRIND_ZERO_STATS;
}

// label: "<operation> <side> <records>", e.g. "write ours 2000".
inline void StopCounting(const std::string& label)
{
  CALLGRIND_DUMP_STATS_AT(label.c_str());
}
