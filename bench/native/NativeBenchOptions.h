// The command line of bench-native: how many records a run writes and
// reads, how the rounds are ordered, and which yardstick B runs. Parsed once
// on the main thread; a value, copied freely.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace native_bench {

struct Options {
  std::int32_t records = 100000;
  // Records each read covers; more than records fills the table server-side
  // first (0: what the last write left).
  std::int32_t readRecords = 0;
  std::int32_t rounds = 5;
  bool memory = true;
  std::int32_t devices = 1000;
  std::uint32_t commitInterval = 1000;
  std::int32_t memorySmall = 100000;
  std::int32_t memoryLarge = 1000000;
  // Which side writes first in a round.
  bool bFirst = false;
  // Both sides on one long-lived attachment each (the worker's and B's own),
  // or both on a fresh attachment for every write run.
  bool freshAttachments = false;
  // A new database file for every round, so that no round inherits the
  // pages another round's table released.
  bool freshDatabase = false;
  // Forced writes switched off on the database file(s).
  bool asyncWrites = false;
  // One write of each side before the measured rounds, unmeasured: the
  // first write into a new file grows it and finds the engine cold, which
  // would fall on whichever side goes first.
  bool warmUp = true;
  // The side that writes first changes every round (A B, B A, ...), so
  // that a drift of the machine's speed weighs on both alike.
  bool alternate = true;
  // B's runs are the worker's too: A against itself, the bench's own
  // noise floor.
  bool selfCheck = false;
  // B runs on a thread of its own, as the worker does, not on the main one.
  bool bThread = false;
  // B also describes the bind for every record, as the program's first
  // native path did (the yardstick before the least-work one).
  bool sameCalls = false;
  // Instruction counts under callgrind instead of timed rounds.
  bool count = false;
};

void PrintUsage(std::FILE* to);
// Nullopt for an unknown option or a number out of range.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace native_bench
