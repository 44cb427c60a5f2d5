// Helpers of the OLE DB backend tests: a fresh embedded benchmark database
// with the log going to a file beside it, the initialization string that
// reaches it, and the check that every provider and library object was
// released when a test ends.
#pragma once

#include "BenchmarkDatabaseFixture.h"
#include "LogCapture.h"
#include "backends/oledb/GenericOleDbDatabase.h"
#include "platform/oledb/FirebirdProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace oledb_test {

inline const std::string Password = "quartzelk";

class OleDbFixture : public ::testing::Test {
protected:
  OleDbFixture() : log(database.Folder().File("test.log")) {}

  void TearDown() override
  {
    EXPECT_EQ(platform::oledb::FirebirdProviderObjectCount(), 0);
    EXPECT_EQ(ole_lib::GetComponentCount(), 0);
  }

  std::string OleDbString() const
  {
    return "Provider=Tarvoque.Firebird;Data Source=" + database.Path() +
           ";User ID=SYSDBA;Password=" + Password;
  }

  // A connected backend; the owner thread is another one, so the backend
  // initialises COM on this thread itself.
  std::unique_ptr<KcGenericOleDbDatabase> Connected()
  {
    auto backend = std::make_unique<KcGenericOleDbDatabase>(0, OleDbString());
    backend->Connect();
    return backend;
  }

  std::size_t UncaughtRecords() const { return log.Matching({"GENERIC OLEDB", "UNCOUGHT: "}).size(); }

  BenchmarkDatabaseFixture database;
  LogCapture log;
};

}  // namespace oledb_test
