// tarvoque-bench opens exactly the database file it is given, on every path,
// whatever characters its name holds, and refuses a name it cannot carry.
#include "TempFolder.h"
#include "WorkerRun.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "platform/ThreadIds.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error
};

// Runs the program in folder with the arguments as they are: no shell
// stands between, so names reach it unquoted.
Outcome RunBench(const std::string& folder, const std::vector<std::string>& arguments)
{
  Outcome outcome;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0)
    return outcome;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[0]);
    if (::chdir(folder.c_str()) != 0)
      ::_exit(99);
    std::vector<char*> argv{const_cast<char*>("tarvoque-bench")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(TARVOQUE_BENCH_PROGRAM, argv.data());
    ::_exit(98);
  }
  ::close(pipeEnds[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    outcome.status = WEXITSTATUS(status);
  return outcome;
}

// The client library converts file names from the locale's character set;
// the program runs in a UTF-8 one (Qt sees to it), and so must the check.
const bool Utf8Locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;

std::int32_t CountRecords(const std::string& database)
try {
  return worker_run::QueryLong(database, "SELECT COUNT(*) FROM DEVICE_DATA");
} catch (const KcException& failure) {
  ADD_FAILURE() << database << ": " << failure.GetMessageText();
  return -1;
}

std::set<std::string> FilesIn(const std::string& folder)
{
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The names an unquoted string would have turned into other files, items or
// providers; the decoys are what they used to open.
const std::vector<std::string> Decoys = {"xy.fdb", "b", "a"};

}  // namespace

TEST(BenchDatabaseName, EveryPathOpensExactlyTheFileNamed)
{
  ASSERT_TRUE(Utf8Locale);
  const std::vector<std::string> names = {"x=y.fdb",
                                          "b;Provider=Nope.fdb",
                                          "a,user_name=NOBODY.fdb",
                                          "say \"hi\", it's.fdb",
                                          " blank  inside.fdb",
                                          "a;'b\";c==d.fdb",
                                          "caf\xc3\xa9 \xe2\x82\xac.fdb",
                                          "tab at the end.fdb\t"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TempFolder folder("tarvoque-names");
    for (const std::string& decoy : Decoys) std::filesystem::create_directory(folder.File(decoy));
    const std::set<std::string> before = FilesIn(folder.Path());
    // Each path writes its own count, read back from the file named: so each
    // one wrote into that file, not into another one.
    const std::pair<const char*, int> runs[] = {{"native", 3}, {"ado", 6}, {"oledb", 9}};
    for (const auto& [path, records] : runs) {
      const Outcome outcome = RunBench(folder.Path(), {"--path", path, "--database", name, "--devices", "3",
                                                       "--records", std::to_string(records), "--no-read"});
      ASSERT_EQ(outcome.status, 0) << path << "\n" << outcome.output;
      EXPECT_EQ(CountRecords(folder.File(name)), records) << path;
    }
    std::set<std::string> expected = before;
    expected.insert(name);
    EXPECT_EQ(FilesIn(folder.Path()), expected);
  }
}

TEST(BenchDatabaseName, AllPathsInOneRunShareTheFileNamed)
{
  TempFolder folder("tarvoque-names");
  const std::string name = "x=y;Provider=Nope,user_name=NOBODY 'q\".fdb";
  const Outcome outcome = RunBench(
      folder.Path(), {"--path", "native,ado,oledb", "--database", name, "--devices", "4", "--records", "8"});
  ASSERT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_EQ(CountRecords(folder.File(name)), 8);
  EXPECT_EQ(FilesIn(folder.Path()), std::set<std::string>{name});
  for (const char* line : {"native read", "ado    read", "oledb  read"})
    EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\n" << outcome.output;

  // A data source given quoted is read by the same rules.
  const std::string given = "it's a;b=c.fdb";
  const Outcome quoted =
      RunBench(folder.Path(), {"--path", "ado,oledb", "--data-source",
                               "Provider=Tarvoque.Firebird; Data Source = \"" + given + "\" ", "--devices",
                               "2", "--records", "4", "--no-read"});
  ASSERT_EQ(quoted.status, 0) << quoted.output;
  EXPECT_EQ(CountRecords(folder.File(given)), 4);
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{name, given}));
}

TEST(BenchDatabaseName, ANameThatCannotBeCarriedIsRefusedBeforeAnythingIsCreated)
{
  struct Case {
    const char* paths;
    std::string name;
    const char* says;
  };
  const Case cases[] = {
      // Firebird drops spaces at the end of a name, on every path.
      {"native", "ends.fdb ", "ends with a space"},
      {"ado", "ends.fdb ", "ends with a space"},
      // A colon, even after a folder, makes the part before it a server.
      {"native", "./dir:name.fdb", "reads as a server name"},
      {"oledb", "./x:y.fdb", "reads as a server name"},
      // Bytes that are not UTF-8 name no file Firebird can open.
      {"native", "bad\xff.fdb", "not UTF-8"},
      {"ado", "bad\xff.fdb", "not UTF-8"},
      {"oledb", "bad\xff.fdb", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.paths) + " " + c.name);
    TempFolder folder("tarvoque-names");
    const Outcome outcome = RunBench(
        folder.Path(), {"--path", c.paths, "--database", c.name, "--devices", "3", "--records", "3"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), 1) << outcome.output;
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
  }
}
