// tarvoque-bench end to end: the built program run in a fresh folder.
#include "BenchmarkDatabaseFixture.h"
#include "CommandOutcome.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "WorkerRun.h"
#include "backends/BenchmarkBackends.h"
#include "cli/BenchOptions.h"
#include "cli/BenchRunner.h"
#include "engine/CommaText.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Outcome = CommandOutcome;

Outcome RunBench(const std::string& folder, const std::string& arguments, const std::string& environment = "")
{
  // Braced, so that redirections among the arguments leave standard error
  // on the pipe.
  return RunCommand("cd '" + folder + "' && { " + environment + " '" TARVOQUE_BENCH_PROGRAM "' " + arguments +
                    "; } 2>&1");
}

std::string ReadFile(const std::string& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::int32_t CountRecords(const std::string& database)
{
  return worker_run::QueryLong(database, "SELECT COUNT(*) FROM DEVICE_DATA");
}

}  // namespace

TEST(BenchCli, RunsOnAFreshFolderAndTheDatabaseHoldsWhatItReports)
{
  TempFolder folder("tarvoque-cli");
  const Outcome outcome =
      RunBench(folder.Path(), "--devices 300 --records 2000 --commit 250 --json run.json --csv run.csv");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  // 2000 requested over 300 devices: six whole passes.
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), 1800);

  const std::string json = ReadFile(folder.File("run.json"));
  for (const char* piece : {"\"program\": \"tarvoque-bench\"", "\"version\": \"1.0.0.1\"",
                            "\"path\": \"native\"", "\"operation\": \"write\"", "\"operation\": \"read\"",
                            "\"records\": 1800", "\"commit_interval\": 250", "\"protocol\": \"embedded\"",
                            "\"forced_writes\": true", "\"samples\": ["})
    EXPECT_NE(json.find(piece), std::string::npos) << piece << "\n" << json;
  EXPECT_EQ(json.find("quartzelk"), std::string::npos);
  EXPECT_EQ(ReadFile(folder.File("run.csv")).rfind("path,operation,devices,records,", 0), 0u);
  EXPECT_NE(outcome.output.find("native write"), std::string::npos) << outcome.output;

  // A second run on the same database starts from fresh tables.
  const Outcome again = RunBench(folder.Path(), "--devices 10 --records 10 --no-read");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), 10);
  EXPECT_EQ(again.output.find("native read"), std::string::npos);
}

TEST(BenchCli, AllThreePathsRunOnTheSameDatabase)
{
  TempFolder folder("tarvoque-cli");
  const Outcome outcome =
      RunBench(folder.Path(), "--path native,ado,oledb --devices 100 --records 1000 --json run.json");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  // Each path recreated the tables after the one before it.
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), 1000);
  const std::string json = ReadFile(folder.File("run.json"));
  for (const char* path : {"native", "ado", "oledb"})
    for (const char* operation : {"write", "read"})
      EXPECT_NE(json.find(std::string("\"path\": \"") + path + "\", \"operation\": \"" + operation +
                          "\", \"devices\": 100, \"records\": 1000"),
                std::string::npos)
          << path << " " << operation << "\n"
          << json;
  EXPECT_NE(outcome.output.find("oledb  read"), std::string::npos) << outcome.output;

  // A data source of its own, without a password: the password is added from the setting.
  const Outcome given = RunBench(folder.Path(),
                                 "--path ado --devices 10 --records 10 --no-read --data-source "
                                 "'Provider=Tarvoque.Firebird;Data Source=other.fdb'");
  ASSERT_EQ(given.status, 0) << given.output;
  EXPECT_EQ(CountRecords(folder.File("other.fdb")), 10);
}

TEST(BenchCli, FailuresAndUsageErrors)
{
  TempFolder folder("tarvoque-cli");
  const Outcome missing = RunBench(folder.Path(), "--database no/such/folder/x.fdb");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("no/such/folder"), std::string::npos) << missing.output;
  EXPECT_NE(missing.output.find("does not exist"), std::string::npos) << missing.output;
  EXPECT_NE(missing.output.find("tarvoque-bench.log"), std::string::npos) << missing.output;

  // A server that refuses: the client's two-line message on one line.
  const Outcome refused = RunBench(folder.Path(), "--database localhost/3059:/tmp/none.fdb");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("Failed to establish a connection"), std::string::npos) << refused.output;
  EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;

  struct Case {
    const char* arguments;
    const char* says;
  };
  const Case usage[] = {
      {"--records 0", "--records takes a whole number"},
      {"--commit 100001", "--commit takes a whole number"},
      {"--devices x", "--devices takes a whole number"},
      {"--path sqlite", "unknown access path"},
      {"--password secret", "not taken on the command line"},
      {"--path ado --data-source 'Provider=Tarvoque.Firebird;Password=secret'",
       "not taken on the command line"},
      {"--frobnicate", "unknown argument"},
      {"--database", "needs a value"},
      {"--clients 0", "--clients takes whole numbers from 1 to 64"},
      {"--clients 2,65", "--clients takes whole numbers from 1 to 64"},
      {"--clients 1,,2", "--clients takes whole numbers from 1 to 64"},
      {"--devices 3 --clients 4", "--clients 4 needs at least as many devices"},
      {"--devices 10 --records 9", "--records 9 is less than one pass over the 10 devices"},
      {"--statement cached", "--statement takes per-record or prepared"},
      {"--duration 0", "--duration takes a whole number"},
      {"--repeat 101", "--repeat takes a whole number"},
      {"--repeat 2 --keep-tables", "--repeat runs on fresh tables"},
      {"--page-size 5000", "--page-size takes 4096, 8192, 16384 or 32768"},
      {"--page-size 65536", "--page-size takes a whole number"},
      {"--forced-writes maybe", "--forced-writes takes on or off"},
      {"--buffers 10", "--buffers takes a whole number"},
  };
  for (const Case& c : usage) {
    const Outcome outcome = RunBench(folder.Path(), c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("usage: tarvoque-bench"), std::string::npos) << c.arguments;
    EXPECT_EQ(outcome.output.find("secret"), std::string::npos) << c.arguments;
  }
}

// The numbers that follow each occurrence of the key in the text.
std::vector<std::int64_t> NumbersAfter(const std::string& text, const std::string& key)
{
  std::vector<std::int64_t> numbers;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    numbers.push_back(std::stoll(text.substr(at + key.size())));
  return numbers;
}

// The program started in folder with its progress on a pipe and the given
// extra environment (NAME=value); its standard output goes to /dev/null.
struct Started {
  pid_t pid = -1;
  int progress = -1;
};

Started StartBench(const std::string& folder, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {})
{
  int progress[2];
  if (::pipe(progress) != 0)
    return {};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0)
      ::_exit(99);
    for (const std::string& assignment : environment) ::putenv(const_cast<char*>(assignment.c_str()));
    std::freopen("/dev/null", "w", stdout);
    ::dup2(progress[1], STDERR_FILENO);
    ::close(progress[0]);
    std::vector<char*> argv{const_cast<char*>("tarvoque-bench")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(TARVOQUE_BENCH_PROGRAM, argv.data());
    ::_exit(98);
  }
  ::close(progress[1]);
  return {child, progress[0]};
}

// Reads the progress until it shows text; what was read so far.
std::string ReadUntil(int descriptor, const std::string& text)
{
  std::string seen;
  char buffer[512];
  ssize_t got;
  while (seen.find(text) == std::string::npos && (got = ::read(descriptor, buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<std::size_t>(got));
  return seen;
}

// Reads the rest of the progress, then waits for the end; the wait status.
int Finish(const Started& started, std::string& output)
{
  char buffer[512];
  ssize_t got;
  while ((got = ::read(started.progress, buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(got));
  ::close(started.progress);
  int status = 0;
  ::waitpid(started.pid, &status, 0);
  return status;
}

TEST(BenchCli, AnInterruptTerminateOrHangUpStopsTheRunAndReportsWhatWasWritten)
{
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    TempFolder folder("tarvoque-cli");
    const std::string json = folder.File("run.json");
    const Started bench =
        StartBench(folder.Path(), {"--records", "2000000", "--progress", "1", "--json", json});
    ASSERT_GT(bench.pid, 0);
    // Signalled once the write run has shown progress with records in it.
    std::string output = ReadUntil(bench.progress, "write native");
    ASSERT_NE(output.find("write native"), std::string::npos) << output;
    ::kill(bench.pid, signalNumber);
    const int status = Finish(bench, output);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber) << output;

    const std::string report = ReadFile(json);
    EXPECT_NE(report.find("\"stopped\": true"), std::string::npos) << report;
    // The run reports exactly the records it committed.
    const std::size_t at = report.find("\"records\": ");
    ASSERT_NE(at, std::string::npos);
    const std::int32_t reported = std::stoi(report.substr(at + 11));
    EXPECT_GT(reported, 0);
    EXPECT_LT(reported, 2000000);
    EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), reported);
    // No read follows a stopped write.
    EXPECT_EQ(report.find("\"operation\": \"read\""), std::string::npos);
  }
}

TEST(BenchCli, ASignalStopsEveryClientAndTheReportAddsUpTheirCommittedRecords)
{
  TempFolder folder("tarvoque-cli");
  const std::string json = folder.File("run.json");
  const Started bench = StartBench(folder.Path(), {"--records", "2000000", "--progress", "1", "--json", json,
                                                   "--clients", "4", "--statement", "prepared"});
  ASSERT_GT(bench.pid, 0);
  std::string output = ReadUntil(bench.progress, "write native");
  ASSERT_NE(output.find("write native"), std::string::npos) << output;
  ::kill(bench.pid, SIGTERM);
  const int status = Finish(bench, output);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << output;
  const std::string report = ReadFile(json);
  EXPECT_NE(report.find("\"stopped\": true"), std::string::npos) << report;
  EXPECT_NE(report.find("\"clients\": 4"), std::string::npos);
  // The run's records, then each client's own: together the run's, and
  // what the database kept.
  const std::vector<std::int64_t> records =
      NumbersAfter(report.substr(0, report.find("\"samples\"")), "\"records\": ");
  ASSERT_EQ(records.size(), 5u) << report;
  EXPECT_GT(records[0], 0);
  EXPECT_EQ(records[1] + records[2] + records[3] + records[4], records[0]);
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), records[0]);
}

TEST(BenchCli, AClientListWithRepetitionsReportsEveryRunAndTheScaling)
{
  TempFolder folder("tarvoque-cli");
  const Outcome outcome = RunBench(folder.Path(),
                                   "--devices 40 --records 400 --commit 30 --clients 1,4 --repeat 2 "
                                   "--statement prepared --json run.json --csv run.csv");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), 400);
  const std::string json = ReadFile(folder.File("run.json"));
  // Two counts, two repetitions, a write and a read each.
  EXPECT_EQ(NumbersAfter(json, "\"repetition\": ").size(), 8u) << json;
  for (std::int64_t records : NumbersAfter(json, "\"average_rate\": ")) EXPECT_GT(records, 0);
  EXPECT_EQ(NumbersAfter(json, "\"client\": ").size(), 2u * 1 + 2u * 1 + 2u * 4 + 2u * 4) << json;
  // Every write run has its latency, with one insert timed per record.
  const std::vector<std::int64_t> counts = NumbersAfter(json, "\"execute\": {\"count\": ");
  ASSERT_EQ(counts.size(), 4u) << json;
  for (std::int64_t count : counts) EXPECT_EQ(count, 400);
  EXPECT_NE(json.find("\"statement\": \"prepared\""), std::string::npos);
  EXPECT_NE(ReadFile(folder.File("run.csv")).find(",sample_rate,clients,statement,repetition,"),
            std::string::npos);
  // The summary: the scaling of the two counts and the latency of each write.
  EXPECT_NE(outcome.output.find("x 1 client"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find("native write  prepared           4     2"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("latency in microseconds"), std::string::npos) << outcome.output;
}

TEST(BenchCli, ATimedRunWritesWholePassesAndTheDatabaseOptionsAreApplied)
{
  TempFolder folder("tarvoque-cli");
  const Outcome outcome = RunBench(folder.Path(),
                                   "--devices 50 --duration 1 --no-read --page-size 8192 "
                                   "--forced-writes off --buffers 300 --json run.json");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  const std::int32_t stored = CountRecords(folder.File("tarvoque-bench.fdb"));
  EXPECT_GT(stored, 0);
  EXPECT_EQ(stored % 50, 0) << stored;
  const std::string json = ReadFile(folder.File("run.json"));
  for (const char* piece : {"\"page_size\": 8192", "\"buffers\": 300", "\"forced_writes\": false"})
    EXPECT_NE(json.find(piece), std::string::npos) << piece << "\n" << json;
  EXPECT_NE(outcome.output.find("database page size 8192 bytes, page cache 300 pages, forced writes off"),
            std::string::npos)
      << outcome.output;
}

// A signal while the runner connects, makes the tables or writes the devices
// (the flag is up before RunPath starts): no write begins, and no run of 0
// records at 0 records/s is reported as if it had been measured.
TEST(BenchRunner, AStopBeforeTheWriteBeginsReportsNoRun)
{
  const BenchmarkDatabaseFixture database;
  HcBenchOptions options;
  options.devices = 10;
  options.records = 100;
  const std::atomic<bool> stop{true};
  HcBenchRunner runner(options, MakeBenchmarkDatabase, nullptr);
  runner.SetStopFlag(&stop);
  ASSERT_TRUE(runner.RunPath({0, database.ConnectionString(), database.Path()})) << runner.Error();
  EXPECT_TRUE(runner.Stopped());
  EXPECT_TRUE(runner.Runs().empty());
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM DEVICE_DATA"), 0);
}

TEST(BenchCli, ASecondSignalEndsAtOnceAndLeavesNoClientConfigurationBehind)
{
  TempFolder folder("tarvoque-cli");
  const std::string runtime = folder.File("runtime");
  std::filesystem::create_directory(runtime);
  std::filesystem::create_directory(folder.File("tmp"));
  const Started bench = StartBench(folder.Path(), {"--records", "2000000", "--progress", "1"},
                                   {"XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + folder.File("tmp")});
  ASSERT_GT(bench.pid, 0);
  std::string output = ReadUntil(bench.progress, "write native");
  ASSERT_NE(output.find("write native"), std::string::npos) << output;
  // Two different signals, so that the second is not merged into the first.
  ::kill(bench.pid, SIGHUP);
  ::kill(bench.pid, SIGTERM);
  const int status = Finish(bench, output);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_TRUE(WEXITSTATUS(status) == 128 + SIGHUP || WEXITSTATUS(status) == 128 + SIGTERM)
      << WEXITSTATUS(status);
  EXPECT_NE(output.find("tarvoque-bench: interrupted"), std::string::npos) << output;

  // The configuration lives in the user's runtime folder, whole; nothing in TMPDIR.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(runtime + "/tarvoque/firebird-client"))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"databases.conf", "fbtrace.conf", "firebird.conf", "plugins.conf"}));
  EXPECT_NE(
      ReadFile(runtime + "/tarvoque/firebird-client/firebird.conf").find("Providers = Remote, Engine12"),
      std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("tmp")));
}

TEST(BenchCli, AFailureNamesTheLogOnlyWhenTheLogCouldBeWritten)
{
  TempFolder folder("tarvoque-cli");
  std::filesystem::create_directory(folder.File("bin"));
  const std::string program = folder.File("bin/tarvoque-bench");
  std::filesystem::copy_file(TARVOQUE_BENCH_PROGRAM, program);
  const auto run = [&] {
    Outcome outcome;
    const std::string command =
        "cd '" + folder.Path() + "' && '" + program + "' --database no/such/x.fdb 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t read;
    while (pipe != nullptr && (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      outcome.output.append(buffer, read);
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  };
  const std::string log = folder.File("bin/tarvoque-bench.log");
  const Outcome written = run();
  EXPECT_EQ(written.status, 1);
  EXPECT_NE(written.output.find("(details in " + log + ")"), std::string::npos) << written.output;

  // A folder in the log's place: no record can be written, even by root.
  std::filesystem::remove(log);
  std::filesystem::create_directory(log);
  const Outcome unwritten = run();
  EXPECT_EQ(unwritten.status, 1);
  EXPECT_EQ(unwritten.output.find("details in"), std::string::npos) << unwritten.output;
  EXPECT_NE(unwritten.output.find("(no log could be written to " + log + ")"), std::string::npos)
      << unwritten.output;
}

TEST(BenchCli, KeptTablesKeepTheirDevicesAndTheReportCountsWhatWasStored)
{
  TempFolder folder("tarvoque-cli");
  const std::string database = folder.File("tarvoque-bench.fdb");
  ASSERT_EQ(RunBench(folder.Path(), "--devices 5 --records 10 --no-read").status, 0);

  // Another device list over kept tables is refused before anything is
  // written: its records would refer to devices that are not there.
  const Outcome other =
      RunBench(folder.Path(), "--devices 8 --records 16 --keep-tables --no-read --json other.json");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(
      other.output.find("--keep-tables: " + database + " holds 5 devices (SN00000 to SN00004), not the 8"),
      std::string::npos)
      << other.output;
  EXPECT_EQ(CountRecords(database), 10);

  // The same list is used as stored: no device is written again, so no
  // unique-key failure, and the report says what was added.
  const std::string log = std::filesystem::path(TARVOQUE_BENCH_PROGRAM).parent_path() / "tarvoque-bench.log";
  const Outcome same = RunBench(folder.Path(), "--devices 5 --records 10 --keep-tables --json same.json");
  ASSERT_EQ(same.status, 0) << same.output;
  EXPECT_EQ(CountRecords(database), 20);
  const std::string report = ReadFile(folder.File("same.json"));
  for (const char* piece : {"\"operation\": \"write\", \"devices\": 5, \"records\": 10, \"failed\": 0",
                            "\"operation\": \"read\", \"devices\": 5, \"records\": 20, \"failed\": 0"})
    EXPECT_NE(report.find(piece), std::string::npos) << piece << "\n" << report;
  EXPECT_EQ(ReadFile(log).find("violation of PRIMARY or UNIQUE KEY constraint \"INTEG_"), std::string::npos);
}

TEST(BenchCli, AHalfSchemaIsRepaired)
{
  // DEVICE_LIST alone, as a drop or create that stopped half way leaves it.
  for (const char* sql : {"CREATE_TABLES_I", "CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32))"}) {
    BenchmarkDatabaseFixture database;
    {
      auto direct = database.Open();
      const std::string text = LoadStatement(sql);
      direct->ExecuteSql(text.empty() ? std::string(sql) : text);
    }
    const Outcome outcome =
        RunBench(database.Folder().Path(), "--database bench.fdb --devices 5 --records 10");
    EXPECT_EQ(outcome.status, 0) << sql << "\n" << outcome.output;
    EXPECT_EQ(CountRecords(database.Path()), 10) << sql;
  }
}

TEST(BenchCli, EveryOutputIsWrittenOrTheRunFails)
{
  TempFolder folder("tarvoque-cli");
  const std::string database = folder.File("tarvoque-bench.fdb");
  struct Case {
    const char* arguments;
    int status;
    const char* says;
    bool measures;  // whether the benchmark ran before the failure
  };
  const Case cases[] = {
      {"--csv ''", 2, "--csv needs a file name", false},
      {"--json ''", 2, "--json needs a file name", false},
      {"--graph ''", 2, "--graph takes a file name ending in .svg, .png or .pdf", false},
      {"--json no/such/run.json", 1, "cannot write no/such/run.json: the folder no/such does not exist",
       false},
      {"--graph no/such/run.svg", 1, "cannot write no/such/run.svg: the folder no/such does not exist",
       false},
      {"--csv .", 1, "cannot write .: it is a folder", false},
      {"--json /dev/full", 1, "cannot write /dev/full: No space left on device", true},
      {"--csv /dev/full", 1, "cannot write /dev/full: No space left on device", true},
      {"> /dev/full", 1, "cannot write the summary to standard output", true},
      {">&-", 1, "cannot write the summary to standard output", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(database);
    const Outcome outcome =
        RunBench(folder.Path(), std::string("--devices 5 --records 10 --no-read ") + c.arguments);
    EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.arguments << "\n" << outcome.output;
    EXPECT_EQ(std::filesystem::exists(database), c.measures) << c.arguments;
  }
}

TEST(BenchCli, AGraphOnAFullDiskIsAFailure)
{
  TempFolder folder("tarvoque-cli");
  SmallDisk small(folder.File("disk"), "16k");
  if (!small.Mounted())
    GTEST_SKIP() << small.Why();
  const std::string& disk = small.Path();
  {
    // Fill the disk, so that no file written there gets a byte.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 16 && filler; ++i) filler << block;
  }
  for (const char* name : {"graph.svg", "graph.png", "run.json"}) {
    const std::string file = disk + "/" + name;
    const std::string option = std::string(name).ends_with(".json") ? "--json " : "--graph ";
    const Outcome outcome = RunBench(folder.Path(), "--devices 5 --records 10 --no-read " + option + file);
    EXPECT_EQ(outcome.status, 1) << name << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("cannot write " + file + ": No space left on device"), std::string::npos)
        << outcome.output;
  }
}

// The manual page is written apart from the usage text; every option the
// program takes must be in its synopsis and its list of options (so at
// least twice), in the page's own spelling of the dashes.
TEST(BenchManual, DescribesEveryOptionOfTheUsage)
{
  const std::string manual = ReadFile(TARVOQUE_BENCH_MANUAL);
  ASSERT_FALSE(manual.empty());
  const std::string usage = BenchUsage;
  const std::regex option("--[a-z][a-z-]*");
  const std::set<std::string> options(std::sregex_token_iterator(usage.begin(), usage.end(), option),
                                      std::sregex_token_iterator());
  ASSERT_GT(options.size(), 10u);
  for (const std::string& name : options) {
    std::string spelled;
    for (const char c : name) spelled += c == '-' ? std::string("\\-") : std::string(1, c);
    // Whole words only: "--no-read" is not "--no".
    std::size_t count = 0;
    for (std::size_t at = manual.find(spelled); at != std::string::npos; at = manual.find(spelled, at + 1))
      if (at + spelled.size() < manual.size() && std::strchr(" \n", manual[at + spelled.size()]) != nullptr)
        ++count;
    EXPECT_GE(count, 2u) << name;
  }
}

TEST(BenchOptions, Defaults)
{
  const HcBenchParse parse = ParseBenchOptions({});
  ASSERT_TRUE(parse.error.empty());
  EXPECT_EQ(parse.options.paths, std::vector<std::int32_t>{0});
  EXPECT_EQ(parse.options.database, "tarvoque-bench.fdb");
  EXPECT_EQ(parse.options.devices, 1000);
  EXPECT_EQ(parse.options.records, 100000);
  EXPECT_EQ(parse.options.commitInterval, 1000);
  EXPECT_TRUE(parse.options.read);
  EXPECT_FALSE(parse.options.keepTables);
  EXPECT_EQ(parse.options.progressSeconds, 5u);
}

TEST(BenchCli, VersionAndHelpSayWhatTheProgramIsAndWhereItsFilesAre)
{
  TempFolder folder("tarvoque-cli");
  const Outcome version = RunBench(folder.Path(), "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("tarvoque-bench 1.0.0.1\nFirebird client library libfbclient.so.2: ", 0), 0u)
      << version.output;
  EXPECT_NE(version.output.find("Firebird 3"), std::string::npos) << version.output;
  // Without the client library the version is told all the same.
  const Outcome withoutClient =
      RunBench(folder.Path(), "--version", "TARVOQUE_FBCLIENT=/nonexistent/libfbclient.so");
  EXPECT_EQ(withoutClient.status, 0);
  EXPECT_EQ(withoutClient.output.rfind("tarvoque-bench 1.0.0.1\nFirebird client library: not loaded (", 0),
            0u)
      << withoutClient.output;

  // A build tree: settings in ../Config, the log beside the program.
  const std::string program = TARVOQUE_BENCH_PROGRAM;
  const std::string bin = program.substr(0, program.rfind('/'));
  const std::string config = bin.substr(0, bin.rfind('/')) + "/Config/";
  const Outcome help = RunBench(folder.Path(), "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: tarvoque-bench", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("  settings  " + config + " (Credentials.xml)\n"), std::string::npos)
      << help.output;
  EXPECT_NE(help.output.find("  log       " + bin + "/tarvoque-bench.log\n"), std::string::npos)
      << help.output;
  // Started through the dynamic loader, whose file the kernel then runs, the
  // program still knows where it lies (not beside the system's libraries).
  const char* const loader = "/lib64/ld-linux-x86-64.so.2";
  if (::access(loader, X_OK) == 0) {
    const Outcome loaded =
        RunCommand("cd '" + folder.Path() + "' && " + loader + " '" + program + "' --help 2>&1");
    EXPECT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("  settings  " + config + " (Credentials.xml)\n"), std::string::npos)
        << loaded.output;
    EXPECT_NE(loaded.output.find("  log       " + bin + "/tarvoque-bench.log\n"), std::string::npos)
        << loaded.output;
  }
  // Neither asks for anything to be written.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The embedded engine's lock folder is shared with the server and closed to
// users outside the group firebird; such a user is told what to do.
TEST(BenchCli, AUserOutsideTheGroupFirebirdIsToldWhatToDo)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root, to run the program as the user nobody";
  TempFolder folder("tarvoque-outsider");
  // Made first as root if missing, so that nobody never makes it.
  ASSERT_EQ(RunBench(folder.Path(), "--devices 1 --records 1 --no-read").status, 0);
  struct stat lockFolder {};
  ASSERT_EQ(::stat("/tmp/firebird", &lockFolder), 0);
  if ((lockFolder.st_mode & S_IWOTH) != 0)
    GTEST_SKIP() << "/tmp/firebird is open to every user on this machine";
  const struct passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr)
    GTEST_SKIP() << "there is no user nobody here";
  if (const struct group* firebird = ::getgrnam("firebird")) {
    bool member = firebird->gr_gid == nobody->pw_gid;
    for (char** name = firebird->gr_mem; *name != nullptr; ++name)
      member = member || std::string(*name) == "nobody";
    if (member)
      GTEST_SKIP() << "the user nobody is in the group firebird here";
  }

  // A copy every user can run; without a leak scan, whose suppressions may
  // lie where nobody cannot read.
  const std::string program = folder.File("tarvoque-bench");
  std::filesystem::copy_file(TARVOQUE_BENCH_PROGRAM, program);
  const Outcome outsider = RunCommand(
      "cd '" + folder.Path() + "' && ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=0 " +
      "runuser -u nobody -- '" + program + "' --database outsider.fdb --devices 1 --records 1 2>&1");
  const std::string& output = outsider.output;
  EXPECT_EQ(outsider.status, 1) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_NE(output.find("cannot create the database " + folder.File("outsider.fdb") + ": "),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Permission denied /tmp/firebird/: add the user to the group firebird (and log in "
                        "again), or use a server name (localhost:/path) (details in "),
            std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(folder.File("outsider.fdb")));
}
