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

// One client's own figures of a run.
struct HcBenchClient {
  std::int32_t records = 0;
  std::int32_t failed = 0;
  std::uint32_t processingMs = 0;
  std::uint32_t averageRate = 0;
};

// Durations in microseconds.
struct HcBenchLatency {
  std::uint64_t count = 0;
  double p50 = 0, p95 = 0, p99 = 0, max = 0;
};

struct HcBenchRun {
  std::string path;       // native, ado, oledb
  std::string operation;  // write, read
  std::int32_t devices = 0;
  std::int32_t records = 0;  // records the database kept (written and committed) or gave (read)
  std::int32_t failed = 0;   // records tried and not kept, or not read because the read failed
  std::int32_t commitInterval = 0;
  std::uint32_t processingMs = 0;
  std::uint32_t averageRate = 0;
  std::int32_t maxRate = 0;
  bool stopped = false;  // ended early by the operator
  std::string protocol;
  bool forcedWrites = false;
  std::string serverVersion;
  std::vector<HcBenchSample> samples;
  std::int32_t clients = 1;
  std::string statement = "per-record";  // or prepared
  std::int32_t repetition = 1;           // 1 to --repeat
  std::int32_t pageSize = 0;             // of the database, as it reports it
  std::int32_t buffers = 0;              // page cache of the attachment, in pages
  std::vector<HcBenchClient> perClient;
  // Of a write run: each record's insert, each commit call, each
  // transaction from its first insert to its commit done.
  bool hasLatency = false;
  HcBenchLatency execute, commit, transaction;
};

// The median, least and largest average rate of the runs of one measurement
// (path, operation, clients, statement), and the ratio of its median to the
// median of one client; printed when a measurement has repetitions or
// several client counts were run.
void WriteScalingTable(std::ostream& out, const std::vector<HcBenchRun>& runs);
void WriteLatencyTable(std::ostream& out, const std::vector<HcBenchRun>& runs);
// One line per path: the page size, page cache and forced writes the
// database ran with.
void WriteDatabaseConditions(std::ostream& out, const std::vector<HcBenchRun>& runs);

void WriteSummaryTable(std::ostream& out, const std::vector<HcBenchRun>& runs);
void WriteCsv(std::ostream& out, const std::vector<HcBenchRun>& runs);
void WriteJson(std::ostream& out, const std::vector<HcBenchRun>& runs);

// JSON string literal of a text (quotes, backslashes and control characters escaped).
std::string JsonString(const std::string& text);
