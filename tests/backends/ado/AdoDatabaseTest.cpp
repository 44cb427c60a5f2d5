#include "AdoTestSupport.h"
#include "KcAssertions.h"

#include "engine/DatabaseErrors.h"

namespace {

using namespace ado_test;

using AdoDatabaseTest = AdoDatabaseFixture;

TEST_F(AdoDatabaseTest, TransactionsNeedAnOpenConnection)
{
  KcGenericAdoDatabase ado(0, AdoString());
  EXPECT_FALSE(ado.IsConnected());
  EXPECT_FALSE(ado.InTransaction());
  EXPECT_KC_THROW(ado.BeginTransaction(), KcDatabaseException, 3);
  EXPECT_KC_THROW(ado.Commit(), KcDatabaseException, 3);
  EXPECT_KC_THROW(ado.Rollback(), KcDatabaseException, 3);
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

TEST_F(AdoDatabaseTest, FieldAndParameterFailuresAreNumberedAndNotLogged)
{
  KcGenericAdoDatabase ado(0, AdoString());
  ado.Connect();
  std::int32_t number = 0;
  std::string text;
  EXPECT_KC_THROW(ado.GetLong(number, 0), KcDatabaseException, 42);  // no result set yet

  ado.OpenSql("SELECT 'abc' AS WORD, 1 AS ONE FROM RDB$DATABASE");
  EXPECT_KC_THROW(ado.GetLong(number, std::string("NO_SUCH_COLUMN")), KcDatabaseException, 42, "");
  EXPECT_KC_THROW(ado.GetString(text, 2), KcDatabaseException, 42);
  EXPECT_KC_THROW(ado.GetString(text, -1), KcDatabaseException, 42);
  EXPECT_KC_THROW(ado.GetLong(number, std::string("WORD")), KcDatabaseException, 42);

  ado.ClearSql();
  ado.AddSql("SELECT 1 FROM RDB$DATABASE WHERE 1 = :ONE");
  EXPECT_KC_THROW(ado.SetString("x", std::string("NO_SUCH_PARAMETER")), KcDatabaseException, 41, "");
  EXPECT_KC_THROW(ado.SetLong(1, 1), KcDatabaseException, 41);
  EXPECT_KC_THROW(ado.SetLong(1, -1), KcDatabaseException, 41);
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
  const std::string text = kc_test::ThrownText<KcDatabaseException>([&] { ado.Execute(); }, 0);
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
  const std::string text =
      kc_test::ThrownText<KcDatabaseException>([&] { ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)"); }, 0);
  EXPECT_NE(text.find("TWICE"), std::string::npos) << text;
  const auto records = LogLines({"GENERIC ADO", "DEBUG", "UNCOUGHT: "});
  ASSERT_EQ(records.size(), 1u) << LogText();
  EXPECT_NE(records[0].find("UNCOUGHT: " + text.substr(0, 40)), std::string::npos) << records[0];
  EXPECT_NE(records[0].find("KcGenericAdoDatabase::ProcessError"), std::string::npos) << records[0];
  ado.Rollback();

  // A percent sign in the provider's text is written, never expanded.
  EXPECT_KC_THROW(ado.OpenSql("SELECT 1 FROM \"NO%s%nTABLE\""), KcDatabaseException, 0);
  EXPECT_EQ(LogLines({"UNCOUGHT: ", "%s%n"}).size(), 1u) << LogText();
  // An empty statement (a missing resource) fails the same way.
  EXPECT_KC_THROW(ado.ExecuteSql(""), KcDatabaseException, 0);
  EXPECT_EQ(UncaughtRecords(), 3u);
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
  EXPECT_KC_THROW(first.OpenSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException, 0);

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
    EXPECT_KC_THROW(
        ado.Connect(), KcDatabaseException, 0,
        ::testing::AllOf(::testing::HasSubstr(c.mentions), ::testing::Not(::testing::HasSubstr(Password))))
        << c.initString;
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
  std::string text =
      kc_test::ThrownText<KcDatabaseException>([&] { ado.ExecuteSql("CREATE TABLE TWICE (A INTEGER)"); }, 0);
  for (const std::string& said : {std::string("unsuccessful metadata update"), std::string("TWICE"), text}) {
    EXPECT_NE(text.find(said), std::string::npos) << text;
    EXPECT_EQ(LogLines({"UNCOUGHT: ", said}).size(), 1u) << LogText();
  }
  EXPECT_EQ(text.find("***"), std::string::npos) << text;

  const std::string missing = folder.File("secret-name.fdb");
  KcGenericAdoDatabase named(0, InitString(missing, "secret"));
  text = kc_test::ThrownText<KcDatabaseException>([&] { named.Connect(); }, 0);
  EXPECT_NE(text.find(missing), std::string::npos) << text;
  EXPECT_EQ(LogText().find("***"), std::string::npos) << LogText();
}

}  // namespace
