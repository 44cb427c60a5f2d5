// tarvoque-bench against the local server: SIGTERM during a long read over
// TCP, on every access path. The Firebird client's own signal handling once
// shut the client down under the worker here (exit 139); the program must
// stop the run, detach and end in order. Runs when TARVOQUE_SERVER is set.
#include "BigServerTable.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace {

TEST(BenchCliServer, SigtermDuringATcpReadStopsTheRunOnEveryPath)
{
  const std::string server = BigServerTable::ServerPrefix();
  if (server.empty())
    GTEST_SKIP() << "TARVOQUE_SERVER is not set";
  const BigServerTable table;
  const std::string database = server + table.Path();
  // A copy of the program, so that its log (beside it) is this test's own.
  const std::string program = table.Folder().File("tarvoque-bench");
  std::filesystem::copy_file(TARVOQUE_BENCH_PROGRAM, program);
  for (const char* path : {"native", "ado", "oledb"}) {
    SCOPED_TRACE(path);
    const std::string json = table.Folder().File(std::string(path) + ".json");
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::chdir(table.Folder().Path().c_str()) != 0)
        ::_exit(99);
      std::freopen("/dev/null", "w", stdout);
      ::dup2(progress[1], STDERR_FILENO);
      ::close(progress[0]);
      ::execl(program.c_str(), "tarvoque-bench", "--path", path, "--database", database.c_str(),
              "--keep-tables", "--records", "1000", "--progress", "1", "--json", json.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(98);
    }
    ::close(progress[1]);
    // Signalled once the read has shown progress.
    const std::string reading = std::string("read  ") + path;
    std::string seen;
    char buffer[512];
    ssize_t got;
    while (seen.find(reading) == std::string::npos && (got = ::read(progress[0], buffer, sizeof buffer)) > 0)
      seen.append(buffer, static_cast<std::size_t>(got));
    ASSERT_NE(seen.find(reading), std::string::npos) << seen;
    ::kill(child, SIGTERM);
    while ((got = ::read(progress[0], buffer, sizeof buffer)) > 0)
      seen.append(buffer, static_cast<std::size_t>(got));
    ::close(progress[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << seen;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << seen;

    // The partial read is reported as such.
    const std::string report = ReadText(json);
    const std::size_t read = report.find("\"operation\": \"read\"");
    ASSERT_NE(read, std::string::npos) << report;
    EXPECT_NE(report.find("\"stopped\": true", read), std::string::npos) << report;
    EXPECT_NE(report.find("\"protocol\": \"TCPv4\"", read), std::string::npos) << report;
  }
  // Every run ended in order: its worker's thread ended and its log has its footer.
  const std::string log = ReadText(table.Folder().File("tarvoque-bench.log"));
  EXPECT_EQ(Occurrences(log, "The LogManager stopped."), 3u) << log;
  EXPECT_EQ(Occurrences(log, "End of a thread."), 3u) << log;
  EXPECT_EQ(log.find("Unexpected end of a thread"), std::string::npos) << log;
  EXPECT_EQ(log.find("Hard termination"), std::string::npos) << log;
}

}  // namespace
