// The command line of tarvoque-bench. Parsing never exits or prints: it
// returns the options or the reason they are refused, and the program turns
// that into the usage text and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HcBenchOptions {
  std::vector<std::int32_t> paths{0};  // access path numbers, in running order
  std::string database = "tarvoque-bench.fdb";
  std::string dataSource;           // OLE DB initialization string (ado, oledb)
  std::optional<std::string> user;  // else the credentials setting
  std::int32_t devices = 1000;
  std::int32_t records = 100000;
  std::int32_t commitInterval = 1000;
  bool read = true;
  bool keepTables = false;
  std::uint32_t progressSeconds = 5;
  std::uint32_t seed = 1;                // of the records' data steps (HcDatabaseLogic::DefaultSeed)
  std::vector<std::int32_t> clients{1};  // counts, run in turn
  bool preparedStatement = false;        // --statement prepared
  std::uint32_t durationSeconds = 0;     // 0: the record count decides
  std::int32_t repeat = 1;
  std::int32_t pageSize = 0;         // 0: the engine's default, for a database the runner creates
  std::optional<bool> forcedWrites;  // else as the database has it
  std::int32_t buffers = 0;          // page cache of each attachment; 0: the database's own
  std::uint32_t intervalMs = 500;    // between samples (rates, JSON, CSV, graph)
  std::string csvFile;
  std::string jsonFile;
  std::string graphFile;
  bool help = false;
  bool version = false;
};

struct HcBenchParse {
  HcBenchOptions options;
  std::string error;  // empty when the command line is valid
};

HcBenchParse ParseBenchOptions(const std::vector<std::string>& arguments);

// The access paths this build can run (the others are refused on the command line).
bool IsPathAvailable(std::int32_t path);

const char* PathName(std::int32_t path);

extern const char* const BenchUsage;
