#include "LogCapture.h"
#include "WorkerBenchmarkCheck.h"
#include "backends/ado/FirebirdClientConfig.h"
#include "backends/ado/GenericAdoDatabase.h"

namespace {

std::unique_ptr<HcBenchmarkDatabase> AdoFactory(std::int32_t, const std::string& connectionString)
{
  return std::make_unique<HcGenericDatabase<KcGenericAdoDatabase>>(connectionString);
}

TEST(AdoBenchmarkTest, WritesAndReadsThroughTheWorker)
{
  // The client reads its configuration once, before anything loads it.
  std::string reason;
  ASSERT_TRUE(KeepBareDataSourcesEmbedded(&reason)) << reason;
  BenchmarkDatabaseFixture database;
  LogCapture log(database.Folder().File("test.log"));
  CheckWorkerBenchmark(
      1, "Provider=Tarvoque.Firebird;Data Source=" + database.Path() + ";User ID=SYSDBA;Password=quartzelk",
      AdoFactory, database);
  EXPECT_TRUE(log.Matching({"GENERIC ADO", "UNCOUGHT: "}).empty());
  EXPECT_TRUE(log.Matching({"Exception!"}).empty());
}

}  // namespace
