#include "backends/ado/AdoDataSource.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* dataSource;
  bool ok;
  const char* host;
  int port;
  const char* database;
};

TEST(AdoDataSource, SplitsServerPrefixes)
{
  const SplitCase cases[] = {
      {"/data/bench.fdb", true, "", -1, "/data/bench.fdb"},
      {"bench", true, "", -1, "bench"},  // an alias
      {"/data/a:b.fdb", true, "", -1, "/data/a:b.fdb"},
      {"localhost:/data/bench.fdb", true, "localhost", -1, "/data/bench.fdb"},
      {"db.example/3051:/data/bench.fdb", true, "db.example", 3051, "/data/bench.fdb"},
      {"[::1]:/data/bench.fdb", true, "::1", -1, "/data/bench.fdb"},
      {"[::1]/3050:bench", true, "::1", 3050, "bench"},
      {":/data/bench.fdb", false, "", -1, ""},
      {"localhost:", false, "", -1, ""},
      {"localhost/x:/a", false, "", -1, ""},
      {"localhost/70000:/a", false, "", -1, ""},
      {"localhost/:/a", false, "", -1, ""},
      {"localhost/3050", true, "", -1, "localhost/3050"},  // no colon: a relative file
      {"[::1:/a", false, "", -1, ""},
  };
  for (const SplitCase& c : cases) {
    KcAdoDataSource source;
    std::string reason;
    ASSERT_EQ(KcAdoDataSource::SplitDataSource(c.dataSource, source, reason), c.ok) << c.dataSource;
    if (!c.ok) {
      EXPECT_FALSE(reason.empty()) << c.dataSource;
      continue;
    }
    EXPECT_EQ(source.HostName, c.host) << c.dataSource;
    EXPECT_EQ(source.Port, c.port) << c.dataSource;
    EXPECT_EQ(source.DatabaseName, c.database) << c.dataSource;
    EXPECT_EQ(source.IsEmbedded(), std::string(c.host).empty()) << c.dataSource;
  }
}

TEST(AdoDataSource, TakesOnlyTheProgramsProvider)
{
  KcAdoDataSource source;
  std::string reason;
  ASSERT_TRUE(
      KcAdoDataSource::Parse(" provider = TARVOQUE.FIREBIRD ; data source = h/3050:/d.fdb ;"
                             "user id=SYSDBA;password=s3cret;Persist Security Info=False",
                             source, reason))
      << reason;
  EXPECT_EQ(source.HostName, "h");
  EXPECT_EQ(source.Port, 3050);
  EXPECT_EQ(source.DatabaseName, "/d.fdb");
  EXPECT_EQ(source.UserName, "SYSDBA");
  EXPECT_EQ(source.Password, "s3cret");

  const struct {
    const char* text;
    const char* mentions;
  } refused[] = {
      {"Provider=SQLOLEDB;Data Source=/d.fdb;Password=s3cret", "SQLOLEDB"},
      {"Provider=Tarvoque.Firebird.1;Data Source=/d.fdb;Password=s3cret", "Tarvoque.Firebird.1"},
      {"Data Source=/d.fdb;Password=s3cret", "Provider=Tarvoque.Firebird"},
      {"Provider=Tarvoque.Firebird;Password=s3cret", "data source"},
      {"Provider=Tarvoque.Firebird;Data Source=h/x:/d;Password=s3cret", "port"},
  };
  for (const auto& c : refused) {
    KcAdoDataSource other;
    ASSERT_FALSE(KcAdoDataSource::Parse(c.text, other, reason)) << c.text;
    EXPECT_NE(reason.find(c.mentions), std::string::npos) << reason;
    EXPECT_EQ(reason.find("s3cret"), std::string::npos) << reason;
  }
}

}  // namespace
