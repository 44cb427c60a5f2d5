// tarvoque-bench end to end: the built program run in a fresh folder.
#include "BenchmarkDatabaseFixture.h"
#include "SmallDisk.h"
#include "TempFolder.h"
#include "cli/BenchOptions.h"
#include "engine/CommaText.h"
#include "engine/DatabaseLogic.h"
#include "engine/Statements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Standard error (and standard output unless the arguments redirect it).
Outcome RunBench(const std::string& folder, const std::string& arguments, const std::string& environment = "")
{
  const std::string command =
      "cd '" + folder + "' && { " + environment + " '" TARVOQUE_BENCH_PROGRAM "' " + arguments + "; } 2>&1";
  Outcome outcome;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return outcome;
  char buffer[4096];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    outcome.output.append(buffer, read);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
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
  KcInterbaseDatabase check(platform::GetCurrentThreadId(),
                            KcCommaText::Join({"database_name=" + database, "user_name=SYSDBA", "password=quartzelk"}));
  check.Connect();
  check.BeginTransaction();
  check.OpenSql("SELECT COUNT(*) FROM DEVICE_DATA");
  std::int32_t count = -1;
  check.First();
  check.GetLong(count, 0);
  check.Commit();
  return count;
}

}  // namespace

TEST(BenchCli, RunsOnAFreshFolderAndTheDatabaseHoldsWhatItReports)
{
  TempFolder folder("tarvoque-cli");
  const Outcome outcome = RunBench(folder.Path(), "--devices 300 --records 2000 --commit 250 --json run.json --csv run.csv");
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  // 2000 requested over 300 devices: six whole passes.
  EXPECT_EQ(CountRecords(folder.File("tarvoque-bench.fdb")), 1800);

  const std::string json = ReadFile(folder.File("run.json"));
  for (const char* piece : {"\"program\": \"tarvoque-bench\"", "\"version\": \"1.0.0.1\"", "\"path\": \"native\"",
                            "\"operation\": \"write\"", "\"operation\": \"read\"", "\"records\": 1800",
                            "\"commit_interval\": 250", "\"protocol\": \"embedded\"", "\"forced_writes\": true",
                            "\"samples\": ["})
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
          << path << " " << operation << "\n" << json;
  EXPECT_NE(outcome.output.find("oledb  read"), std::string::npos) << outcome.output;

  // A data source of its own, without a password: the password is added from the setting.
  const Outcome given = RunBench(folder.Path(), "--path ado --devices 10 --records 10 --no-read --data-source "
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
      {"--path ado --data-source 'Provider=Tarvoque.Firebird;Password=secret'", "not taken on the command line"},
      {"--frobnicate", "unknown argument"},
      {"--database", "needs a value"},
  };
  for (const Case& c : usage) {
    const Outcome outcome = RunBench(folder.Path(), c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("usage: tarvoque-bench"), std::string::npos) << c.arguments;
    EXPECT_EQ(outcome.output.find("secret"), std::string::npos) << c.arguments;
  }
}

TEST(BenchCli, AnInterruptStopsTheRunAndReportsWhatWasWritten)
{
  TempFolder folder("tarvoque-cli");
  const std::string json = folder.File("run.json");
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(folder.Path().c_str()) != 0)
      ::_exit(99);
    std::freopen("/dev/null", "w", stdout);
    ::dup2(progress[1], STDERR_FILENO);
    ::close(progress[0]);
    ::execl(TARVOQUE_BENCH_PROGRAM, "tarvoque-bench", "--records", "2000000", "--progress", "1", "--json",
            json.c_str(), static_cast<char*>(nullptr));
    ::_exit(98);
  }
  ::close(progress[1]);
  // Interrupt once the write run has shown progress with records in it.
  std::string seen;
  char buffer[512];
  ssize_t got;
  while (seen.find("write native") == std::string::npos && (got = ::read(progress[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<std::size_t>(got));
  ASSERT_NE(seen.find("write native"), std::string::npos) << seen;
  ::kill(child, SIGINT);
  while (::read(progress[0], buffer, sizeof buffer) > 0) {
  }
  ::close(progress[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);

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

TEST(BenchCli, KeptTablesKeepTheirDevicesAndTheReportCountsWhatWasStored)
{
  TempFolder folder("tarvoque-cli");
  const std::string database = folder.File("tarvoque-bench.fdb");
  ASSERT_EQ(RunBench(folder.Path(), "--devices 5 --records 10 --no-read").status, 0);

  // Another device list over kept tables is refused before anything is
  // written: its records would refer to devices that are not there.
  const Outcome other = RunBench(folder.Path(), "--devices 8 --records 16 --keep-tables --no-read --json other.json");
  EXPECT_EQ(other.status, 1) << other.output;
  EXPECT_NE(other.output.find("--keep-tables: " + database + " holds 5 devices (SN00000 to SN00004), not the 8"),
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
    const Outcome outcome = RunBench(database.Folder().Path(), "--database bench.fdb --devices 5 --records 10");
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
      {"--graph ''", 2, "--graph takes a file name ending in .svg or .png", false},
      {"--json no/such/run.json", 1, "cannot write no/such/run.json: the folder no/such does not exist", false},
      {"--graph no/such/run.svg", 1, "cannot write no/such/run.svg: the folder no/such does not exist", false},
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
    for (int i = 0; i < 16 && filler; ++i)
      filler << block;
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
  EXPECT_EQ(parse.options.seed, HcDatabaseLogic::DefaultSeed);
  EXPECT_EQ(ParseBenchOptions({"--seed", "7"}).options.seed, 7u);
  for (const char* refused : {"0", "2147483647", "x"})
    EXPECT_NE(ParseBenchOptions({"--seed", refused}).error.find("--seed takes a whole number from 1"),
              std::string::npos)
        << refused;
}
