#include "backends/oledb/OleStatus.h"

#include "platform/com/ErrorInfo.h"
#include "platform/oledb/OleDbErrors.h"

#include <gtest/gtest.h>

namespace {

using ole_lib::t_ole_error;
using ole_lib::TOleStatus;

TEST(OleStatus, NamesComeFromTheTablesAndUnknownCodesAreHex)
{
  const std::pair<HRESULT, const char*> cases[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_UNEXPECTED, "E_UNEXPECTED"},
      {E_ACCESSDENIED, "E_ACCESSDENIED"},
      {MK_E_INTERMEDIATEINTERFACENOTSUPPORTED, "MK_E_INTERMEDIATEINTERFACENOTSUPPORTED"},
      {STG_E_ACCESSDENIED, "STG_E_ACCESSDENIED"},
      {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
      {DB_E_ERRORSOCCURRED, "DB_E_ERRORSOCCURRED"},
      {DB_E_PARAMNOTOPTIONAL, "DB_E_PARAMNOTOPTIONAL"},
      {DB_S_ENDOFROWSET, "DB_S_ENDOFROWSET"},
      {XACT_E_NOTRANSACTION, "XACT_E_NOTRANSACTION"},
      {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
      // Not in any table: upper-case hexadecimal without padding.
      {static_cast<HRESULT>(0x8000ABCDu), "0x8000ABCD"},
      {0x2A, "0x2A"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(TOleStatus(code).Name(), name);
  EXPECT_STREQ(TOleStatus::GeneralName(E_FAIL), "E_FAIL");
  EXPECT_EQ(TOleStatus::GeneralName(DB_E_NOTABLE), nullptr) << "OLE DB results are not in the general table";
}

TEST(OleStatus, StateAndTypeNames)
{
  EXPECT_EQ(oledb_lib::GetDBStatusName(DBSTATUS_S_ISNULL), "DBSTATUS_S_ISNULL");
  EXPECT_EQ(oledb_lib::GetDBStatusName(DBSTATUS_E_DATAOVERFLOW), "DBSTATUS_E_DATAOVERFLOW");
  EXPECT_EQ(oledb_lib::GetDBStatusName(99), "0x63");
  EXPECT_EQ(oledb_lib::GetDBBindStatusName(DBBINDSTATUS_BADORDINAL), "DBBINDSTATUS_BADORDINAL");
  EXPECT_EQ(oledb_lib::GetDBBindStatusName(99), "Unknown DBBindStatus [99]");
  EXPECT_EQ(oledb_lib::GetDBPropStatusName(DBPROPSTATUS_NOTSETTABLE), "DBPROPSTATUS_NOTSETTABLE");
  EXPECT_EQ(oledb_lib::GetDBRowStatusName(DBROWSTATUS_E_INVALID), "DBROWSTATUS_E_INVALID");
  EXPECT_EQ(oledb_lib::GetDBPendingStatusName(oledb_lib::DBPENDINGSTATUS_DELETED), "DBPENDINGSTATUS_DELETED");
  EXPECT_EQ(oledb_lib::GetDBTypeName(DBTYPE_DBTIMESTAMP), "DBTYPE_DBTIMESTAMP");
  EXPECT_EQ(oledb_lib::GetDBTypeName(DBTYPE_I4 | DBTYPE_ARRAY), "DBTYPE_I4 | DBTYPE_ARRAY");
  EXPECT_EQ(oledb_lib::GetDBTypeName(DBTYPE_STR | DBTYPE_BYREF), "DBTYPE_STR [DBTYPE_BYREF]");
}

TEST(OleError, MessageHasStepProviderTextSystemTextAndResultCode)
{
  // A code with a system text, and one without.
  const t_ole_error failed("Data Source initialization", E_FAIL, "I/O error for file \"x.fdb\"");
  EXPECT_EQ(
      failed.GetMessageText(),
      "Data Source initialization\nI/O error for file \"x.fdb\"\nUnspecified error\nResult code=E_FAIL");
  EXPECT_EQ(failed.GetDescription(), "Data Source initialization\nI/O error for file \"x.fdb\"");
  EXPECT_EQ(failed.GetStatus(), E_FAIL);
  EXPECT_STREQ(failed.what(), failed.GetMessageText().c_str());

  const t_ole_error noTable("Preparing a command", DB_E_NOTABLE, "Table unknown");
  EXPECT_EQ(noTable.GetMessageText(), "Preparing a command\nTable unknown\nResult code=DB_E_NOTABLE");

  const t_ole_error none("Commit transaction", S_OK, "ignored");
  EXPECT_EQ(none.GetMessageText(),
            "Commit transaction\nno error\nThe operation completed successfully.\nResult code=S_OK");

  // Without a description of its own, the thread's error information is taken.
  platform::com::SetThreadError(IID_NULL, "test", "left by the provider");
  const t_ole_error taken("Executing of command", DB_E_ERRORSINCOMMAND);
  EXPECT_EQ(taken.GetMessageText(),
            "Executing of command\nleft by the provider\nResult code=DB_E_ERRORSINCOMMAND");
  EXPECT_EQ(ole_lib::TakeThreadErrorDescription(), "") << "taken, not copied";
}

TEST(OleStep, ArgumentReplacesThePlaceholder)
{
  ole_lib::t_ole_step step;
  step.Set("Create OLEDB Provider \"%1\"", "Tarvoque.Firebird");
  EXPECT_EQ(step.Text(), "Create OLEDB Provider \"Tarvoque.Firebird\"");
  step.Set("Fetching of rows");
  EXPECT_EQ(step.Text(), "Fetching of rows");
}

}  // namespace
