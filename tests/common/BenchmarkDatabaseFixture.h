// A fresh embedded benchmark database for one test: created in its own
// temporary folder with the DATETIME domain, attached by a native backend
// the test can query, and removed afterwards.
#pragma once

#include "TempFolder.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "platform/ThreadIds.h"

#include <memory>
#include <string>

class BenchmarkDatabaseFixture {
public:
  BenchmarkDatabaseFixture() : folder_("tarvoque-db")
  {
    path_ = folder_.File("bench.fdb");
    connectionString_ =
        KcCommaText::Join({"database_name=" + path_, "user_name=SYSDBA", "password=quartzelk"});
    KcInterbaseDatabase::CreateDatabase(connectionString_);
    KcInterbaseDatabase setup(platform::GetCurrentThreadId(), connectionString_);
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
  }

  const std::string& ConnectionString() const { return connectionString_; }
  const std::string& Path() const { return path_; }
  const TempFolder& Folder() const { return folder_; }

  // A separate connection for reading back what the code under test wrote.
  std::unique_ptr<KcInterbaseDatabase> Open() const
  {
    auto database = std::make_unique<KcInterbaseDatabase>(platform::GetCurrentThreadId(), connectionString_);
    database->Connect();
    return database;
  }

  // The first column of the first row of a query, as a number.
  std::int32_t QueryLong(const std::string& sql) const
  {
    auto database = Open();
    database->BeginTransaction();
    database->OpenSql(sql);
    std::int32_t value = -1;
    if (!database->IsEof()) {
      database->First();
      database->GetLong(value, 0);
    }
    database->Commit();
    return value;
  }

private:
  TempFolder folder_;
  std::string path_;
  std::string connectionString_;
};
