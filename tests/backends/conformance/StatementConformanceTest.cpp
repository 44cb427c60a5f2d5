// The conformance suite on connections and statements: connecting, texts of
// several lines, empty and forward-only results, failures and their log,
// and RecordExists.
#include "DatabaseConformance.h"
#include "KcAssertions.h"

#include "engine/DatabaseErrors.h"
#include "engine/Statements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ::testing::HasSubstr;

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

}  // namespace
