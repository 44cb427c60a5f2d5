// What tarvoque-bench measured: one record per run (a write or a read over
// one access path), with the conditions it ran under and its samples (one
// per --interval), and the writers of the summary table, CSV and JSON.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct HcBenchSample {
  std::uint32_t ms = 0;      // since the worker's start of the run
  std::int32_t records = 0;  // processed so far
  std::uint32_t rate = 0;    // records per second since the previous sample
};

struct HcBenchRun {
  std::string path;          // native, ado, oledb
  std::string operation;     // write, read
  std::int32_t devices = 0;
  std::int32_t records = 0;  // records the database kept (written and committed) or gave (read)
  std::int32_t failed = 0;   // records tried and not kept, or not read because the read failed
  std::int32_t commitInterval = 0;
  std::uint32_t processingMs = 0;
  std::uint32_t averageRate = 0;
  std::int32_t maxRate = 0;
  bool stopped = false;      // ended early by the operator
  std::string protocol;
  bool forcedWrites = false;
  std::string serverVersion;
  std::vector<HcBenchSample> samples;
};

void WriteSummaryTable(std::ostream& out, const std::vector<HcBenchRun>& runs);
void WriteCsv(std::ostream& out, const std::vector<HcBenchRun>& runs);
void WriteJson(std::ostream& out, const std::vector<HcBenchRun>& runs);

// JSON string literal of a text (quotes, backslashes and control characters escaped).
std::string JsonString(const std::string& text);
