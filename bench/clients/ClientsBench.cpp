// bench-clients: what the runner's load scenarios cost and give, measured in
// one run side by side through the engine's own client group:
//   statement  the native path writing with the insert prepared once per run
//              against the same records each loading and preparing it;
//   latency    the write loop timing every insert and commit against the
//              same loop without the timing;
//   scaling    1, 2, 4 and 8 clients on the embedded engine (and on the
//              server named by TARVOQUE_SERVER), forced writes on and off;
//   memory     the peak resident size of tarvoque-bench writing 1000000
//              records with 16 clients against one client.
// Rounds alternate the sides; medians are printed with their ratio. Figures
// only: nothing here fails on a time.
#include "backends/BenchmarkBackends.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/ClientGroup.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "engine/RunStatistics.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ThreadIds.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Options {
  std::int32_t records = 100000;
  std::int32_t devices = 1000;
  std::int32_t rounds = 5;
  std::int32_t scalingRecords = 40000;
  std::int32_t memoryRecords = 1000000;
  bool statement = true, latency = true, scaling = true, memory = true;
};

std::string NativeString(const std::string& database, const std::string& extra = "")
{
  std::vector<std::string> entries{"database_name=" + database, "user_name=SYSDBA", "password=quartzelk"};
  if (!extra.empty())
    entries.push_back(extra);
  return KcCommaText::Join(entries);
}

// A fresh benchmark database; forced writes as asked.
bool CreateDatabase(const std::string& database, bool forcedWrites)
{
  try {
    KcInterbaseDatabase::CreateDatabase(NativeString(database));
    KcInterbaseDatabase setup(
        platform::GetCurrentThreadId(),
        NativeString(database, std::string("force_write=") + (forcedWrites ? "1" : "0")));
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
    return true;
  } catch (const KcException& failure) {
    std::fprintf(stderr, "bench-clients: cannot create %s: %s\n", database.c_str(),
                 failure.GetMessageText().c_str());
    return false;
  }
}

// One write run of a group on fresh tables: records per second, from the
// clients' own times (0 when it failed).
std::uint32_t WriteRun(const std::string& database, std::int32_t clients, const HcWorkerOptions& options,
                       std::int32_t records, std::int32_t devices)
{
  platform::ThreadMessageQueue queue;
  HcDeviceList list;
  GenerateDevices(list, devices);
  AllowConcurrentClients(clients > 1);
  HcClientGroup group(NativeString(database), 0, clients, MakeBenchmarkDatabase, options, list);
  const auto await = [&](std::uint32_t notification) {
    MSG message;
    const std::uint32_t start = platform::GetTickCount();
    while (platform::GetTickCount() - start < 600000)
      if (queue.Get(message, 50) && message.message == notification)
        return true;
    return false;
  };
  HcDatabaseLogic& first = group.Client(0);
  first.Post(UM_DROP_TABLES, 0, 0);
  first.Post(UM_CREATE_TABLES, 0, 0);
  first.Post(UM_WRITE_DEVICES, 0, reinterpret_cast<LPARAM>(&list));
  if (!await(UM_DEVICES_WRITTEN) || first.GetLastResult().Failed()) {
    std::fprintf(stderr, "bench-clients: cannot prepare the tables: %s\n",
                 first.GetLastResult().cause.c_str());
    return 0;
  }
  group.TakeSlices(list);
  group.PostWrite(records, 1000, false);
  MSG message;
  while (!group.Finished())
    if (queue.Get(message, 50))
      group.Note(message);
  const HcGroupResult result = group.Collect();
  if (result.Failed()) {
    std::fprintf(stderr, "bench-clients: the run failed: %s\n", result.cause.c_str());
    return 0;
  }
  return HcRunStatistics::ComputeAverage(result.records, result.ProcessingMilliseconds());
}

std::uint32_t Median(std::vector<std::uint32_t> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Side A against side B, alternating who goes first: medians and B / A.
void Compare(const char* title, const char* nameA, const char* nameB, const Options& options,
             const std::string& database, const HcWorkerOptions& a, const HcWorkerOptions& b)
{
  std::vector<std::uint32_t> ratesA, ratesB;
  // One unmeasured run each: the file grows and the engine warms.
  WriteRun(database, 1, a, options.records, options.devices);
  WriteRun(database, 1, b, options.records, options.devices);
  for (std::int32_t round = 0; round < options.rounds; ++round) {
    const bool aFirst = round % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool isA = (side == 0) == aFirst;
      const std::uint32_t rate = WriteRun(database, 1, isA ? a : b, options.records, options.devices);
      (isA ? ratesA : ratesB).push_back(rate);
    }
  }
  const std::uint32_t medianA = Median(ratesA), medianB = Median(ratesB);
  std::printf("%s (%d records over %d devices, a commit every 1000, %d rounds, median records/s)\n", title,
              options.records, options.devices, options.rounds);
  std::printf("  %-28s %10u\n  %-28s %10u\n  ratio %s / %s: %.3f\n\n", nameA, medianA, nameB, medianB, nameB,
              nameA, medianA == 0 ? 0.0 : static_cast<double>(medianB) / medianA);
}

// The peak resident size of the runner, in kB, or 0 when it failed.
long PeakResident(const std::string& folder, std::int32_t clients, std::int32_t records)
{
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0)
      ::_exit(99);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    const std::string clientsText = std::to_string(clients), recordsText = std::to_string(records);
    ::execl(TARVOQUE_BENCH_PROGRAM, "tarvoque-bench", "--records", recordsText.c_str(), "--clients",
            clientsText.c_str(), "--no-read", "--forced-writes", "off", static_cast<char*>(nullptr));
    ::_exit(98);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return 0;
  return usage.ru_maxrss;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto number = [&](std::int32_t& into) {
      if (i + 1 >= argc)
        return false;
      into = std::atoi(argv[++i]);
      return into > 0;
    };
    if (argument == "--records") {
      if (!number(options.records))
        return false;
    } else if (argument == "--rounds") {
      if (!number(options.rounds))
        return false;
    } else if (argument == "--scaling-records") {
      if (!number(options.scalingRecords))
        return false;
    } else if (argument == "--memory-records") {
      if (!number(options.memoryRecords))
        return false;
    } else if (argument == "--only") {
      if (i + 1 >= argc)
        return false;
      const std::string part = argv[++i];
      options.statement = part == "statement";
      options.latency = part == "latency";
      options.scaling = part == "scaling";
      options.memory = part == "memory";
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(
        stderr,
        "usage: bench-clients [--records N] [--rounds N] [--scaling-records N] [--memory-records N]\n"
        "                     [--only statement|latency|scaling|memory]\n");
    return 2;
  }
  std::string reason;
  PrepareBackends(reason);
  char folderTemplate[] = "/tmp/bench-clients-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr)
    return 1;
  const std::string folder = folderTemplate;
  // The server opens files as its own user.
  ::chmod(folder.c_str(), 0777);
  std::printf("bench-clients: %ld online cores, load average read from /proc/loadavg at the start:",
              sysconf(_SC_NPROCESSORS_ONLN));
  if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
    char text[128] = {};
    if (std::fgets(text, sizeof text, load))
      std::printf(" %s", text);
    std::fclose(load);
  }
  std::printf("\n");

  const std::string embedded = folder + "/embedded.fdb";
  if (options.statement || options.latency) {
    // Forced writes off: the disk's flushes would hide what the loop costs.
    if (!CreateDatabase(embedded, false))
      return 1;
    HcWorkerOptions perRecord, prepared, untimed;
    prepared.preparedStatement = true;
    untimed.collectLatency = false;
    if (options.statement)
      Compare("statement: native path, embedded, forced writes off", "per-record", "prepared", options,
              embedded, perRecord, prepared);
    if (options.latency)
      Compare("latency: native path, embedded, forced writes off, per-record", "without timing",
              "with timing", options, embedded, untimed, perRecord);
    std::filesystem::remove(embedded);
  }

  if (options.scaling) {
    std::printf(
        "scaling: native path, %d records over %d devices, a commit every 1000, aggregate records/s "
        "(x one client)\n",
        options.scalingRecords, options.devices);
    std::printf("  %-10s %-4s %18s %18s %18s %18s\n", "engine", "fw", "1 client", "2 clients", "4 clients",
                "8 clients");
    std::vector<std::pair<std::string, std::string>> targets{{"embedded", folder + "/scaling.fdb"}};
    if (const char* server = std::getenv("TARVOQUE_SERVER"); server != nullptr && *server != '\0') {
      std::string host = server;
      const std::size_t colon = host.rfind(':');
      if (colon != std::string::npos)
        host = host.substr(0, colon) + "/" + host.substr(colon + 1);
      targets.emplace_back("server", host + ":" + folder + "/server.fdb");
    }
    for (const auto& [engine, database] : targets) {
      for (bool forcedWrites : {true, false}) {
        if (!CreateDatabase(database, forcedWrites))
          continue;
        std::printf("  %-10s %-4s", engine.c_str(), forcedWrites ? "on" : "off");
        std::uint32_t one = 0;
        for (std::int32_t clients : {1, 2, 4, 8}) {
          std::vector<std::uint32_t> rates;
          for (std::int32_t round = 0; round < std::max(1, options.rounds / 2); ++round)
            rates.push_back(
                WriteRun(database, clients, HcWorkerOptions{}, options.scalingRecords, options.devices));
          const std::uint32_t rate = Median(rates);
          if (clients == 1)
            one = rate;
          char cell[40];
          std::snprintf(cell, sizeof cell, "%u (%.2f)", rate,
                        one == 0 ? 0.0 : static_cast<double>(rate) / one);
          std::printf(" %18s", cell);
        }
        std::printf("\n");
        std::fflush(stdout);
        // The next setting starts on a new file.
        std::filesystem::remove(folder + "/" + (engine == "embedded" ? "scaling.fdb" : "server.fdb"));
      }
    }
    std::printf("\n");
  }

  if (options.memory) {
    const long one = PeakResident(folder, 1, options.memoryRecords);
    const long sixteen = PeakResident(folder, 16, options.memoryRecords);
    std::printf(
        "memory: tarvoque-bench writing %d records (embedded, forced writes off), peak resident size\n",
        options.memoryRecords);
    std::printf("  1 client    %8ld kB\n  16 clients  %8ld kB\n  limit 16 x one + 20 MB: %ld kB, %s\n", one,
                sixteen, 16 * one + 20 * 1024,
                sixteen != 0 && sixteen <= 16 * one + 20 * 1024 ? "within" : "over");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
