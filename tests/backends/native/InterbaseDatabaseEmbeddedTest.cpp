// The native backend on a real embedded database: a fresh database file in
// its own temporary folder for every test.
#include "TimeFields.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/AttachmentQueries.h"
#include "engine/DatabaseErrors.h"
#include "engine/Statements.h"

#include "KcAssertions.h"
#include "NativeTestSupport.h"
#include "TempFolder.h"
#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/StatementInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using native_test::ConnectionString;

constexpr std::uint64_t Day = platform::TicksPerDay;

class InterbaseDatabaseEmbeddedTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    databasePath = folder.File("bench.fdb");
    KcInterbaseDatabase::CreateDatabase(ConnectionString(databasePath));
    database = Open();
  }

  std::unique_ptr<KcInterbaseDatabase> Open()
  {
    auto opened = std::make_unique<KcInterbaseDatabase>(1, ConnectionString(databasePath));
    opened->Connect();
    return opened;
  }

  std::int32_t Count(KcInterbaseDatabase& on, const std::string& table)
  {
    on.OpenSql("SELECT COUNT(*) FROM " + table);
    std::int32_t count = -1;
    on.GetLong(count, 0);
    return count;
  }

  TempFolder folder;
  std::string databasePath;
  std::unique_ptr<KcInterbaseDatabase> database;
};

TEST_F(InterbaseDatabaseEmbeddedTest, WritesWithNamedAndPositionalParametersAndReadsEveryType)
{
  database->ExecuteSql(
      "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(6), SMALL SMALLINT,"
      " BIG BIGINT, PRICE NUMERIC(9,2), RATIO DOUBLE PRECISION, STAMP TIMESTAMP, DAY_ONLY DATE, CLOCK TIME)");
  const FILETIME stamp = At(2024, 2, 29, 13, 45, 30, 250);

  database->ClearSql();
  database->AddSql("INSERT INTO T (ID, NAME, CODE, SMALL, BIG, PRICE, RATIO, STAMP, DAY_ONLY, CLOCK)");
  database->AddSql("VALUES (:ID, :NAME, :CODE, :SMALL, :BIG, :PRICE, :RATIO, :STAMP, :STAMP, :STAMP)");
  database->SetLong(1, "ID");
  database->SetString("O'Brien \"quoted\"", "NAME");
  database->SetString("AB", "code");  // names do not care about case
  database->SetLong(-7, "SMALL");
  database->SetUnsigned(4000000000u, "BIG");
  database->SetDouble(12.345, "PRICE");
  database->SetDouble(0.1, "RATIO");
  database->SetFileTime(stamp, "STAMP");  // binds all three markers
  database->Execute();

  database->ClearSql();
  database->AddSql("INSERT INTO T (ID, NAME, SMALL, PRICE, RATIO, STAMP) VALUES (:A, :B, :C, :D, :E, :F)");
  database->SetLong(2, 0);
  database->SetString("two", 1);
  database->SetString("42", 2);  // the server converts text to the column's type
  database->SetLong(3, 3);
  database->SetUnsigned(7, 4);
  database->SetFileTime(stamp, 5);
  database->Execute();

  database->OpenSql(
      "SELECT ID, NAME, CODE, SMALL, BIG, PRICE, RATIO, STAMP, DAY_ONLY, CLOCK, 'x' AS ALIASED"
      " FROM T ORDER BY ID");
  ASSERT_FALSE(database->IsEof());
  database->First();
  std::int32_t id = 0;
  std::string text;
  double real = 0;
  std::uint32_t unsignedValue = 0;
  FILETIME time{};

  database->GetLong(id, "ID");
  EXPECT_EQ(id, 1);
  database->GetString(text, 1);
  EXPECT_EQ(text, "O'Brien \"quoted\"");
  database->GetString(text, "CODE");
  EXPECT_EQ(text, "AB");  // CHAR padding is dropped
  database->GetLong(id, "SMALL");
  EXPECT_EQ(id, -7);
  database->GetUnsigned(unsignedValue, "BIG");
  EXPECT_EQ(unsignedValue, 4000000000u);
  database->GetDouble(real, "PRICE");
  EXPECT_DOUBLE_EQ(real, 12.35);  // rounded to the column's scale by the server
  database->GetString(text, "PRICE");
  EXPECT_EQ(text, "12.35");
  database->GetLong(id, "PRICE");
  EXPECT_EQ(id, 12);
  database->GetDouble(real, 6);
  EXPECT_DOUBLE_EQ(real, 0.1);
  database->GetFileTime(time, "STAMP");
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(stamp));
  database->GetString(text, "STAMP");
  EXPECT_EQ(text, "2024-02-29 13:45:30.250");
  database->GetFileTime(time, "DAY_ONLY");
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(At(2024, 2, 29, 0, 0, 0)));
  database->GetString(text, "DAY_ONLY");
  EXPECT_EQ(text, "2024-02-29");
  database->GetFileTime(time, "CLOCK");
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(At(1899, 12, 30, 13, 45, 30, 250)));
  database->GetString(text, "clock");
  EXPECT_EQ(text, "13:45:30.250");
  database->GetString(text, "ALIASED");
  EXPECT_EQ(text, "x");
  // A date and time read as a number is its OLE date.
  database->GetDouble(real, "DAY_ONLY");
  EXPECT_DOUBLE_EQ(real, 45351.0);

  database->Next();
  ASSERT_FALSE(database->IsEof());
  database->GetLong(id, 0);
  EXPECT_EQ(id, 2);
  database->GetLong(id, "SMALL");
  EXPECT_EQ(id, 42);
  database->GetString(text, "PRICE");
  EXPECT_EQ(text, "3.00");
  database->GetFileTime(time, "STAMP");
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(stamp));

  database->Next();
  EXPECT_TRUE(database->IsEof());
  database->Next();  // stays at the end
  EXPECT_TRUE(database->IsEof());
}

// The short info request that stands in for the client's describe of the
// parameters on every preparation: the engine must answer it in full, or
// every preparation falls back to the costly way.
TEST_F(InterbaseDatabaseEmbeddedTest, TheEngineAnswersTheShortStatementInfoRequest)
{
  database->ExecuteSql("CREATE TABLE SHAPES (S VARCHAR(12), L INTEGER, N NUMERIC(9, 2) NOT NULL)");
  const platform::firebird::ClientApi& api = platform::firebird::ClientLibrary::Instance().Api();
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  for (const auto& [item, value] :
       {std::pair<char, std::string>{isc_dpb_user_name, "SYSDBA"}, {isc_dpb_config, "Providers=Engine12"}}) {
    dpb += item;
    dpb += static_cast<char>(value.size());
    dpb += value;
  }
  ISC_STATUS_ARRAY status{};
  isc_db_handle attachment = 0;
  isc_tr_handle transaction = 0;
  isc_stmt_handle statement = 0;
  api.isc_attach_database(status, 0, databasePath.c_str(), &attachment, static_cast<short>(dpb.size()),
                          dpb.data());
  ASSERT_EQ(status[1], 0);
  api.isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr);
  api.isc_dsql_allocate_statement(status, &attachment, &statement);
  api.isc_dsql_prepare(status, &transaction, &statement, 0, "INSERT INTO SHAPES (S, L, N) VALUES (?, ?, ?)",
                       3, nullptr);
  ASSERT_EQ(status[1], 0);
  std::vector<char> answer(platform::firebird::StatementInfoBufferSize(3));
  api.isc_dsql_sql_info(status, &statement, static_cast<short>(platform::firebird::StatementInfoItemCount),
                        reinterpret_cast<const ISC_SCHAR*>(platform::firebird::StatementInfoItems),
                        static_cast<short>(answer.size()), answer.data());
  ASSERT_EQ(status[1], 0);
  platform::firebird::StatementInfo info;
  EXPECT_TRUE(platform::firebird::ParseStatementInfo(reinterpret_cast<const unsigned char*>(answer.data()),
                                                     answer.size(), info));
  EXPECT_EQ(info.statementType, static_cast<unsigned>(isc_info_sql_stmt_insert));
  ASSERT_EQ(info.parameters.size(), 3u);
  EXPECT_EQ(info.parameters[0].type, SQL_VARYING | 1);
  // Bytes: twelve characters of the attachment's character set.
  EXPECT_TRUE(info.parameters[0].length >= 12 && info.parameters[0].length % 12 == 0)
      << info.parameters[0].length;
  EXPECT_EQ(info.parameters[1].type, SQL_LONG | 1);
  EXPECT_EQ(info.parameters[2].type, SQL_LONG);
  EXPECT_EQ(info.parameters[2].scale, -2);
  api.isc_dsql_free_statement(status, &statement, DSQL_drop);
  api.isc_rollback_transaction(status, &transaction);
  api.isc_detach_database(status, &attachment);
}

TEST_F(InterbaseDatabaseEmbeddedTest, AnUnboundParameterIsNull)
{
  database->ExecuteSql("CREATE TABLE N (I INTEGER, V VARCHAR(10))");
  database->ClearSql();
  database->AddSql("INSERT INTO N (I, V) VALUES (:I, :V)");
  database->SetLong(5, "I");
  database->Execute();
  EXPECT_EQ(Count(*database, "N WHERE I = 5 AND V IS NULL"), 1);
}

TEST_F(InterbaseDatabaseEmbeddedTest, TimestampsADayApartAndSecondsSurviveTheRoundTrip)
{
  database->ExecuteSql("CREATE TABLE S (N INTEGER, S TIMESTAMP)");
  const FILETIME first = At(1999, 12, 31, 23, 59, 59);
  for (int n = 0; n < 3; ++n) {
    database->ClearSql();
    database->AddSql("INSERT INTO S (N, S) VALUES (:N, :S)");
    database->SetLong(n, "N");
    database->SetFileTime(platform::FromTicks(platform::ToTicks(first) + n * Day), "S");
    database->Execute();
  }
  database->OpenSql("SELECT S, CAST(S AS DATE) FROM S ORDER BY N");
  std::uint64_t previous = 0;
  std::string dates;
  for (int n = 0; n < 3; ++n, database->Next()) {
    ASSERT_FALSE(database->IsEof());
    FILETIME time{};
    database->GetFileTime(time, 0);
    if (n > 0) {
      EXPECT_EQ(platform::ToTicks(time) - previous, Day);
    }
    previous = platform::ToTicks(time);
    std::string date;
    database->GetString(date, 1);
    dates += date + ";";
  }
  EXPECT_EQ(dates, "1999-12-31;2000-01-01;2000-01-02;");

  // The zero FILETIME is 1601-01-01, which the server can store; NULL is
  // the only value that reads back as zero.
  database->ExecuteSql("DELETE FROM S");
  database->ClearSql();
  database->AddSql("INSERT INTO S (N, S) VALUES (1, :S)");
  database->SetFileTime(FILETIME{}, "S");
  database->Execute();
  database->OpenSql("SELECT S FROM S");
  std::string text;
  database->GetString(text, 0);
  EXPECT_EQ(text, "1601-01-01 00:00:00");
}

TEST_F(InterbaseDatabaseEmbeddedTest, RunsTheBenchmarkStatementsAsOneTextEach)
{
  database->ExecuteSql("CREATE DOMAIN DATETIME AS TIMESTAMP");
  // Several CR LF lines, executed as one statement each.
  for (const char* name : {"CREATE_TABLES_I", "CREATE_TABLES_II"}) {
    const std::string text = LoadStatement(name);
    ASSERT_NE(text.find("\r\n"), std::string::npos) << name;
    database->ExecuteSql(text);
  }
  const FILETIME created = At(2024, 5, 1, 0, 0, 0);
  database->BeginTransaction();
  database->ClearSql();
  database->AddSql(LoadStatement("INSERT_DEVICES"));
  database->SetString("SN00001", "SERIAL_NUMBER");
  database->SetString("00.00.00.00.00.00", "MAC_ADDRESS");
  database->SetString("Quindo 1100", "MODEL");
  database->SetString("Vantu", "MANUFACTURER");
  database->SetString("172.17.1.3", "NETWORK_ADDRESS_HOST_NAME");
  database->SetString("Simulated printer data", "INFO");
  database->SetFileTime(created, "CREATION_DATE");
  database->Execute();
  for (std::int32_t data = 1; data <= 2; ++data) {
    database->ClearSql();
    database->AddSql(LoadStatement("INSERT_TRANSACTION"));
    database->SetString("SN00001", "SERIAL_NUMBER");
    database->SetFileTime(platform::FromTicks(platform::ToTicks(created) + data * Day), "LAST_STATUS_CHANGE");
    database->SetLong(data, "DATA");
    database->Execute();
  }
  database->Commit();

  database->OpenSql(LoadStatement("GET_TRANSACTIONS_COUNT"));
  std::int32_t count = 0;
  database->GetLong(count, 0);
  EXPECT_EQ(count, 2);
  database->OpenSql(LoadStatement("READ_DEVICES_DATA"));
  std::int32_t sum = 0;
  for (; !database->IsEof(); database->Next()) {
    std::string serial;
    std::int32_t data = 0;
    database->GetString(serial, "SERIAL_NUMBER");
    database->GetLong(data, "DATA");
    EXPECT_EQ(serial, "SN00001");
    sum += data;
  }
  EXPECT_EQ(sum, 3);
  // A device's rows go with it.
  database->ExecuteSql("DELETE FROM DEVICE_LIST");
  database->Commit();
  EXPECT_EQ(Count(*database, "DEVICE_DATA"), 0);
}

TEST_F(InterbaseDatabaseEmbeddedTest, ReadsForwardOnlyAndFirstStartsOver)
{
  database->ExecuteSql("CREATE TABLE F (N INTEGER)");
  database->BeginTransaction();
  for (int n = 1; n <= 5; ++n) {
    database->ClearSql();
    database->AddSql("INSERT INTO F VALUES (:N)");
    database->SetLong(n, "N");
    database->Execute();
  }
  database->Commit();

  database->OpenSql("SELECT N FROM F ORDER BY N");
  std::int32_t sum = 0;
  std::int32_t n = 0;
  for (; !database->IsEof(); database->Next()) {
    database->GetLong(n, "N");
    sum += n;
  }
  EXPECT_EQ(sum, 15);
  // After the end the last row stays readable.
  database->GetLong(n, 0);
  EXPECT_EQ(n, 5);
  database->First();
  ASSERT_FALSE(database->IsEof());
  database->GetLong(n, 0);
  EXPECT_EQ(n, 1);

  database->OpenSql("SELECT N FROM F WHERE N > 99");
  EXPECT_TRUE(database->IsEof());
  database->First();
  EXPECT_TRUE(database->IsEof());

  // A statement without rows cannot be opened; one with rows can be executed.
  EXPECT_KC_THROW(database->OpenSql("DELETE FROM F WHERE N = 1"), KcDatabaseException,
                  DatabaseError::Unclassified);
  EXPECT_NO_THROW(database->ExecuteSql("SELECT N FROM F"));
  EXPECT_TRUE(database->IsEof());
}

TEST_F(InterbaseDatabaseEmbeddedTest, StatementsThatDoNotPrepareOrConvertFailWhenUsed)
{
  database->ExecuteSql("CREATE TABLE U (N INTEGER)");
  database->ClearSql();
  database->AddSql("INSERT INTO U (N) VALUES (:N)");
  // Text the server cannot convert fails at Execute, unclassified.
  database->SetString("not a number", "N");
  EXPECT_KC_THROW(database->Execute(), KcDatabaseException, DatabaseError::Unclassified);
  // A statement that does not prepare fails at the first use.
  database->ClearSql();
  database->AddSql("INSERT INTO NOWHERE (N) VALUES (:N)");
  EXPECT_KC_THROW(database->SetLong(1, "N"), KcDatabaseException, DatabaseError::Unclassified);
}

TEST_F(InterbaseDatabaseEmbeddedTest, TheAttachmentIsEmbeddedAndReconnects)
{
  database->OpenSql(NetworkProtocolQuery);
  std::string protocol = "x";
  database->GetString(protocol, 0);
  EXPECT_EQ(protocol, "");  // NULL: no network in between

  EXPECT_TRUE(database->IsConnected());
  database->Disconnect();
  EXPECT_FALSE(database->IsConnected());
  EXPECT_KC_THROW(database->OpenSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException,
                  DatabaseError::NoConnection);
  database->Connect();
  database->Connect();  // connected already: nothing happens
  EXPECT_TRUE(database->IsConnected());
  database->OpenSql("SELECT 1 FROM RDB$DATABASE");
  EXPECT_FALSE(database->IsEof());
}

TEST(InterbaseDatabaseConnectTest, ConnectionFailuresCarryTheirNumbers)
{
  TempFolder folder;
  struct Case {
    std::string connectionString;
    std::uint32_t number;
  };
  const Case cases[] = {
      {ConnectionString(folder.File("missing.fdb")), DatabaseError::FileNotFound},
      {ConnectionString(folder.File("no folder/missing.fdb")), DatabaseError::FileNotFound},
      // No database_name entry: the name is empty and nothing opens.
      {"user_name=SYSDBA,password=x", DatabaseError::FileNotFound},
      // Nothing listens on this loopback port.
      {ConnectionString("localhost/3059:" + folder.File("x.fdb")), DatabaseError::ServerUnavailable},
      {ConnectionString("inet://127.0.0.1:3059/" + folder.File("x.fdb")), DatabaseError::ServerUnavailable},
      {ConnectionString("nohost.invalid:" + folder.File("x.fdb")), DatabaseError::HostNotFound},
  };
  for (const Case& c : cases) {
    KcInterbaseDatabase database(1, c.connectionString);
    EXPECT_KC_THROW(database.Connect(), KcDatabaseException, c.number,
                    ::testing::Not(::testing::HasSubstr("password=x")))
        << c.connectionString;
    // A failed Connect leaves no statement behind.
    EXPECT_FALSE(database.IsConnected());
    EXPECT_KC_THROW(database.IsEof(), KcDatabaseException, DatabaseError::NoConnection);
  }
}

TEST(InterbaseDatabaseConnectTest, ConnectionStringsKeepBlanksAndQuotesInPaths)
{
  TempFolder folder;
  const std::string path = folder.File("my \"odd\", folder");
  std::filesystem::create_directory(path);
  const std::string file = path + "/bench 1.fdb";
  // A second database_name and unknown names are parameters, and ignored.
  const std::string connectionString = KcCommaText::Join(
      {"user_name=SYSDBA", "database_name=" + file, "database_name=/elsewhere.fdb", "num_buffers=100"});
  KcInterbaseDatabase::CreateDatabase(connectionString);
  EXPECT_TRUE(std::filesystem::exists(file));
  // An existing file is not created over.
  EXPECT_THROW(KcInterbaseDatabase::CreateDatabase(connectionString), KcDatabaseException);

  KcInterbaseDatabase database(1, connectionString);
  database.Connect();
  database.OpenSql("SELECT MON$SQL_DIALECT, TRIM(RDB$CHARACTER_SET_NAME) FROM MON$DATABASE, RDB$DATABASE");
  std::int32_t dialect = 0;
  std::string characterSet;
  database.GetLong(dialect, 0);
  database.GetString(characterSet, 1);
  EXPECT_EQ(dialect, 3);
  EXPECT_EQ(characterSet, "UTF8");
}

TEST(InterbaseDatabaseConnectTest, CreateDatabaseFailsInAMissingFolder)
{
  TempFolder folder;
  EXPECT_THROW(KcInterbaseDatabase::CreateDatabase(ConnectionString(folder.File("none/x.fdb"))),
               KcDatabaseException);
}

}  // namespace
