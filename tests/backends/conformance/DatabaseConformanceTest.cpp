// One suite over KcAbstractDatabase and the generic benchmark operations,
// run on every backend of BackendContexts() against a fresh embedded
// database per test. What a backend may do differently is read from its
// context, never from its name; what the database holds afterwards is read
// back through a separate native connection.
#include "BackendContext.h"
#include "BenchmarkDatabaseFixture.h"
#include "KcAssertions.h"
#include "LogCapture.h"
#include "PrepareBackendsOnce.h"
#include "TimeFields.h"

#include "backends/BenchmarkBackends.h"
#include "engine/DatabaseErrors.h"
#include "engine/Statements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <thread>

namespace {

// The whole executable runs in a zone with daylight saving, set before any
// thread starts: a local 02:30 on 2024-03-31 does not exist there, and
// timestamps must still cross every backend unchanged.
const bool zoneSet = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

using ::testing::HasSubstr;

class DatabaseConformance : public ::testing::TestWithParam<BackendContext> {
protected:
  DatabaseConformance() : log(database.Folder().File("test.log")) {}

  void TearDown() override
  {
    if (Context().afterTest)
      Context().afterTest();
  }

  const BackendContext& Context() const { return GetParam(); }
  std::string ConnectionString() const { return Context().connectionString(database.Path()); }
  std::unique_ptr<KcAbstractDatabase> Make() const { return Context().make(ConnectionString()); }
  std::unique_ptr<KcAbstractDatabase> Connected() const
  {
    auto backend = Make();
    backend->Connect();
    return backend;
  }

  // The statement in a transaction of its own.
  static void Run(KcAbstractDatabase& backend, const std::string& sql)
  {
    backend.BeginTransaction();
    backend.ExecuteSql(sql);
    backend.Commit();
  }
  // Opens the query and makes its first row current, as callers do.
  static void OpenFirst(KcAbstractDatabase& backend, const std::string& sql)
  {
    backend.OpenSql(sql);
    if (!backend.IsEof())
      backend.First();
  }

  std::int32_t Count(const std::string& table) const
  {
    return database.QueryLong("SELECT COUNT(*) FROM " + table);
  }
  std::int32_t BenchmarkTables() const
  {
    return database.QueryLong(
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('DEVICE_LIST', 'DEVICE_DATA')");
  }

  // The failures the backend's ProcessError logged since the mark: only the
  // first record of each carries the prefix.
  std::size_t LoggedFailures() const
  {
    return log.Matching({Context().errorCategory, Context().errorPrefix}).size();
  }
  // How many failures of a generic operation were logged since the mark. The
  // message is the access layer's own text, a record per line; the records of
  // one call follow each other with the same location, so consecutive calls
  // from the same place count once.
  std::size_t GenericFailures(const std::string& operation) const
  {
    std::size_t calls = 0;
    std::string previous;
    for (const std::string& line : log.Lines()) {
      const bool matched = line.find("Exception!") != std::string::npos &&
                           line.find("CRITICAL") != std::string::npos &&
                           line.find("HcGenericDatabase<T>::" + operation) != std::string::npos;
      const std::string location = matched ? line.substr(line.rfind('[')) : std::string();
      if (matched && location != previous)
        ++calls;
      previous = location;
    }
    return calls;
  }

  // The generic operations run where the programs run them: on a thread of
  // their own, not the one that owns the program's COM initialisation.
  template <typename Body>
  static void OnWorkerThread(Body&& body)
  {
    std::thread worker(std::forward<Body>(body));
    worker.join();
  }

  BenchmarkDatabaseFixture database;
  LogCapture log;
};

// ---- values ---------------------------------------------------------------

struct ValueRow {
  std::string text;
  std::int32_t number;
  double real;
  FILETIME time;
  std::uint32_t unsignedNumber;
};

TEST_P(DatabaseConformance, EveryTypeRoundTripsByNameAndByPosition)
{
  const ValueRow rows[] = {
      {"O'Brien \"quoted\"", -5, 2.5, At(2024, 3, 31, 2, 30, 0, 123), 4000000000u},  // in the zone's gap
      {"Grüße, ½ € 漢字", std::numeric_limits<std::int32_t>::min(), -0.125, At(1999, 12, 31, 23, 59, 59), 0},
      {"   blanks kept   ", std::numeric_limits<std::int32_t>::max(), 0.1, At(2024, 2, 29, 13, 45, 30, 250),
       65535},
      {"x", 0, 1e300, At(1900, 1, 1, 0, 0, 0, 1), 70000},
  };
  auto backend = Connected();
  Run(*backend,
      "CREATE TABLE VALS (ID INTEGER NOT NULL, S VARCHAR(40), L INTEGER, D DOUBLE PRECISION,"
      " T TIMESTAMP, U BIGINT)");
  backend->BeginTransaction();
  for (std::size_t id = 0; id < std::size(rows); ++id) {
    const ValueRow& row = rows[id];
    backend->ClearSql();
    backend->AddSql("INSERT INTO VALS (ID, S, L, D, T, U)");
    backend->AddSql(" VALUES (:ID, :S, :L, :D, :T, :U)");
    if (id % 2 == 0) {
      // Names match without regard to case.
      backend->SetLong(static_cast<std::int32_t>(id), std::string("id"));
      backend->SetString(row.text, std::string("S"));
      backend->SetLong(row.number, std::string("l"));
      backend->SetDouble(row.real, std::string("D"));
      backend->SetFileTime(row.time, std::string("T"));
      backend->SetUnsigned(row.unsignedNumber, std::string("U"));
    } else {
      backend->SetLong(static_cast<std::int32_t>(id), 0);
      backend->SetString(row.text, 1);
      backend->SetLong(row.number, 2);
      backend->SetDouble(row.real, 3);
      backend->SetFileTime(row.time, 4);
      backend->SetUnsigned(row.unsignedNumber, 5);
    }
    backend->Execute();
  }
  backend->Commit();
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM VALS WHERE T = TIMESTAMP '2024-03-31 02:30:00.1230' AND "
                               "S = 'O''Brien \"quoted\"' AND U = 4000000000"),
            1);

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT ID, S, L, D, T, U FROM VALS ORDER BY ID");
  for (std::size_t id = 0; id < std::size(rows); ++id, backend->Next()) {
    SCOPED_TRACE(id);
    ASSERT_FALSE(backend->IsEof());
    const ValueRow& row = rows[id];
    std::int32_t readId = -1;
    std::string text;
    std::int32_t number = 0;
    double real = 0;
    FILETIME time{};
    std::uint32_t unsignedNumber = 0;
    if (id % 2 == 0) {
      backend->GetLong(readId, std::string("ID"));
      backend->GetString(text, std::string("s"));
      backend->GetLong(number, std::string("L"));
      backend->GetDouble(real, std::string("d"));
      backend->GetFileTime(time, std::string("T"));
      backend->GetUnsigned(unsignedNumber, std::string("U"));
    } else {
      backend->GetLong(readId, 0);
      backend->GetString(text, 1);
      backend->GetLong(number, 2);
      backend->GetDouble(real, 3);
      backend->GetFileTime(time, 4);
      backend->GetUnsigned(unsignedNumber, 5);
    }
    EXPECT_EQ(readId, static_cast<std::int32_t>(id));
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(number, row.number);
    EXPECT_EQ(real, row.real);
    EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(row.time));
    EXPECT_EQ(unsignedNumber, row.unsignedNumber);
  }
  EXPECT_TRUE(backend->IsEof());
  backend->Commit();
}

// NULL reads as the type's zero in every getter: "", 0, 0.0 and the zero
// FILETIME (which no stored time can be: the server's first day is 0001-01-01).
TEST_P(DatabaseConformance, NullReadsAsTheZeroOfEveryType)
{
  auto backend = Connected();
  Run(*backend,
      "CREATE TABLE N (ID INTEGER, S VARCHAR(10), L INTEGER, D DOUBLE PRECISION, T TIMESTAMP,"
      " U BIGINT)");
  Run(*backend, "INSERT INTO N (ID) VALUES (1)");
  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT S, L, D, T, U FROM N");
  ASSERT_FALSE(backend->IsEof());
  std::string text = "x";
  std::int32_t number = -1;
  double real = -1;
  FILETIME time = At(2000, 1, 1);
  std::uint32_t unsignedNumber = 9;
  backend->GetString(text, 0);
  backend->GetLong(number, std::string("L"));
  backend->GetDouble(real, 2);
  backend->GetFileTime(time, std::string("T"));
  backend->GetUnsigned(unsignedNumber, 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(number, 0);
  EXPECT_EQ(real, 0.0);
  EXPECT_EQ(platform::ToTicks(time), 0u);
  EXPECT_EQ(unsignedNumber, 0u);
  // Every column, read as every type.
  for (std::int32_t column = 0; column < 5; ++column) {
    SCOPED_TRACE(column);
    backend->GetString(text, column);
    backend->GetLong(number, column);
    backend->GetDouble(real, column);
    backend->GetUnsigned(unsignedNumber, column);
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(unsignedNumber, 0u);
  }
  backend->Commit();
}

TEST_P(DatabaseConformance, NumbersReadAcrossColumnTypes)
{
  auto backend = Connected();
  backend->BeginTransaction();
  OpenFirst(*backend,
            "SELECT CAST(-7 AS SMALLINT), CAST(5000000 AS BIGINT), CAST(12.345 AS NUMERIC(9,2)), 42,"
            " CAST(3 AS DOUBLE PRECISION) FROM RDB$DATABASE");
  ASSERT_FALSE(backend->IsEof());
  std::int32_t number = 0;
  double real = 0;
  std::string text;
  backend->GetLong(number, 0);
  EXPECT_EQ(number, -7);
  backend->GetLong(number, 1);
  EXPECT_EQ(number, 5000000);
  backend->GetDouble(real, 2);
  EXPECT_DOUBLE_EQ(real, 12.35);  // rounded to the column's scale by the server
  backend->GetDouble(real, 3);
  EXPECT_EQ(real, 42.0);
  backend->GetString(text, 3);
  EXPECT_EQ(text, "42");
  backend->GetLong(number, 4);
  EXPECT_EQ(number, 3);
  backend->Commit();
}

// ---- fields and parameters: positions, names and their failures -------------

TEST_P(DatabaseConformance, FieldsAreFoundByPositionOrNameAndOthersFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  std::int32_t value = 0;
  EXPECT_KC_THROW(backend->GetLong(value, 0), KcDatabaseException, context.noRowError) << "no result yet";

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT 1 AS A, 2 AS B FROM RDB$DATABASE");
  struct Case {
    std::int32_t position;  // read by, or for a name found: where it is
    const char* name;
    bool found;
    std::int32_t value;
  };
  const Case cases[] = {
      {0, nullptr, true, 1},   {1, nullptr, true, 2},  {1, "b", true, 2},
      {0, "A", true, 1},       {2, nullptr, false, 0},  // the column count
      {-1, nullptr, false, 0}, {0, "C", false, 0},     {0, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? std::string(c.name) : std::to_string(c.position));
    value = 0;
    const auto read = [&] {
      if (c.name != nullptr)
        backend->GetLong(value, std::string(c.name));
      else
        backend->GetLong(value, c.position);
    };
    if (c.found)
      EXPECT_NO_THROW(read());
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>(read, context.unknownFieldError));
    EXPECT_EQ(value, c.value);
    if (c.name == nullptr)
      continue;
    // A name's position reads what the name reads.
    if (c.found)
      EXPECT_EQ(backend->ColumnPosition(c.name), c.position);
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>([&] { backend->ColumnPosition(c.name); },
                                                         context.unknownFieldError));
  }
  // Each statement's columns are found afresh.
  OpenFirst(*backend, "SELECT 3 AS B, 4 AS D FROM RDB$DATABASE");
  backend->GetLong(value, std::string("B"));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(backend->ColumnPosition("D"), 1);
  EXPECT_KC_THROW(backend->GetLong(value, std::string("A")), KcDatabaseException, context.unknownFieldError);
  backend->Commit();
}

TEST_P(DatabaseConformance, ValuesThatDoNotFitTheTypeAskedForFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  backend->BeginTransaction();
  OpenFirst(*backend,
            "SELECT CAST(5000000000 AS BIGINT), -1, 'abc', CAST(-5000000000 AS BIGINT) FROM RDB$DATABASE");
  std::int32_t number = 0;
  std::uint32_t unsignedNumber = 0;
  double real = 0;
  EXPECT_KC_THROW(backend->GetLong(number, 0), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetLong(number, 3), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetUnsigned(unsignedNumber, 1), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetUnsigned(unsignedNumber, 3), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetDouble(real, 2), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetLong(number, 2), KcDatabaseException, context.fieldConversionError);
  // The row is still there to be read.
  backend->GetLong(number, 1);
  EXPECT_EQ(number, -1);
  backend->Commit();
}

TEST_P(DatabaseConformance, ParametersTheStatementLacksFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  Run(*backend, "CREATE TABLE P (N INTEGER)");
  backend->BeginTransaction();
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (:N)");
  EXPECT_KC_THROW(backend->SetLong(1, std::string("M")), KcDatabaseException, context.unknownParameterError);
  EXPECT_KC_THROW(backend->SetLong(1, 1), KcDatabaseException, context.unknownParameterError);
  EXPECT_KC_THROW(backend->SetLong(1, -1), KcDatabaseException, context.unknownParameterError);
  // The statement is still usable with the right binding.
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (:N)");
  backend->SetLong(5, std::string("n"));
  backend->Execute();
  backend->Commit();
  EXPECT_EQ(database.QueryLong("SELECT SUM(N) FROM P"), 5);
}

// ---- transactions ---------------------------------------------------------

TEST_P(DatabaseConformance, TransactionsCommitForOthersAndRollBackForGood)
{
  auto backend = Connected();
  Run(*backend, "CREATE TABLE X (N INTEGER)");
  EXPECT_FALSE(backend->InTransaction());

  backend->BeginTransaction();
  EXPECT_TRUE(backend->InTransaction());
  backend->ExecuteSql("INSERT INTO X VALUES (1)");
  EXPECT_EQ(Count("X"), 0) << "not committed yet";
  backend->Commit();
  EXPECT_FALSE(backend->InTransaction());
  EXPECT_EQ(Count("X"), 1);

  backend->BeginTransaction();
  backend->ExecuteSql("INSERT INTO X VALUES (2)");
  backend->Rollback();
  EXPECT_FALSE(backend->InTransaction());
  EXPECT_EQ(Count("X"), 1);

  // Its own uncommitted rows are visible to the transaction itself.
  backend->BeginTransaction();
  backend->ExecuteSql("INSERT INTO X VALUES (3)");
  OpenFirst(*backend, "SELECT COUNT(*) FROM X");
  std::int32_t count = 0;
  backend->GetLong(count, 0);
  EXPECT_EQ(count, 2);
  if (Context().nestedBeginFails)
    EXPECT_KC_THROW(backend->BeginTransaction(), KcDatabaseException, DatabaseError::Unclassified);
  else
    EXPECT_NO_THROW(backend->BeginTransaction());
  EXPECT_TRUE(backend->InTransaction()) << "the first transaction goes on";
  backend->Commit();
  EXPECT_EQ(Count("X"), 2);

  // With no transaction there is nothing to end.
  EXPECT_KC_THROW(backend->Commit(), KcDatabaseException, DatabaseError::Unclassified);
  EXPECT_KC_THROW(backend->Rollback(), KcDatabaseException, DatabaseError::Unclassified);
}

TEST_P(DatabaseConformance, StatementsOutsideATransactionCommitThemselves)
{
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE A (N INTEGER)");
  backend->ExecuteSql("INSERT INTO A VALUES (1)");
  EXPECT_FALSE(backend->InTransaction());
  EXPECT_EQ(Count("A"), 1);

  backend->BeginTransaction();
  backend->Commit();
  backend->ExecuteSql("INSERT INTO A VALUES (2)");
  if (Context().autoCommitEndsAtFirstTransactionCall) {
    EXPECT_TRUE(backend->InTransaction());
    EXPECT_EQ(Count("A"), 1) << "waits for Commit";
    backend->Commit();
  } else {
    EXPECT_FALSE(backend->InTransaction());
  }
  EXPECT_EQ(Count("A"), 2);
}

TEST_P(DatabaseConformance, DisconnectAndDestructionCommitAnOpenTransaction)
{
  auto backend = Connected();
  Run(*backend, "CREATE TABLE D (N INTEGER)");
  backend->BeginTransaction();
  backend->ExecuteSql("INSERT INTO D VALUES (1)");
  backend->Disconnect();
  EXPECT_FALSE(backend->IsConnected());
  EXPECT_FALSE(backend->InTransaction());
  EXPECT_EQ(Count("D"), 1);

  backend->Connect();
  backend->BeginTransaction();
  backend->ExecuteSql("INSERT INTO D VALUES (2)");
  backend.reset();
  EXPECT_EQ(Count("D"), 2);
}

// ---- statements and results -------------------------------------------------

TEST_P(DatabaseConformance, ConnectsReconnectsAndIgnoresASecondConnect)
{
  auto backend = Make();
  EXPECT_FALSE(backend->IsConnected());
  EXPECT_FALSE(backend->InTransaction());
  backend->Connect();
  backend->Connect();
  EXPECT_TRUE(backend->IsConnected());
  backend->Disconnect();
  backend->Disconnect();
  EXPECT_FALSE(backend->IsConnected());
  backend->Connect();
  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT 7 FROM RDB$DATABASE");
  std::int32_t seven = 0;
  backend->GetLong(seven, 0);
  EXPECT_EQ(seven, 7);
  backend->Commit();
}

TEST_P(DatabaseConformance, StatementsAndTransactionsNeedAConnection)
{
  const std::uint32_t transactionError = Context().transactionWithoutConnectionError;
  const std::uint32_t statementError = Context().statementWithoutConnectionError;
  auto backend = Make();
  EXPECT_KC_THROW(backend->BeginTransaction(), KcDatabaseException, transactionError);
  EXPECT_KC_THROW(backend->Commit(), KcDatabaseException, transactionError);
  EXPECT_KC_THROW(backend->Rollback(), KcDatabaseException, transactionError);
  EXPECT_KC_THROW(backend->OpenSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException, statementError);
  EXPECT_KC_THROW(backend->ExecuteSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException, statementError);
  backend->Connect();
  backend->Disconnect();
  EXPECT_KC_THROW(backend->OpenSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException, statementError);
}

TEST_P(DatabaseConformance, AStatementOfSeveralLinesIsOneStatement)
{
  auto backend = Connected();
  // The statement resources are written with CR LF line ends.
  Run(*backend, "CREATE TABLE M (\r\n  A INTEGER,\r\n  B VARCHAR(5)\r\n)");
  Run(*backend, "INSERT INTO M (A, B)\r\nVALUES (1, 'one')");
  EXPECT_EQ(Count("M"), 1);

  // Texts added one by one form one statement; a text that starts with a
  // blank reads the same on every backend.
  backend->BeginTransaction();
  backend->ClearSql();
  backend->AddSql("SELECT A");
  backend->AddSql(" FROM M");
  backend->Open();
  if (!backend->IsEof())
    backend->First();
  ASSERT_FALSE(backend->IsEof());
  std::int32_t a = 0;
  backend->GetLong(a, 0);
  EXPECT_EQ(a, 1);

  // Without the blank only a backend that adds lines keeps the words apart.
  backend->ClearSql();
  backend->AddSql("SELECT A");
  backend->AddSql("FROM M");
  if (Context().addSqlAddsLines)
    EXPECT_NO_THROW(backend->Open());
  else
    EXPECT_KC_THROW(backend->Open(), KcDatabaseException, DatabaseError::Unclassified);
  backend->Commit();
}

TEST_P(DatabaseConformance, AnEmptyResultIsAtItsEndWithoutAFailure)
{
  auto backend = Connected();
  backend->BeginTransaction();
  backend->OpenSql("SELECT RDB$RELATION_ID FROM RDB$DATABASE WHERE 1 = 0");
  EXPECT_EQ(backend->IsEof(), Context().openMakesFirstRowCurrent);
  EXPECT_NO_THROW(backend->First());
  EXPECT_TRUE(backend->IsEof());
  EXPECT_NO_THROW(backend->Next());
  EXPECT_TRUE(backend->IsEof());
  backend->Commit();
}

TEST_P(DatabaseConformance, ReadsForwardToTheEndAndStaysThere)
{
  auto backend = Connected();
  Run(*backend, "CREATE TABLE F (N INTEGER)");
  backend->BeginTransaction();
  for (std::int32_t n = 1; n <= 5; ++n) {
    backend->ClearSql();
    backend->AddSql("INSERT INTO F VALUES (:N)");
    backend->SetLong(n, std::string("N"));
    backend->Execute();
  }
  backend->Commit();

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT N FROM F ORDER BY N");
  std::int32_t sum = 0;
  std::int32_t rows = 0;
  for (; !backend->IsEof(); backend->Next()) {
    std::int32_t n = 0;
    backend->GetLong(n, std::string("N"));
    sum += n;
    ++rows;
  }
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(sum, 15);
  EXPECT_NO_THROW(backend->Next());
  EXPECT_TRUE(backend->IsEof());
  backend->Commit();
}

TEST_P(DatabaseConformance, AStatementFailureIsNumberZeroLoggedOnceAndTheConnectionGoesOn)
{
  auto backend = Connected();
  Run(*backend, "CREATE TABLE TWICE (A INTEGER)");
  log.Mark();
  backend->BeginTransaction();
  EXPECT_KC_THROW(backend->ExecuteSql("CREATE TABLE TWICE (A INTEGER)"), KcDatabaseException,
                  DatabaseError::Unclassified, HasSubstr("TWICE"));
  EXPECT_EQ(LoggedFailures(), 1u);
  backend->Rollback();

  // A query of a table that is not there, and the empty statement a missing
  // statement resource gives.
  EXPECT_KC_THROW(OpenFirst(*backend, "SELECT * FROM NO_SUCH_TABLE"), KcDatabaseException,
                  DatabaseError::Unclassified, HasSubstr("NO_SUCH_TABLE"));
  EXPECT_KC_THROW(backend->ExecuteSql(LoadStatement("NO_SUCH_STATEMENT")), KcDatabaseException,
                  DatabaseError::Unclassified);
  EXPECT_EQ(LoggedFailures(), 3u);

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT 1 FROM RDB$DATABASE");
  EXPECT_FALSE(backend->IsEof());
  backend->Commit();
}

TEST_P(DatabaseConformance, RecordExistsFindsTextAndNumbersAndKeepsQuotesInside)
{
  auto backend = Connected();
  Run(*backend, "CREATE TABLE R (NAME VARCHAR(20), N INTEGER)");
  backend->BeginTransaction();
  EXPECT_FALSE(backend->RecordExists("R", "NAME", "X1"));
  EXPECT_FALSE(backend->RecordExists("R", "N", -5));
  backend->Commit();
  Run(*backend, "INSERT INTO R VALUES ('O''Brien', -5)");
  backend->BeginTransaction();
  EXPECT_TRUE(backend->RecordExists("R", "NAME", "O'Brien"));
  EXPECT_FALSE(backend->RecordExists("R", "NAME", "x' OR '1'='1"));
  EXPECT_FALSE(backend->RecordExists("R", "NAME", "o'brien"));
  EXPECT_TRUE(backend->RecordExists("R", "N", -5));
  EXPECT_FALSE(backend->RecordExists("R", "N", 5));
  // The backend's statement goes on working after each answer.
  OpenFirst(*backend, "SELECT COUNT(*) FROM R");
  std::int32_t count = -1;
  backend->GetLong(count, 0);
  EXPECT_EQ(count, 1);
  backend->Commit();
  EXPECT_KC_THROW(backend->RecordExists("NO_SUCH_TABLE", "N", 1), KcDatabaseException,
                  DatabaseError::Unclassified);
}

// ---- the generic benchmark operations over this backend ---------------------

TEST_P(DatabaseConformance, GenericCreateAndDropTables)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    ASSERT_NE(generic, nullptr);
    generic->CreateTables();
    EXPECT_EQ(BenchmarkTables(), 2);
    EXPECT_EQ(GenericFailures("CreateTables"), 0u);

    // Again: the first statement fails, is rolled back and logged once; the
    // operation returns normally.
    log.Mark();
    EXPECT_FALSE(generic->CreateTables());
    EXPECT_EQ(GenericFailures("CreateTables"), 1u);
    EXPECT_TRUE(generic->LastFailure().present);
    EXPECT_FALSE(generic->LastFailure().endsWork) << generic->LastFailure().text;
    EXPECT_EQ(BenchmarkTables(), 2);

    EXPECT_TRUE(generic->DropTables());
    EXPECT_EQ(BenchmarkTables(), 0);
    // Nothing to drop is no failure.
    log.Mark();
    EXPECT_TRUE(generic->DropTables());
    EXPECT_EQ(GenericFailures("DropTables"), 0u);

    // A half schema is dropped as it is: DEVICE_LIST alone, or DEVICE_DATA
    // alone (made here without its reference).
    for (const char* table : {"CREATE_TABLES_I", "CREATE TABLE DEVICE_DATA (SERIAL_NUMBER VARCHAR(32))"}) {
      const std::string statement = LoadStatement(table);
      database.Open()->ExecuteSql(statement.empty() ? std::string(table) : statement);
      EXPECT_EQ(BenchmarkTables(), 1);
      EXPECT_TRUE(generic->DropTables()) << generic->LastFailure().text;
      EXPECT_EQ(GenericFailures("DropTables"), 0u);
      EXPECT_EQ(BenchmarkTables(), 0);
    }
    EXPECT_TRUE(generic->CreateTables());
    EXPECT_EQ(BenchmarkTables(), 2);
  });
}

TEST_P(DatabaseConformance, GenericWritesDevicesAndRecordsWithTheirValues)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    generic->CreateTables();
    HcDeviceList devices;
    const FILETIME created = At(2026, 12, 24, 12, 0, 0, 789, 4321);
    GenerateDevices(devices, 3, created);
    generic->BeginTransaction();
    generic->WriteDevices(devices);
    generic->CommitTransaction();
    // The device keeps its time less the milliseconds, the sub-millisecond rest stays.
    EXPECT_EQ(platform::ToTicks(devices[0]->CreationDate),
              platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0, 4321)));

    devices[1]->Data = 42;
    devices[1]->LastStatusChange = At(2026, 12, 25, 0, 0, 0, 500);
    generic->BeginTransaction();
    generic->WriteDeviceData(*devices[1]);
    generic->CommitTransaction();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 1);
    EXPECT_EQ(GenericFailures(""), 0u);

    auto check = database.Open();
    check->BeginTransaction();
    OpenFirst(*check,
              "SELECT SERIAL_NUMBER, MAC_ADDRESS, MODEL, MANUFACTURER, NETWORK_ADDRESS_HOST_NAME, INFO, "
              "CREATION_DATE "
              "FROM DEVICE_LIST ORDER BY SERIAL_NUMBER");
    ASSERT_FALSE(check->IsEof());
    const char* const expected[] = {"SN00000", "00.00.00.00.00.00", "Quindo 1000",
                                    "Vantu",   "172.17.1.2",        "Simulated printer data"};
    for (std::int32_t column = 0; column < 6; ++column) {
      std::string text;
      check->GetString(text, column);
      EXPECT_EQ(text, expected[column]);
    }
    FILETIME stored;
    check->GetFileTime(stored, 6);
    EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 24, 12, 0, 0, 0)));

    OpenFirst(*check, "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA");
    ASSERT_FALSE(check->IsEof());
    std::string serial;
    check->GetString(serial, "SERIAL_NUMBER");
    EXPECT_EQ(serial, "SN00001");
    check->GetFileTime(stored, "LAST_STATUS_CHANGE");
    EXPECT_EQ(platform::ToTicks(stored), platform::ToTicks(At(2026, 12, 25, 0, 0, 0, 0)));
    std::int32_t data = 0;
    check->GetLong(data, "DATA");
    EXPECT_EQ(data, 42);
    check->Commit();
  });
}

TEST_P(DatabaseConformance, GenericCountsAndReadsAndFailsQuietly)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    // No tables yet: the count fails, returns 0 and writes one record.
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 0);
    EXPECT_EQ(GenericFailures("ReadDevicesTransactionCount"), 1u);

    generic->CreateTables();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 0);
    // Reading an empty table and reading past its end do nothing.
    log.Mark();
    generic->BeginTransaction();
    generic->ReadDevicesData();
    generic->ReadNextData();
    generic->ReadNextData();
    generic->CommitTransaction();
    EXPECT_EQ(GenericFailures(""), 0u);

    // An empty device list executes nothing; a full one is read back to the end.
    HcDeviceList devices;
    generic->WriteDevices(devices);
    GenerateDevices(devices, 4, At(2026, 1, 1));
    generic->BeginTransaction();
    generic->WriteDevices(devices);
    for (auto& device : devices) generic->WriteDeviceData(*device);
    generic->CommitTransaction();
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 4);
    generic->BeginTransaction();
    generic->ReadDevicesData();
    for (int row = 0; row < 4; ++row) {
      ASSERT_FALSE(generic->Backend()->IsEof()) << row;
      generic->ReadNextData();
    }
    EXPECT_TRUE(generic->Backend()->IsEof());
    generic->ReadNextData();
    generic->CommitTransaction();

    // The read loop finds its columns in the result it reads: the same
    // columns in another order, opened on the backend directly, read too.
    generic->BeginTransaction();
    generic->ReadDevicesData();
    ASSERT_TRUE(generic->ReadNextData());
    OpenFirst(*generic->Backend(), "SELECT DATA, LAST_STATUS_CHANGE, SERIAL_NUMBER FROM DEVICE_DATA");
    EXPECT_TRUE(generic->ReadNextData()) << generic->LastFailure().text;
    generic->CommitTransaction();

    // A device whose serial number is not in DEVICE_LIST breaks the reference:
    // the record is refused and its cause kept for the caller, who decides
    // what the log gets (a run may refuse thousands).
    HcDevice stranger;
    stranger.SerialNumber = "NOBODY";
    stranger.LastStatusChange = At(2026, 1, 1, 0, 0, 0, 0);
    log.Mark();
    generic->BeginTransaction();
    EXPECT_FALSE(generic->WriteDeviceData(stranger));
    generic->CommitTransaction();
    EXPECT_EQ(GenericFailures("WriteDeviceData"), 0u);
    EXPECT_THAT(generic->LastFailure().text, HasSubstr("FOREIGN KEY"));
    EXPECT_FALSE(generic->LastFailure().endsWork);
    EXPECT_EQ(generic->ReadDevicesTransactionCount(), 4);
    EXPECT_FALSE(generic->LastFailure().present);
  });
}

TEST_P(DatabaseConformance, GenericDescribesAnEmbeddedConnection)
{
  OnWorkerThread([&] {
    auto generic = MakeBenchmarkDatabase(Context().accessPath, ConnectionString());
    HcConnectionInfo info = generic->DescribeConnection();
    EXPECT_TRUE(info.connected) << info.error;
    EXPECT_EQ(info.protocol, "embedded");
    EXPECT_TRUE(info.forcedWrites);
    EXPECT_FALSE(info.serverVersion.empty());
    EXPECT_FALSE(info.tablesPresent);
    generic->CreateTables();
    EXPECT_TRUE(generic->DescribeConnection().tablesPresent);
  });
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseConformance, ::testing::ValuesIn(BackendContexts()),
                         [](const ::testing::TestParamInfo<BackendContext>& info) {
                           return info.param.name;
                         });

}  // namespace
