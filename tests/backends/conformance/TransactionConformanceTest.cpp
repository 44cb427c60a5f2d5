// The conformance suite on transactions: commit and rollback as others see
// them, statements that commit themselves, and what Disconnect and the
// destructor do with an open transaction.
#include "DatabaseConformance.h"
#include "KcAssertions.h"

#include "engine/DatabaseErrors.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
