// bench-native: the program's native write and read paths, driven through
// its own worker, side by side with the least work the DSQL API needs for
// the same rows (MinimalDsqlLoop), on a fresh embedded database in a
// temporary folder. Prints records per second of both, the wall and CPU
// ratios of the medians and the number of rounds, then how the resident size
// grows when a read covers ten times the records. With --count (under
// bench/count-instructions.py) it runs a 2000- and a 4000-record write and
// read of each side with callgrind marks instead. Figures only: nothing here
// fails on a time.

#include "../common/InstructionMarks.h"
#include "../common/Rounds.h"
#include "MinimalDsql.h"
#include "NativeBenchOptions.h"
#include "WorkerSession.h"

#include "backends/BenchmarkBackends.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/Credentials.h"
#include "engine/DatabaseLogic.h"
#include "engine/GenericDatabase.h"
#include "engine/Statements.h"
#include "platform/ThreadIds.h"
#include "platform/firebird/NamedParameters.h"
#include "support/LogManager.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using native_bench::Options;
using native_bench::ScratchFolder;
using native_bench::WorkerSession;

struct Target {
  std::string path;
  HcCredentials credentials;
  std::string connectionString;

  std::unique_ptr<MinimalDsqlLoop> Attach() const
  {
    const auto& library = platform::firebird::ClientLibrary::Instance();
    if (!library.IsLoaded())
      throw std::runtime_error(library.Error());
    return std::make_unique<MinimalDsqlLoop>(library.Api(), path, credentials.UserName, credentials.Password);
  }

  std::int64_t Count(const char* table) const
  {
    return Attach()->QueryInteger(std::string("SELECT COUNT(*) FROM ") + table);
  }
};

void Expect(std::int64_t actual, std::int64_t expected, const std::string& what)
{
  if (actual != expected)
    throw std::runtime_error(what + ": " + std::to_string(actual) + " where " + std::to_string(expected) +
                             " were expected");
}

using bench::Median;

// kB figures of /proc/self/status ("VmHWM", "VmRSS"); -1 when missing.
long StatusKilobytes(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
  }
  return -1;
}

// Sets the peak resident size back to the current one, so that the next
// VmHWM reading covers only what runs after this call.
bool ResetPeakResidentSize()
{
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

double Megabytes(long kilobytes)
{
  return kilobytes / 1024.0;
}

// Inserts rows server-side, continuing the day stamps and values the way a
// write run would, so that the table grows without the client in the way.
std::string FillStatement(std::int64_t from, std::int64_t count, std::int32_t devices)
{
  std::ostringstream sql;
  sql << "EXECUTE BLOCK AS\n"
         "DECLARE I INTEGER = "
      << from << ";\n"
      << "BEGIN\n"
         "  WHILE (I < "
      << from + count << ") DO\n"
      << "  BEGIN\n"
         "    INSERT INTO DEVICE_DATA (SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA)\n"
         "      VALUES ('SN' || LPAD(MOD(:I, "
      << devices << "), 5, '0'), DATEADD(DAY, :I / " << devices
      << ", CAST('TODAY' AS TIMESTAMP)), 6 * MOD(:I, 100));\n"
         "    I = I + 1;\n"
         "  END\n"
         "END";
  return sql.str();
}

// Process-wide use of the processor and voluntary switches: a run's delta
// tells computing from waiting (fsync, locks). The engine works on the
// calling thread, so the process figure is the run's own.
struct RunCost {
  double wall = 0;
  double cpu = 0;
  long switches = 0;
  std::int64_t transactions = 0;
  std::int64_t serials = 0;
  std::int64_t days = 0;
  std::int64_t dataSum = 0;
  double fileMb = 0;
};

struct RunUsage {
  double cpu = 0;
  long switches = 0;
  static RunUsage Now()
  {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    RunUsage now;
    now.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    now.switches = usage.ru_nvcsw;
    return now;
  }
  RunCost operator-(const RunUsage& before) const
  {
    RunCost cost;
    cost.cpu = cpu - before.cpu;
    cost.switches = switches - before.switches;
    return cost;
  }
};

void PrintCost(const char* side, const RunCost& cost)
{
  std::printf(
      "      %s: wall %7.3f s  cpu %7.3f s (%3.0f%%)  csw %6ld  transactions %lld  devices %lld  days %lld  "
      "sum(DATA) %lld  file %.1f MB\n",
      side, cost.wall, cost.cpu, cost.wall > 0 ? 100 * cost.cpu / cost.wall : 0, cost.switches,
      static_cast<long long>(cost.transactions), static_cast<long long>(cost.serials),
      static_cast<long long>(cost.days), static_cast<long long>(cost.dataSum), cost.fileMb);
}

void PrintRound(const char* operation, int round, std::int64_t records, double a, double b)
{
  std::printf("  %-5s round %d: A %10.0f rec/s (%7.3f s)   B %10.0f rec/s (%7.3f s)   A/B %.3f\n", operation,
              round, records / a, a, records / b, b, b / a);
  std::fflush(stdout);
}

// Rates of the rounds' medians (the median time gives the median rate), by
// the wall clock and by the process's processor time.
void PrintSummary(const char* operation, std::int64_t records, const std::vector<double>& a,
                  const std::vector<double>& b, const std::vector<double>& cpuA,
                  const std::vector<double>& cpuB)
{
  const double rateA = records / Median(a);
  const double rateB = records / Median(b);
  const double ratio = rateA / rateB;
  const double cpuRatio = Median(cpuB) / Median(cpuA);
  std::printf(
      "  %-5s  wall: A %10.0f rec/s   B %10.0f rec/s   A/B %.3f   cpu: A %7.3f s   B %7.3f s   A/B %.3f"
      "   over %zu rounds   (target 0.95: %s)\n",
      operation, rateA, rateB, ratio, Median(cpuA), Median(cpuB), cpuRatio, a.size(),
      ratio >= 0.95 && cpuRatio >= 0.95 ? "met" : "missed");
}

// Callgrind marks around a 2000- and a 4000-record write and read of each
// side; bench/count-instructions.py takes the differences. A's read runs as
// the worker runs it, on this thread, so that the marks can leave out the
// count the worker makes before its timed extent.
void CountInstructions(WorkerSession& worker, const Target& target, const std::string& insertText,
                       const std::string& select, const Options& options)
{
  if (!UnderValgrind())
    std::printf("(not under valgrind: the marks count nothing; run bench/count-instructions.py)\n");
  for (const std::int32_t records : {2000, 4000}) {
    const std::string size = " " + std::to_string(records);
    worker.ResetTables(options.devices);
    std::int32_t written = 0;
    StartCounting();
    worker.Write(records, options.commitInterval, written);
    StopCounting("write ours" + size);
    Expect(written, records, "A wrote");
    {
      auto database = MakeBenchmarkDatabase(0, target.connectionString);
      const std::int32_t count = database->ReadDevicesTransactionCount();
      Expect(count, records, "A's count");
      std::atomic<std::int32_t> processed{0};
      StartCounting();
      database->BeginTransaction();
      database->ReadDevicesData();
      for (std::int32_t i = 0; i < count; ++i) {
        database->ReadNextData();
        processed.store(i + 1, std::memory_order_relaxed);
      }
      database->CommitTransaction();
      StopCounting("read ours" + size);
    }
    worker.ResetTables(options.devices);
    std::vector<std::string> serials;
    for (const auto& device : worker.Devices()) serials.push_back(device->SerialNumber);
    {
      auto loop = target.Attach();
      StartCounting();
      loop->Write(insertText, serials, records, options.commitInterval, LocalMidnightToday(), written,
                  options.sameCalls);
      StopCounting("write least" + size);
      Expect(written, records, "B wrote");
      loop->ReleaseStatement();
    }
    {
      auto loop = target.Attach();
      std::int64_t rows = 0;
      std::uint64_t checksum = 0;
      StartCounting();
      loop->Read(select, rows, checksum);
      StopCounting("read least" + size);
      Expect(rows, records, "B read");
    }
  }
}

int Run(const Options& options)
{
  const std::int32_t passes = options.records / options.devices;
  const std::int64_t records = static_cast<std::int64_t>(passes) * options.devices;

  ScratchFolder folder;
  ::chmod(folder.Path().c_str(), 0700);
  // Failures of the worker's operations are only logged: keep them where
  // they can be shown.
  const std::string logPath = folder.File("bench.log");
  GetLogManager().Init(logPath, true, 1048576, true, false);

  const HcCredentials credentials = LoadCredentials();
  int databases = 0;
  // A new database file with the program's domain, forced writes as asked.
  auto makeTarget = [&]() {
    Target made;
    made.path = folder.File("bench" + std::to_string(++databases) + ".fdb");
    made.credentials = credentials;
    made.connectionString =
        KcCommaText::Join({"database_name=" + made.path, "user_name=" + made.credentials.UserName,
                           "password=" + made.credentials.Password});
    KcInterbaseDatabase::CreateDatabase(made.connectionString);
    {
      KcInterbaseDatabase setup(platform::GetCurrentThreadId(), made.connectionString);
      setup.Connect();
      EnsureDateTimeDomain(setup);
      setup.Disconnect();
    }
    if (options.asyncWrites) {
      const auto& library = platform::firebird::ClientLibrary::Instance();
      MinimalDsqlLoop setter(library.Api(), made.path, made.credentials.UserName, made.credentials.Password,
                             0);
    }
    return made;
  };
  Target target = makeTarget();

  const platform::firebird::NamedParameterText insert =
      platform::firebird::ParseNamedParameters(LoadStatement("INSERT_TRANSACTION"));
  if (insert.names != std::vector<std::string>{"SERIAL_NUMBER", "LAST_STATUS_CHANGE", "DATA"})
    throw std::runtime_error(
        "INSERT_TRANSACTION does not bind SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA in order");
  const std::string select = LoadStatement("READ_DEVICES_DATA");

  bool logClean = true;
  {
    auto worker = std::make_unique<WorkerSession>(target.connectionString);
    const HcConnectionInfo info = worker->Describe();
    if (!info.connected)
      throw std::runtime_error("the worker cannot open the database: " + info.error);

    std::printf(
        "Native path: %lld records a run over %d devices, commit every %u, %d rounds, statement "
        "prepared per record\n",
        static_cast<long long>(records), options.devices, options.commitInterval, options.rounds);
    std::printf("Database: %s, forced writes %s, engine %s, in %s\n", info.protocol.c_str(),
                info.forcedWrites ? "on" : "off", info.serverVersion.c_str(), folder.Path().c_str());
    std::printf("Rounds: %s first%s, %s attachments, %s database%s\n", options.bFirst ? "B" : "A",
                options.alternate ? " in round 1, then alternating" : " in every round",
                options.freshAttachments ? "fresh" : "long-lived", options.freshDatabase ? "fresh" : "one",
                options.warmUp ? ", one unmeasured warm-up write each" : "");
    std::printf(
        "A: the program's path, HcDatabaseLogic over MakeBenchmarkDatabase; time = UM_RUN_ENDED - "
        "UM_RUN_STARTED (program clock, ms)\n");
    std::printf(
        "B: %s; time = steady clock over the same extent "
        "(first transaction start to last commit)\n"
        "cpu = process user+system seconds over the run, csw = voluntary context switches\n\n",
        options.sameCalls ? "a loop over the DSQL calls of the first native path (prepare, describe_bind, "
                            "execute per record)"
                          : "the least work of the DSQL API (prepare and execute per record, input XSQLDA "
                            "built once; one select fetched into an XSQLDA built once)");
    std::fflush(stdout);
    if (options.count) {
      CountInstructions(*worker, target, insert.text, select, options);
      worker.reset();
      GetLogManager().Init(logPath, false, 1048576, false, false);
      return 0;
    }

    // B's own attachment when attachments are long-lived.
    std::unique_ptr<MinimalDsqlLoop> loopB;
    auto writeOne = [&](bool sideA, RunCost& cost) {
      if (options.freshAttachments || !worker) {
        // One message queue per thread: the old session goes first.
        worker.reset();
        worker = std::make_unique<WorkerSession>(target.connectionString);
      }
      worker->ResetTables(options.devices);
      std::int32_t written = 0;
      double seconds = 0;
      if (sideA || options.selfCheck) {
        const RunUsage before = RunUsage::Now();
        seconds = worker->Write(options.records, options.commitInterval, written);
        cost = RunUsage::Now() - before;
        cost.cpu = worker->LastRunCpu();
        Expect(written, records, "A wrote");
      } else {
        std::vector<std::string> serials;
        for (const auto& device : worker->Devices()) serials.push_back(device->SerialNumber);
        if (options.freshAttachments) {
          worker.reset();
          loopB.reset();
        }
        auto run = [&]() {
          if (!loopB)
            loopB = target.Attach();
          const RunUsage before = RunUsage::Now();
          seconds = loopB->Write(insert.text, serials, options.records, options.commitInterval,
                                 LocalMidnightToday(), written, options.sameCalls);
          cost = RunUsage::Now() - before;
        };
        if (options.bThread) {
          std::exception_ptr failure;
          std::thread thread([&]() {
            try {
              run();
            } catch (...) {
              failure = std::current_exception();
            }
          });
          thread.join();
          if (failure)
            std::rethrow_exception(failure);
        } else {
          run();
        }
        Expect(written, records, "B wrote");
        loopB->ReleaseStatement();
        if (options.freshAttachments)
          loopB.reset();
      }
      cost.wall = seconds;
      // What the run left: rows, transactions, devices, days, sum of DATA.
      auto check = target.Attach();
      Expect(check->QueryInteger("SELECT COUNT(*) FROM DEVICE_DATA"), records,
             std::string("rows after ") + (sideA ? "A" : "B") + "'s write");
      cost.transactions = check->QueryInteger("SELECT COUNT(DISTINCT RDB$RECORD_VERSION) FROM DEVICE_DATA");
      cost.serials = check->QueryInteger("SELECT COUNT(DISTINCT SERIAL_NUMBER) FROM DEVICE_DATA");
      cost.days = check->QueryInteger("SELECT COUNT(DISTINCT LAST_STATUS_CHANGE) FROM DEVICE_DATA");
      cost.dataSum = check->QueryInteger("SELECT SUM(DATA) FROM DEVICE_DATA");
      struct stat file {};
      cost.fileMb = ::stat(target.path.c_str(), &file) == 0 ? file.st_size / 1048576.0 : -1;
    };

    if (options.warmUp) {
      RunCost ignored;
      writeOne(!options.bFirst, ignored);
      writeOne(options.bFirst, ignored);
    }
    std::vector<double> writeA, writeB, readA, readB, cpuA, cpuB, readCpuA, readCpuB;
    for (int round = 1; round <= options.rounds; ++round) {
      if (options.freshDatabase && round > 1) {
        worker.reset();
        loopB.reset();
        target = makeTarget();
      }
      RunCost a, b;
      const bool bFirst = options.alternate ? (round % 2 == 0) != options.bFirst : options.bFirst;
      if (bFirst) {
        writeOne(false, b);
        writeOne(true, a);
      } else {
        writeOne(true, a);
        writeOne(false, b);
      }
      writeA.push_back(a.wall);
      writeB.push_back(b.wall);
      cpuA.push_back(a.cpu);
      cpuB.push_back(b.cpu);
      PrintRound("write", round, records, writeA.back(), writeB.back());
      PrintCost("A", a);
      PrintCost("B", b);
    }
    std::vector<double> pairedWall, pairedCpu;
    for (std::size_t i = 0; i < writeA.size(); ++i) {
      pairedWall.push_back(writeB[i] / writeA[i]);
      pairedCpu.push_back(cpuB[i] / cpuA[i]);
    }
    std::printf("  write cpu medians: A %.3f s   B %.3f s   A/B cpu rate %.3f\n", Median(cpuA), Median(cpuB),
                Median(cpuB) / Median(cpuA));
    std::printf("  write A/B of each round, median: wall %.3f   cpu %.3f\n", Median(pairedWall),
                Median(pairedCpu));
    loopB.reset();
    if (!worker)
      worker = std::make_unique<WorkerSession>(target.connectionString);

    // Every read covers the table the last write left, filled up to --read
    // records; one read first brings its pages in so that no round pays for
    // that alone.
    const std::int64_t readRecords = std::max<std::int64_t>(records, options.readRecords);
    if (readRecords > records)
      target.Attach()->Execute(FillStatement(records, readRecords - records, options.devices));
    {
      std::int64_t rows = 0;
      std::uint64_t checksum = 0;
      target.Attach()->Read(select, rows, checksum);
      Expect(rows, readRecords, "B's warm-up read");
    }
    // A read takes a fraction of a second, where a machine's noise weighs
    // most: three times the rounds.
    const int readRounds = 3 * options.rounds;
    // The side that reads second finds the engine's caches as the first
    // left them: the order changes as the writes' does.
    auto readOne = [&](bool throughWorker) {
      if (throughWorker) {
        std::int32_t processed = 0;
        readA.push_back(worker->Read(processed));
        readCpuA.push_back(worker->LastRunCpu());
        Expect(processed, readRecords, "A read");
      } else {
        std::int64_t rows = 0;
        std::uint64_t checksum = 0;
        auto loop = target.Attach();
        const RunUsage before = RunUsage::Now();
        readB.push_back(loop->Read(select, rows, checksum));
        readCpuB.push_back((RunUsage::Now() - before).cpu);
        Expect(rows, readRecords, "B read");
      }
    };
    for (int round = 1; round <= readRounds; ++round) {
      const bool bFirst = options.alternate ? (round % 2 == 0) != options.bFirst : options.bFirst;
      readOne(!bFirst);
      readOne(bFirst);
      PrintRound("read", round, readRecords, readA.back(), readB.back());
    }

    std::printf("\nMedians over %d write and %d read rounds:\n", options.rounds, readRounds);
    PrintSummary("write", records, writeA, writeB, cpuA, cpuB);
    PrintSummary("read", readRecords, readA, readB, readCpuA, readCpuB);
    std::fflush(stdout);

    if (options.memory) {
      std::printf(
          "\nResident size of reads through the worker (peak during each read; the table is filled "
          "server-side between them):\n");
      std::fflush(stdout);
      worker->ResetTables(options.devices);
      const bool resettable = ResetPeakResidentSize();
      std::int64_t present = 0;
      long peaks[2] = {0, 0};
      const std::int32_t sizes[2] = {options.memorySmall, options.memoryLarge};
      for (int i = 0; i < 2; ++i) {
        target.Attach()->Execute(FillStatement(present, sizes[i] - present, options.devices));
        present = sizes[i];
        Expect(target.Count("DEVICE_DATA"), present, "rows after the fill");
        const long before = StatusKilobytes("VmRSS");
        if (resettable)
          ResetPeakResidentSize();
        std::int32_t processed = 0;
        const double seconds = worker->Read(processed);
        Expect(processed, present, "A read");
        peaks[i] = StatusKilobytes(resettable ? "VmHWM" : "VmRSS");
        std::printf(
            "  read %7d records: %s %7.1f MB (VmRSS %7.1f MB before it: %+.1f MB during the read; %.0f "
            "rec/s)\n",
            processed, resettable ? "VmHWM" : "VmRSS", Megabytes(peaks[i]), Megabytes(before),
            Megabytes(peaks[i] - before), processed / seconds);
        std::fflush(stdout);
      }
      const double difference = Megabytes(peaks[1] - peaks[0]);
      std::printf("  difference: %.1f MB (budget 20 MB: %s)%s\n", difference,
                  difference <= 20 ? "within" : "over",
                  resettable ? "" : " [VmRSS after each read: the peak could not be reset]");
    }
  }

  // Whatever the worker logged beyond the log's own records.
  std::ifstream log(logPath);
  std::string line;
  while (std::getline(log, line)) {
    if (line.find("CRITICAL") != std::string::npos || line.find("ERROR") != std::string::npos) {
      if (logClean)
        std::printf("\nThe log holds failures:\n");
      logClean = false;
      std::printf("  %s\n", line.c_str());
    }
  }
  GetLogManager().Init(logPath, false, 1048576, false, false);
  return logClean ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::optional<Options> options = native_bench::ParseOptions(argc, argv);
  if (!options) {
    native_bench::PrintUsage(stderr);
    return 2;
  }
  try {
    return Run(*options);
  } catch (const KcException& failure) {
    std::fprintf(stderr, "bench-native: %s\n", failure.GetMessageText().c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench-native: %s\n", failure.what());
  }
  return 1;
}
