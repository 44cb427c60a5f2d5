#include "OleDbTestSupport.h"
#include "WorkerBenchmarkCheck.h"

namespace {

using namespace oledb_test;

class OleDbBenchmarkTest : public OleDbFixture {};

std::unique_ptr<HcBenchmarkDatabase> OleDbFactory(std::int32_t, const std::string& connectionString)
{
  return std::make_unique<HcGenericDatabase<KcGenericOleDbDatabase>>(connectionString);
}

TEST_F(OleDbBenchmarkTest, WritesAndReadsThroughTheWorker)
{
  CheckWorkerBenchmark(2, OleDbString(), OleDbFactory, database);
  EXPECT_EQ(UncaughtRecords(), 0u);
  EXPECT_TRUE(log.Matching({"Exception!"}).empty());
}

}  // namespace
