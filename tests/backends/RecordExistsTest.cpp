// RecordExists answers alike on every access path: false on an empty table
// and for a value no row holds, true for one a row holds.
#include "BenchmarkDatabaseFixture.h"
#include "backends/BenchmarkBackends.h"
#include "backends/ado/GenericAdoDatabase.h"
#include "backends/native/InterbaseDatabase.h"
#include "backends/oledb/GenericOleDbDatabase.h"
#include "platform/ThreadIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Before anything loads the client library.
class BackendsEnvironment : public ::testing::Environment {
public:
  void SetUp() override
  {
    std::string reason;
    ASSERT_TRUE(PrepareBackends(reason)) << reason;
  }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new BackendsEnvironment);

std::unique_ptr<KcAbstractDatabase> Backend(int path, const BenchmarkDatabaseFixture& database)
{
  const std::string dataSource =
      "Provider=Tarvoque.Firebird;Data Source=" + database.Path() + ";User ID=SYSDBA;Password=quartzelk";
  switch (path) {
    case 0:
      return std::make_unique<KcInterbaseDatabase>(platform::GetCurrentThreadId(),
                                                   database.ConnectionString());
    case 1:
      return std::make_unique<KcGenericAdoDatabase>(0, dataSource);
    default:
      return std::make_unique<KcGenericOleDbDatabase>(0, dataSource);
  }
}

class RecordExistsTest : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override
  {
    auto setup = database.Open();
    setup->ExecuteSql("CREATE TABLE R (NAME VARCHAR(20), N INTEGER)");
    setup->Disconnect();
    backend = Backend(GetParam(), database);
    backend->Connect();
  }
  void TearDown() override { backend.reset(); }

  void Insert(const std::string& values)
  {
    auto writer = database.Open();
    writer->BeginTransaction();
    writer->ExecuteSql("INSERT INTO R (NAME, N) VALUES (" + values + ")");
    writer->Commit();
  }

  bool Exists(const std::string& value)
  {
    backend->BeginTransaction();
    const bool found = backend->RecordExists("R", "NAME", value);
    backend->Commit();
    return found;
  }
  bool Exists(std::int32_t value)
  {
    backend->BeginTransaction();
    const bool found = backend->RecordExists("R", "N", value);
    backend->Commit();
    return found;
  }

  BenchmarkDatabaseFixture database;
  std::unique_ptr<KcAbstractDatabase> backend;
};

TEST_P(RecordExistsTest, AnswersOnEmptyAndFilledTables)
{
  EXPECT_FALSE(Exists("X1"));
  EXPECT_FALSE(Exists(-5));

  Insert("'O''Brien', -5");
  Insert("'X2', 7");
  EXPECT_TRUE(Exists("O'Brien"));
  EXPECT_TRUE(Exists("X2"));
  EXPECT_FALSE(Exists("X1"));
  EXPECT_FALSE(Exists("x' OR '1'='1"));
  EXPECT_TRUE(Exists(-5));
  EXPECT_TRUE(Exists(7));
  EXPECT_FALSE(Exists(5));

  // The backend's statement goes on working after each answer.
  backend->BeginTransaction();
  backend->OpenSql("SELECT COUNT(*) FROM R");
  if (!backend->IsEof())
    backend->First();
  std::int32_t count = -1;
  backend->GetLong(count, 0);
  backend->Commit();
  EXPECT_EQ(count, 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, RecordExistsTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "Native" : info.param == 1 ? "Ado" : "OleDb");
                         });

}  // namespace
