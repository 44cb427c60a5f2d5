// tarvoque-bench installed into a prefix of its own and run by a user with a
// home folder of the test's: the run works, its files land in that home's
// XDG folders, and nothing is written under the prefix.
#include "CommandOutcome.h"
#include "InstalledPrefix.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the command in folder with only the given environment beside PATH
// (and the sanitizers' settings of the test, which a sanitizer build needs).
CommandOutcome RunIn(const std::string& folder, const std::string& environment, const std::string& command)
{
  std::string sanitizers;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name))
      sanitizers += std::string(" ") + name + "='" + value + "'";
  return RunCommand("cd '" + folder + "' && env -i PATH=/usr/bin:/bin LANG=C.UTF-8" + sanitizers + " " +
                    environment + " " + command + " 2>&1");
}

std::string Content(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

unsigned Mode(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class InstalledBench : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(prefix_.Installed()) << Content(prefix_.Scratch("install.log"));
    installedFiles_ = prefix_.Files();
    home_ = prefix_.Scratch("home");
    work_ = prefix_.Scratch("work");
    std::filesystem::create_directories(home_);
    std::filesystem::create_directories(work_);
    bench_ = "'" + prefix_.Program("tarvoque-bench") + "'";
  }
  void TearDown() override
  {
    EXPECT_EQ(prefix_.Files(), installedFiles_) << "nothing is written under the prefix";
  }

  InstalledPrefix prefix_;
  std::vector<std::string> installedFiles_;
  std::string home_, work_, bench_;
};

TEST_F(InstalledBench, TheRunKeepsItsFilesInTheUsersFolders)
{
  const CommandOutcome run = RunIn(work_, "HOME='" + home_ + "'", bench_ + " --devices 20 --records 200");
  ASSERT_EQ(run.status, 0) << run.output;
  // The database stays in the current folder.
  EXPECT_TRUE(std::filesystem::exists(work_ + "/tarvoque-bench.fdb"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work_), {}), 1);

  EXPECT_EQ(Mode(home_ + "/.config/tarvoque"), 0700u);
  EXPECT_EQ(Mode(home_ + "/.local/state/tarvoque"), 0700u);
  const std::string log = Content(home_ + "/.local/state/tarvoque/tarvoque-bench.log");
  EXPECT_NE(log.find(prefix_.Program("tarvoque-bench") + " version 1.0.0.1"), std::string::npos) << log;
  EXPECT_NE(log.find("Settings folder: " + home_ + "/.config/tarvoque "), std::string::npos) << log;
  EXPECT_NE(log.find("Log file: " + home_ + "/.local/state/tarvoque/tarvoque-bench.log "), std::string::npos);
  EXPECT_NE(log.find("The LogManager stopped."), std::string::npos);

  const CommandOutcome help = RunIn(work_, "HOME='" + home_ + "'", bench_ + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Files (installed program):\n  settings  " + home_ + "/.config/tarvoque/ "),
            std::string::npos)
      << help.output;
  EXPECT_NE(help.output.find("  log       " + home_ + "/.local/state/tarvoque/tarvoque-bench.log\n"),
            std::string::npos)
      << help.output;
}

TEST_F(InstalledBench, TheXdgVariablesMoveTheFoldersAndInvalidOnesAreIgnored)
{
  const std::string config = prefix_.Scratch("config");
  const std::string state = prefix_.Scratch("state");
  const CommandOutcome moved =
      RunIn(work_, "HOME='" + home_ + "' XDG_CONFIG_HOME='" + config + "' XDG_STATE_HOME='" + state + "'",
            bench_ + " --devices 1 --records 1 --no-read");
  ASSERT_EQ(moved.status, 0) << moved.output;
  EXPECT_EQ(Mode(config + "/tarvoque"), 0700u);
  EXPECT_TRUE(std::filesystem::exists(state + "/tarvoque/tarvoque-bench.log"));
  EXPECT_FALSE(std::filesystem::exists(home_ + "/.local"));

  // Relative and empty values are not valid and give the defaults.
  const CommandOutcome ignored = RunIn(work_, "HOME='" + home_ + "' XDG_CONFIG_HOME= XDG_STATE_HOME=state",
                                       bench_ + " --devices 1 --records 1 --no-read");
  ASSERT_EQ(ignored.status, 0) << ignored.output;
  EXPECT_TRUE(std::filesystem::exists(home_ + "/.local/state/tarvoque/tarvoque-bench.log"));
  EXPECT_TRUE(std::filesystem::is_directory(home_ + "/.config/tarvoque"));
  EXPECT_FALSE(std::filesystem::exists(work_ + "/state"));
}

TEST_F(InstalledBench, AHomeThatCannotHoldTheFoldersCostsTheLogNotTheRun)
{
  // Not even root makes a folder below a plain file.
  const std::string home = prefix_.Scratch("home-file");
  std::ofstream(home) << "not a folder";
  const CommandOutcome run = RunIn(work_, "HOME='" + home + "'", bench_ + " --devices 5 --records 50");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("tarvoque-bench: cannot create the folder " + home), std::string::npos)
      << run.output;
  EXPECT_TRUE(std::filesystem::exists(work_ + "/tarvoque-bench.fdb"));
  // A failure does not send the reader to a log that is not there.
  const CommandOutcome failed = RunIn(work_, "HOME='" + home + "'", bench_ + " --database missing/x.fdb");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.output.find("(no log could be written to " + home +
                               "/.local/state/tarvoque/tarvoque-bench.log)"),
            std::string::npos)
      << failed.output;
}

}  // namespace
