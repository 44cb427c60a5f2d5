#include "TimeFields.h"
#include "AdoTestSupport.h"

#include "engine/DatabaseErrors.h"
#include "engine/GenericDatabase.h"

#include <cstdlib>
#include <ctime>

namespace {

using namespace ado_test;

// Runs the whole executable in a zone with daylight saving, before any thread
// starts: a local 02:30 on 2024-03-31 does not exist there, and timestamps
// must still cross the driver unchanged.
const bool zoneSet = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

class AdoDatabaseTest : public AdoDatabaseFixture {
protected:
  void CreateValueTable(KcAbstractDatabase& ado)
  {
    ado.BeginTransaction();
    ado.ExecuteSql("CREATE TABLE VALS (S VARCHAR(20), L INTEGER, D DOUBLE PRECISION, T TIMESTAMP, U BIGINT)");
    ado.Commit();
  }
};

TEST_F(AdoDatabaseTest, TransactionsNeedAnOpenConnection)
{
  KcGenericAdoDatabase ado(0, AdoString());
  EXPECT_FALSE(ado.IsConnected());
  EXPECT_FALSE(ado.InTransaction());
  EXPECT_EQ(DatabaseErrorOf([&] { ado.BeginTransaction(); }), 3);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.Commit(); }), 3);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.Rollback(); }), 3);
  EXPECT_EQ(UncaughtRecords(), 0u);

  ado.Connect();
  ado.Connect();  // already open: nothing happens
  EXPECT_TRUE(ado.IsConnected());
  ado.BeginTransaction();
  EXPECT_TRUE(ado.InTransaction());
  ado.Disconnect();
  EXPECT_FALSE(ado.IsConnected());
  EXPECT_FALSE(ado.InTransaction());
  // Reconnects and works again on the shared query.
  ado.Connect();
  ado.OpenSql("SELECT 7 FROM RDB$DATABASE");
  std::int32_t seven = 0;
  ado.GetLong(seven, 0);
  EXPECT_EQ(seven, 7);
}

TEST_F(AdoDatabaseTest, WritesAndReadsEveryValueType)
{
  const FILETIME inGap = At(2024, 3, 31, 2, 30, 0, 123);
  const FILETIME winter = At(1999, 12, 31, 23, 59, 59, 0);
  {
    KcGenericAdoDatabase ado(0, AdoString());
    ado.Connect();
    CreateValueTable(ado);
    ado.BeginTransaction();
    ado.ClearSql();
    ado.AddSql("INSERT INTO VALS (S, L, D, T, U)");
    ado.AddSql("VALUES (:S, :L, :D, :T, :U)");
    ado.SetString("by name", std::string("s"));  // names match without regard to case
    ado.SetLong(-5, std::string("L"));
    ado.SetDouble(2.5, std::string("D"));
    ado.SetFileTime(inGap, std::string("T"));
    ado.SetUnsigned(4000000000u, std::string("U"));
    ado.Execute();

    ado.ClearSql();
    ado.AddSql("INSERT INTO VALS (S, L, D, T, U) VALUES (:S, :L, :D, :T, :U)");
    ado.SetString("by position", 0);
    ado.SetLong(7, 1);
    ado.SetDouble(-0.125, 2);
    ado.SetFileTime(winter, 3);
    ado.SetUnsigned(1u, 4);
    ado.Execute();

    ado.ExecuteSql("INSERT INTO VALS (L) VALUES (100)");  // the others stay NULL
    ado.Commit();
  }
  EXPECT_EQ(NativeLong("SELECT COUNT(*) FROM VALS"), 3);
  EXPECT_EQ(NativeLong("SELECT COUNT(*) FROM VALS WHERE S = 'by name' AND L = -5 AND D = 2.5 AND U = 4000000000 "
                       "AND T = TIMESTAMP '2024-03-31 02:30:00.1230'"),
            1);
  EXPECT_EQ(NativeLong("SELECT COUNT(*) FROM VALS WHERE S = 'by position' AND L = 7 AND D = -0.125 AND U = 1 "
                       "AND T = TIMESTAMP '1999-12-31 23:59:59'"),
            1);

  KcGenericAdoDatabase ado(0, AdoString());
  ado.Connect();
  ado.BeginTransaction();
  ado.OpenSql("SELECT S, L, D, T, U FROM VALS ORDER BY L");
  ASSERT_FALSE(ado.IsEof());
  ado.First();
  std::string text;
  std::int32_t number = 0;
  double real = 0;
  FILETIME time{};
  std::uint32_t unsignedNumber = 0;
  ado.GetString(text, std::string("s"));
  ado.GetLong(number, 1);
  ado.GetDouble(real, std::string("D"));
  ado.GetFileTime(time, 3);
  ado.GetUnsigned(unsignedNumber, std::string("U"));
  EXPECT_EQ(text, "by name");
  EXPECT_EQ(number, -5);
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(inGap));
  EXPECT_EQ(unsignedNumber, 4000000000u);
  // Wider than 32 bits signed: a field failure, not a wrapped value.
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetLong(number, std::string("U")); }), 42);

  ado.Next();
  ado.GetFileTime(time, std::string("T"));
  ado.GetString(text, 0);
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(winter));
  EXPECT_EQ(text, "by position");

  // NULL fields: empty text, zero integer, no time; a double cannot be made of one.
  ado.Next();
  ASSERT_FALSE(ado.IsEof());
  time = winter;
  number = -1;
  text = "x";
  ado.GetString(text, 0);
  ado.GetFileTime(time, 3);
  ado.GetUnsigned(unsignedNumber, 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(platform::ToTicks(time), 0u);
  EXPECT_EQ(unsignedNumber, 0u);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetDouble(real, 2); }), 42);

  ado.Next();
  EXPECT_TRUE(ado.IsEof());
  ado.Next();  // at the end: nothing happens
  EXPECT_TRUE(ado.IsEof());
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetLong(number, 1); }), 42);
  ado.Commit();
  EXPECT_EQ(UncaughtRecords(), 0u);
}

TEST_F(AdoDatabaseTest, FieldAndParameterFailuresAreNumberedAndNotLogged)
{
  KcGenericAdoDatabase ado(0, AdoString());
  ado.Connect();
  std::int32_t number = 0;
  std::string text;
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetLong(number, 0); }), 42);  // no result set yet

  ado.OpenSql("SELECT 'abc' AS WORD, 1 AS ONE FROM RDB$DATABASE");
  std::string failureText = "unset";
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetLong(number, std::string("NO_SUCH_COLUMN")); }, &failureText), 42);
  EXPECT_EQ(failureText, "");
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetString(text, 2); }), 42);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetString(text, -1); }), 42);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.GetLong(number, std::string("WORD")); }), 42);

  ado.ClearSql();
  ado.AddSql("SELECT 1 FROM RDB$DATABASE WHERE 1 = :ONE");
  EXPECT_EQ(DatabaseErrorOf([&] { ado.SetString("x", std::string("NO_SUCH_PARAMETER")); }, &failureText), 41);
  EXPECT_EQ(failureText, "");
  EXPECT_EQ(DatabaseErrorOf([&] { ado.SetLong(1, 1); }), 41);
  EXPECT_EQ(DatabaseErrorOf([&] { ado.SetLong(1, -1); }), 41);
  ado.SetLong(1, std::string("ONE"));
  ado.Open();
  EXPECT_FALSE(ado.IsEof());
  EXPECT_EQ(UncaughtRecords(), 0u);
}

// The shared query parses a text's markers once; the same text set again
// must still start with its parameters unbound and be prepared anew, so
// that the engine's errors show as for a fresh text.
TEST_F(AdoDatabaseTest, ATextSetAgainStartsUnboundAndIsPreparedAnew)
{
  KcGenericAdoDatabase ado(0, AdoString());
  ado.Connect();
  ado.BeginTransaction();
  ado.ExecuteSql("CREATE TABLE AGAIN (A INTEGER, B INTEGER)");
  ado.Commit();
  const std::string insert = "INSERT INTO AGAIN (A, B) VALUES (:A, :B)";
  ado.BeginTransaction();
  for (int a : {1, 2}) {
    ado.ClearSql();
    ado.AddSql(insert);
    ado.SetLong(a, std::string("A"));
    if (a == 1)
      ado.SetLong(10, std::string("B"));
    ado.Execute();
  }
  std::int32_t count = 0;
  ado.OpenSql("SELECT COUNT(*) FROM AGAIN WHERE B IS NULL");
  ado.GetLong(count, 0);
  EXPECT_EQ(count, 1) << "the second text's B was bound by the first";
  ado.Commit();

  ado.BeginTransaction();
  ado.ExecuteSql("DROP TABLE AGAIN");
  ado.Commit();
  ado.BeginTransaction();
  ado.ClearSql();
  ado.AddSql(insert);
  ado.SetLong(3, std::string("A"));
  std::string text;
  EXPECT_EQ(DatabaseErrorOf([&] { ado.Execute(); }, &text), 0);
  EXPECT_NE(text.find("AGAIN"), std::string::npos) << text;
  ado.Rollback();
}

TEST_F(AdoDatabaseTest, StatementFailuresAreLoggedOnceAndNumberZero)
{
  KcGenericAdoDatabase ado(0, AdoString());
  ado.Connect();
  ado.BeginTransaction();
  ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)");
  ado.Commit();

  ado.BeginTransaction();
  std::string text;
  EXPECT_EQ(DatabaseErrorOf([&] { ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)"); }, &text), 0);
  EXPECT_NE(text.find("TWICE"), std::string::npos) << text;
  const auto records = LogLines({"GENERIC ADO", "DEBUG", "UNCOUGHT: "});
  ASSERT_EQ(records.size(), 1u) << LogText();
  EXPECT_NE(records[0].find("UNCOUGHT: " + text.substr(0, 40)), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("KcGenericAdoDatabase::ProcessError"), std::string::npos) << records[0];
  ado.Rollback();

  // A percent sign in the provider's text is written, never expanded.
  EXPECT_EQ(DatabaseErrorOf([&] { ado.OpenSql("SELECT 1 FROM \"NO%s%nTABLE\""); }), 0);
  EXPECT_EQ(LogLines({"UNCOUGHT: ", "%s%n"}).size(), 1u) << LogText();
  // An empty statement (a missing resource) fails the same way.
  EXPECT_EQ(DatabaseErrorOf([&] { ado.ExecuteSql(""); }), 0);
  EXPECT_EQ(UncaughtRecords(), 3u);
}

TEST_F(AdoDatabaseTest, TransactionsAreExplicitAndDestructionCommits)
{
  {
    KcGenericAdoDatabase ado(0, AdoString());
    ado.Connect();
    ado.BeginTransaction();
    ado.ExecuteSql("CREATE TABLE KEPT (A INTEGER)");
    ado.Commit();

    ado.BeginTransaction();
    ado.ExecuteSql("INSERT INTO KEPT (A) VALUES (1)");
    ado.Rollback();
    EXPECT_FALSE(ado.InTransaction());

    ado.BeginTransaction();
    ado.ExecuteSql("INSERT INTO KEPT (A) VALUES (2)");
    std::string text;
    EXPECT_EQ(DatabaseErrorOf([&] { ado.BeginTransaction(); }, &text), 0);
    EXPECT_TRUE(ado.InTransaction());
    // Destroyed with the transaction open.
  }
  EXPECT_EQ(NativeLong("SELECT COUNT(*) FROM KEPT"), 1);
  EXPECT_EQ(NativeLong("SELECT MAX(A) FROM KEPT"), 2);
}

TEST_F(AdoDatabaseTest, TheSharedQueryFollowsTheNewestBackend)
{
  KcGenericAdoDatabase first(0, AdoString());
  first.Connect();
  {
    KcGenericAdoDatabase second(0, AdoString());
    second.Connect();
    EXPECT_FALSE(second.RecordExists("RDB$RELATIONS", "RDB$RELATION_ID", -5));
    EXPECT_TRUE(second.RecordExists("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$DATABASE"));
    EXPECT_NE(first.ConnectionName(), second.ConnectionName());
  }
  // The newer backend is gone and took the query with it; the older one is
  // still connected but has no statement until a backend attaches again.
  EXPECT_TRUE(first.IsConnected());
  EXPECT_EQ(DatabaseErrorOf([&] { first.OpenSql("SELECT 1 FROM RDB$DATABASE"); }), 0);

  KcGenericAdoDatabase third(0, AdoString());
  third.Connect();
  EXPECT_FALSE(third.RecordExists("RDB$RELATIONS", "RDB$RELATION_NAME", "NO'SUCH"));
}

TEST_F(AdoDatabaseTest, ConnectionsThePathCannotServeFailClearly)
{
  const struct {
    std::string initString;
    const char* mentions;
  } cases[] = {
      {"Provider=SQLOLEDB;Data Source=" + DatabaseFile() + ";User ID=SYSDBA;Password=" + Password,
       "SQLOLEDB"},
      {"Data Source=" + DatabaseFile() + ";Password=" + Password, "names no provider"},
      {"Provider=Tarvoque.Firebird;User ID=SYSDBA;Password=" + Password, "no data source"},
      {InitString("localhost/notaport:" + DatabaseFile()), "port"},
      {InitString(folder.File("missing.fdb")), "missing.fdb"},
      {InitString("\"" + DatabaseFile() + std::string("\0x", 2) + "\""), "NUL character"},
  };
  std::size_t expectedRecords = 0;
  for (const auto& c : cases) {
    KcGenericAdoDatabase ado(0, c.initString);
    std::string text;
    EXPECT_EQ(DatabaseErrorOf([&] { ado.Connect(); }, &text), 0) << c.initString;
    EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
    EXPECT_EQ(text.find(Password), std::string::npos) << text;
    EXPECT_FALSE(ado.IsConnected());
    EXPECT_EQ(UncaughtRecords(), ++expectedRecords) << c.initString;
  }
  // Whatever failed, the password is nowhere in the log.
  EXPECT_EQ(LogText().find(Password), std::string::npos);
}

// The password never enters a message, so nothing is cut out of one: a
// password that is a common letter, or part of the file's name, leaves the
// provider's texts as they were. (The embedded engine takes any password.)
TEST_F(AdoDatabaseTest, MessagesAreNotRewrittenAroundThePassword)
{
  KcGenericAdoDatabase ado(0, InitString(DatabaseFile(), "e"));
  ado.Connect();
  ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)");
  std::string text;
  EXPECT_EQ(DatabaseErrorOf([&] { ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)"); }, &text), 0);
  for (const std::string& said : {std::string("unsuccessful metadata update"), std::string("TWICE"), text}) {
    EXPECT_NE(text.find(said), std::string::npos) << text;
    EXPECT_EQ(LogLines({"UNCOUGHT: ", said}).size(), 1u) << LogText();
  }
  EXPECT_EQ(text.find("***"), std::string::npos) << text;

  const std::string missing = folder.File("secret-name.fdb");
  KcGenericAdoDatabase named(0, InitString(missing, "secret"));
  EXPECT_EQ(DatabaseErrorOf([&] { named.Connect(); }, &text), 0);
  EXPECT_NE(text.find(missing), std::string::npos) << text;
  EXPECT_EQ(LogText().find("***"), std::string::npos) << LogText();
}

TEST_F(AdoDatabaseTest, ABarePathStaysEmbeddedAndSaysSo)
{
  HcGenericDatabase<KcGenericAdoDatabase> database(AdoString());
  const HcConnectionInfo info = database.DescribeConnection();
  EXPECT_TRUE(info.connected) << info.error;
  EXPECT_EQ(info.protocol, "embedded");
  EXPECT_TRUE(info.forcedWrites);
  EXPECT_FALSE(info.serverVersion.empty());
  EXPECT_FALSE(info.tablesPresent);
}

}  // namespace
