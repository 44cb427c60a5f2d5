// Behaviour of the native backend that needs no database: the error table,
// the choice between engine and server, and the guards before Connect.
#include "backends/native/InterbaseDatabase.h"
#include "engine/DatabaseErrors.h"
#include "support/LogManager.h"

#include "KcAssertions.h"
#include "NativeTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

class RecordingObserver : public KiLogObserver {
public:
  void OnRecord(const std::string&, const std::string& category, int level,
                const std::string& message) override
  {
    std::lock_guard lock(mutex);
    records.push_back(category + "|" + std::to_string(level) + "|" + message);
  }
  std::vector<std::string> Take()
  {
    std::lock_guard lock(mutex);
    return std::exchange(records, {});
  }

private:
  std::mutex mutex;
  std::vector<std::string> records;
};

struct ErrorCase {
  const char* message;
  std::uint32_t number;
};

TEST(InterbaseDatabaseUnitTest, ProcessErrorClassifiesByTheMessageTable)
{
  const ErrorCase cases[] = {
      // The Windows client's texts.
      {"connection lost to database", 3},
      {"Unable to complete network request to host \"x\".\nFailed to establish a connection", 1},
      {"Failed to establish a connection.\nunknown Win32 error 10061", 1},
      {"unavailable database", 20},
      {"Unable to complete network request to host \"x\".\nunknown Win32 error 10061", 20},
      {"I/O error for file \"c:\\x.gdb\"\nThe system cannot find the file specified.", 22},
      {"I/O error for file \"c:\\x\\y.gdb\"\nThe system cannot find the path specified.", 1},
      {"I/O error for file\nError while trying to open file", 1},
      {"Your user name and password are not defined. Ask your database administrator", 24},
      {"Unable to complete network request to host \"x\".\nFailed to locate host machine.", 29},
      {"Cannot load gds32.dll", 40},
      // Texts this client gives on Linux, captured from real failures.
      {"Unable to complete network request to host \"localhost\".\nFailed to establish a connection.", 20},
      {"I/O error during \"open\" operation for file \"/tmp/none/x.fdb\"\nError while trying to open file\n"
       "No such file or directory",
       22},
      {"I/O error during \"open\" operation for file \"/root/x.fdb\"\nError while trying to open file\n"
       "Permission denied",
       1},
      {"Unable to complete network request to host \"nohost.invalid\".\nFailed to locate host machine.\n"
       "The specified name was not found in the hosts file or Domain Name Services.",
       29},
      {"Your user name and password are not defined. Ask your database administrator to set up a Firebird "
       "login.",
       24},
      {"Error reading data from the connection.", 3},
      {"Error writing data to the connection.", 3},
      {"connection shutdown", 3},
      {"The Firebird client library libfbclient could not be loaded from \"x\": x: cannot open shared object "
       "file:"
       " No such file or directory",
       40},
      // Exact rules do not match longer texts, which fall through.
      {"lost: connection lost to database", 0},
      {"unavailable database \"x\"", 0},
      {"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNOPE", 0},
  };

  TempFolder folder("tarvoque-log");
  KcLogManager& log = GetLogManager();
  log.Init(folder.File("test.log"), true, 1048576, true, false);
  RecordingObserver observer;
  log.AddObserver(&observer);
  for (const ErrorCase& c : cases) {
    EXPECT_KC_THROW(KcInterbaseDatabase::ProcessError(c.message), KcDatabaseException, c.number, c.message);
    const std::vector<std::string> records = observer.Take();
    if (c.number == 0) {
      // A multi-line message is logged one record a line; the first carries
      // the prefix.
      ASSERT_FALSE(records.empty()) << c.message;
      EXPECT_EQ(records.front().rfind("Interbase|4|Unknown IB error: ", 0), 0u) << records.front();
    } else {
      EXPECT_TRUE(records.empty()) << c.message;
    }
  }
  // A message is never taken for a format.
  EXPECT_THROW(KcInterbaseDatabase::ProcessError("bad %s %n %d"), KcDatabaseException);
  const std::vector<std::string> records = observer.Take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front(), "Interbase|4|Unknown IB error: bad %s %n %d");
  log.RemoveObserver(&observer);
  log.Init(folder.File("test.log"), false, 1048576, false, false);
}

TEST(InterbaseDatabaseUnitTest, NamesServerTellsServerAddressesFromFiles)
{
  const std::pair<const char*, bool> cases[] = {
      {"/var/db/bench.fdb", false},
      {"bench.fdb", false},
      {"employee", false},
      {"./data/x:y.fdb", false},
      {"/tmp/a:b.fdb", false},
      {"", false},
      {"localhost:/var/db/bench.fdb", true},
      {"localhost/3051:/var/db/bench.fdb", true},
      {"127.0.0.1:bench", true},
      {"inet://localhost:3050//var/db/bench.fdb", true},
      {"INET4://localhost/bench", true},
      {"xnet://bench", true},
  };
  for (const auto& [name, server] : cases) EXPECT_EQ(KcInterbaseDatabase::NamesServer(name), server) << name;
}

TEST(InterbaseDatabaseUnitTest, StatementOperationsBeforeConnectThrowNumberThree)
{
  KcInterbaseDatabase database(1, native_test::ConnectionString("/nonexistent/x.fdb"));
  EXPECT_FALSE(database.IsConnected());
  EXPECT_FALSE(database.InTransaction());
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"IsEof", [&] { database.IsEof(); }},
      {"AddSql", [&] { database.AddSql("SELECT 1 FROM RDB$DATABASE"); }},
      {"ClearSql", [&] { database.ClearSql(); }},
      {"Execute", [&] { database.Execute(); }},
      {"OpenSql", [&] { database.OpenSql("SELECT 1 FROM RDB$DATABASE"); }},
      {"First", [&] { database.First(); }},
      {"Next", [&] { database.Next(); }},
      {"BeginTransaction", [&] { database.BeginTransaction(); }},
      {"Commit", [&] { database.Commit(); }},
      {"Rollback", [&] { database.Rollback(); }},
      {"GetLong",
       [&] {
         std::int32_t value;
         database.GetLong(value, 0);
       }},
      {"SetLong", [&] { database.SetLong(1, "A"); }},
  };
  for (const auto& [name, operation] : operations) {
    EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>(operation, DatabaseError::NoConnection)) << name;
  }
  // Disconnect without a connection does nothing.
  EXPECT_NO_THROW(database.Disconnect());
}

}  // namespace
