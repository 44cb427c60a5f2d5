// Helpers of the ADO backend tests: a fresh embedded benchmark database in a
// temporary folder that removes itself, the initialization strings that
// reach it, reading it back through the native backend, and the records the
// log wrote to a file in that folder.
#pragma once

#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "support/LogManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ado_test {

inline const std::string Password = "Pw-9r7xq";

inline std::string InitString(const std::string& dataSource, const std::string& password = Password)
{
  return "Provider=Tarvoque.Firebird;Data Source=" + dataSource + ";User ID=SYSDBA;Password=" + password;
}

inline std::string NativeString(const std::string& databaseName, const std::string& password = Password)
{
  return KcCommaText::Join({"database_name=" + databaseName, "user_name=SYSDBA", "password=" + password});
}

// A fresh database file with the DATETIME domain, and the log going to a
// file beside it. The client configuration is set before anything loads the
// client library.
class AdoDatabaseFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string reason;
    ASSERT_TRUE(KeepBareDataSourcesEmbedded(&reason)) << reason;
    GetLogManager().Init(folder.File("test.log"), true, 64u << 20, true, false);
    KcInterbaseDatabase::CreateDatabase(NativeString(DatabaseFile()));
    KcGenericAdoDatabase setup(0, InitString(DatabaseFile()));
    setup.Connect();
    EnsureDateTimeDomain(setup);
  }
  void TearDown() override { GetLogManager().Init(folder.File("after.log"), false, 1u << 20, true, false); }

  std::string DatabaseFile() const { return folder.File("bench.fdb"); }
  std::string AdoString() const { return InitString(DatabaseFile()); }

  // One number read through the native backend, in a transaction of its own.
  std::int32_t NativeLong(const std::string& sql)
  {
    KcInterbaseDatabase native(0, NativeString(DatabaseFile()));
    native.Connect();
    native.BeginTransaction();
    native.OpenSql(sql);
    std::int32_t value = -1;
    if (!native.IsEof())
      native.GetLong(value, 0);
    native.Commit();
    return value;
  }

  std::string LogText() const
  {
    std::ifstream file(folder.File("test.log"));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // The log lines that hold every one of the parts.
  std::vector<std::string> LogLines(const std::vector<std::string>& parts) const
  {
    std::vector<std::string> lines;
    std::ifstream file(folder.File("test.log"));
    for (std::string line; std::getline(file, line);) {
      bool all = true;
      for (const auto& part : parts) all = all && line.find(part) != std::string::npos;
      if (all)
        lines.push_back(line);
    }
    return lines;
  }

  std::size_t UncaughtRecords() const { return LogLines({"GENERIC ADO", "UNCOUGHT: "}).size(); }

  TempFolder folder{"tarvoque-ado"};
};

}  // namespace ado_test
