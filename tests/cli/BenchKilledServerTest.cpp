// tarvoque-bench against a server killed in the middle of a write: the run
// stops at the first failure, exits 1 with one line naming the database's
// cause, and reports exactly the records the database kept. The server is a
// private one started by scripts/firebird-private-server.sh on a port of its
// own and killed by its process id; the shared server is never touched.
// Needs root (the script runs the server as user firebird).
#include "TempFolder.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Native(const std::string& database)
{
  return KcCommaText::Join({"database_name=" + database, "user_name=SYSDBA", "password=quartzelk"});
}

// A port nothing listens on now, chosen by the system.
int FreePort()
{
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(probe);
  return port;
}

std::string ReadFile(const std::string& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class PrivateServer {
public:
  PrivateServer(const std::string& folder, int port) : folder_(folder)
  {
    const std::string command = "'" TARVOQUE_PRIVATE_SERVER "' start '" + folder + "' " +
                                std::to_string(port) + " > '" + folder + ".start' 2>&1";
    started_ = std::system(command.c_str()) == 0;
  }
  ~PrivateServer()
  {
    const std::string command = "'" TARVOQUE_PRIVATE_SERVER "' stop '" + folder_ + "' > /dev/null 2>&1";
    (void)!std::system(command.c_str());
    std::remove((folder_ + ".start").c_str());
  }
  bool Started() const { return started_; }
  std::string Why() const { return ReadFile(folder_ + ".start"); }
  pid_t Pid() const { return static_cast<pid_t>(std::atoi(ReadFile(folder_ + "/server.pid").c_str())); }

private:
  std::string folder_;
  bool started_ = false;
};

}  // namespace

TEST(BenchKilledServer, AKilledServerEndsTheWriteWithItsCauseAndTheKeptRecords)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a private server is started as root (the script runs it as user firebird)";
  if (::access("/usr/sbin/firebird", X_OK) != 0)
    GTEST_SKIP() << "no Firebird server program /usr/sbin/firebird";
  TempFolder work("tarvoque-killed");
  const std::string serverFolder = work.File("server");
  const int port = FreePort();
  ASSERT_GT(port, 0);
  PrivateServer server(serverFolder, port);
  ASSERT_TRUE(server.Started()) << server.Why();

  // The database is made embedded and given to the server's user.
  const std::string file = serverFolder + "/bench.fdb";
  KcInterbaseDatabase::CreateDatabase(Native(file));
  {
    KcInterbaseDatabase setup(platform::GetCurrentThreadId(), Native(file));
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
  }
  const passwd* firebird = ::getpwnam("firebird");
  ASSERT_NE(firebird, nullptr);
  ASSERT_EQ(::chown(file.c_str(), firebird->pw_uid, firebird->pw_gid), 0);

  const std::string json = work.File("run.json");
  const std::string database = "localhost/" + std::to_string(port) + ":" + file;
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(work.Path().c_str()) != 0)
      ::_exit(99);
    std::freopen("/dev/null", "w", stdout);
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::execl(TARVOQUE_BENCH_PROGRAM, "tarvoque-bench", "--database", database.c_str(), "--records", "2000000",
            "--commit", "1000", "--no-read", "--progress", "1", "--json", json.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(98);
  }
  ::close(errors[1]);
  // Killed once the run has committed records (a progress line is written
  // every second of the run).
  std::string seen;
  char buffer[512];
  ssize_t got;
  while (seen.find("write native") == std::string::npos &&
         (got = ::read(errors[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<std::size_t>(got));
  ASSERT_NE(seen.find("write native"), std::string::npos) << seen;
  ASSERT_EQ(::kill(server.Pid(), SIGKILL), 0);
  while ((got = ::read(errors[0], buffer, sizeof buffer)) > 0)
    seen.append(buffer, static_cast<std::size_t>(got));
  ::close(errors[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << seen;
  EXPECT_EQ(WEXITSTATUS(status), 1) << seen;

  // One line: the run, that it stopped, and the client's words for the cause.
  const std::size_t line = seen.find("tarvoque-bench: ");
  ASSERT_NE(line, std::string::npos) << seen;
  const std::string failure = seen.substr(line, seen.find('\n', line) - line);
  EXPECT_NE(failure.find("the write run on " + database + " stopped: "), std::string::npos) << failure;
  EXPECT_NE(failure.find("from the connection"), std::string::npos) << failure;
  EXPECT_EQ(failure.find("without an answer"), std::string::npos) << failure;

  // The dead server's file, read embedded: it holds what the report says.
  const std::string report = ReadFile(json);
  const std::size_t at = report.find("\"records\": ");
  ASSERT_NE(at, std::string::npos) << report;
  const std::int32_t reported = std::stoi(report.substr(at + 11));
  EXPECT_GT(reported, 0);
  EXPECT_EQ(report.find("\"failed\": 0,"), std::string::npos) << report;
  KcInterbaseDatabase check(platform::GetCurrentThreadId(), Native(file));
  check.Connect();
  check.BeginTransaction();
  check.OpenSql("SELECT COUNT(*) FROM DEVICE_DATA");
  std::int32_t stored = -1;
  check.First();
  check.GetLong(stored, 0);
  check.Commit();
  check.Disconnect();
  EXPECT_EQ(stored, reported);
}
