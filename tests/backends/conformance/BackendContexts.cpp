// The three backends as the conformance suite meets them. To add a backend,
// add its entry here (and its library to the suite's target); the suite runs
// every test on it.
#include "BackendContext.h"

#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "backends/oledb/GenericOleDbDatabase.h"
#include "backends/oledb/OleBase.h"
#include "engine/CommaText.h"
#include "engine/DatabaseErrors.h"
#include "platform/oledb/FirebirdProvider.h"

#include <gtest/gtest.h>

namespace {

std::string InitializationString(const std::string& databasePath)
{
  return "Provider=Tarvoque.Firebird;Data Source=" + databasePath + ";User ID=SYSDBA;Password=quartzelk";
}

BackendContext Native()
{
  BackendContext context;
  context.name = "Native";
  context.accessPath = 0;
  context.connectionString = [](const std::string& databasePath) {
    return KcCommaText::Join({"database_name=" + databasePath, "user_name=SYSDBA", "password=quartzelk"});
  };
  context.make = [](const std::string& connectionString) -> std::unique_ptr<KcAbstractDatabase> {
    return std::make_unique<KcInterbaseDatabase>(0, connectionString);
  };
  // Only a message the fixed table does not know is logged, and a statement
  // failure is such a message.
  context.errorCategory = "Interbase";
  context.errorPrefix = "Unknown IB error: ";
  // The component layer's statement lines; Open leaves the query on its
  // first row.
  context.addSqlAddsLines = true;
  context.openMakesFirstRowCurrent = true;
  // The component layer commits each statement while nobody has asked for a
  // transaction; the first request hands the transaction to the caller.
  context.autoCommitEndsAtFirstTransactionCall = true;
  // Starting a transaction that is already active is swallowed.
  context.nestedBeginFails = false;
  // Field failures come through the client library's own checks: a missing
  // field is out of range, a failed conversion is an unclassified error; a
  // parameter the statement lacks is refused by the client as unclassified.
  context.unknownFieldError = DatabaseError::FieldOutOfRange;
  context.fieldConversionError = DatabaseError::Unclassified;
  context.noRowError = DatabaseError::FieldOutOfRange;
  context.unknownParameterError = DatabaseError::Unclassified;
  // Every statement and transaction call checks for the connection first.
  context.transactionWithoutConnectionError = DatabaseError::NoConnection;
  context.statementWithoutConnectionError = DatabaseError::NoConnection;
  return context;
}

BackendContext Ado()
{
  BackendContext context;
  context.name = "Ado";
  context.accessPath = 1;
  context.connectionString = InitializationString;
  context.make = [](const std::string& connectionString) -> std::unique_ptr<KcAbstractDatabase> {
    return std::make_unique<KcGenericAdoDatabase>(0, connectionString);
  };
  context.errorCategory = "GENERIC ADO";
  context.errorPrefix = "UNCOUGHT: ";
  context.addSqlAddsLines = true;
  context.openMakesFirstRowCurrent = true;
  context.autoCommitEndsAtFirstTransactionCall = false;
  context.nestedBeginFails = true;
  // Every field failure is one number and every parameter failure another.
  context.unknownFieldError = DatabaseError::FieldReadFailed;
  context.fieldConversionError = DatabaseError::FieldReadFailed;
  context.noRowError = DatabaseError::FieldReadFailed;
  context.unknownParameterError = DatabaseError::BindFailed;
  // Transactions are checked for the connection; statements are left to the
  // shared query, whose failure is translated like any other.
  context.transactionWithoutConnectionError = DatabaseError::NoConnection;
  context.statementWithoutConnectionError = DatabaseError::Unclassified;
  return context;
}

BackendContext OleDb()
{
  BackendContext context;
  context.name = "OleDb";
  context.accessPath = 2;
  context.connectionString = InitializationString;
  context.make = [](const std::string& connectionString) -> std::unique_ptr<KcAbstractDatabase> {
    return std::make_unique<KcGenericOleDbDatabase>(0, connectionString);
  };
  // Every provider and library object is released with the backend.
  context.afterTest = [] {
    EXPECT_EQ(platform::oledb::FirebirdProviderObjectCount(), 0);
    EXPECT_EQ(ole_lib::GetComponentCount(), 0);
  };
  context.errorCategory = "GENERIC OLEDB";
  context.errorPrefix = "UNCOUGHT: ";
  // The command text is one string the texts are appended to; rows are
  // fetched by First, not by the execution.
  context.addSqlAddsLines = false;
  context.openMakesFirstRowCurrent = false;
  context.autoCommitEndsAtFirstTransactionCall = false;
  context.nestedBeginFails = true;
  // Positions and names are checked against the row's descriptions (16);
  // reading before a row is fetched is 38.
  context.unknownFieldError = DatabaseError::FieldOutOfRange;
  context.fieldConversionError = DatabaseError::FieldReadFailed;
  context.noRowError = DatabaseError::NoRowData;
  context.unknownParameterError = DatabaseError::FieldOutOfRange;
  // Without a session the client library's own failure is translated.
  context.transactionWithoutConnectionError = DatabaseError::Unclassified;
  context.statementWithoutConnectionError = DatabaseError::Unclassified;
  return context;
}

}  // namespace

const std::vector<BackendContext>& BackendContexts()
{
  static const std::vector<BackendContext> contexts = {Native(), Ado(), OleDb()};
  return contexts;
}
