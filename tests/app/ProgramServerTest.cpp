// The real desktop program reading a two-million-row table through the local
// server, ended by SIGTERM or SIGINT during the read. The Firebird client's
// own signal handling once shut the client down under the worker here and
// the program crashed without its log footer. Runs when TARVOQUE_SERVER is set.
#include "BigServerTable.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace {

TEST(ProgramServer, ASignalDuringATcpReadClosesTheWindowInOrder)
{
  if (BigServerTable::ServerPrefix().empty())
    GTEST_SKIP() << "TARVOQUE_SERVER is not set";
  const BigServerTable table;
  std::filesystem::create_directory(table.Folder().File("bin"));
  const std::string program = table.Folder().File("bin/tarvoque");
  std::filesystem::copy_file(TARVOQUE_PROGRAM, program);
  const std::string log = table.Folder().File("bin/Skorval.log");

  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    const std::size_t before = Occurrences(ReadText(log), "The scripted read is running.");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("TARVOQUE_SCRIPTED_RUN", table.Path().c_str(), 1);
      ::setenv("TARVOQUE_SCRIPTED_READ", "server", 1);
      ::execl(program.c_str(), "tarvoque", static_cast<char*>(nullptr));
      ::_exit(98);
    }
    // Signalled once records of the read have arrived; a program that ended
    // before that fails below.
    int status = 0;
    pid_t ended = 0;
    while (Occurrences(ReadText(log), "The scripted read is running.") == before &&
           (ended = ::waitpid(child, &status, WNOHANG)) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(ended, 0) << "the program ended before its read ran\n" << ReadText(log);
    ::kill(child, signalNumber);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The worker's thread ended in order and the footer is the last record.
    const std::string text = ReadText(log);
    const std::string lastRun = text.substr(text.rfind("The LogManager started."));
    EXPECT_NE(lastRun.find("End of a thread."), std::string::npos) << lastRun;
    EXPECT_EQ(lastRun.find("Unexpected end of a thread"), std::string::npos) << lastRun;
    EXPECT_EQ(lastRun.find("Hard termination"), std::string::npos) << lastRun;
    const std::size_t footer = lastRun.rfind("The LogManager stopped.");
    ASSERT_NE(footer, std::string::npos) << lastRun;
    EXPECT_EQ(lastRun.find('\n', lastRun.find('\n', footer) + 1), lastRun.size() - 1) << lastRun;
  }
}

}  // namespace
