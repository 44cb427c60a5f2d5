#include "app/NativeParameters.h"

#include <gtest/gtest.h>

namespace {

const HcCredentials Stock;

TEST(HcNativeParameters, ComposesTheThreeItemsQuotingWhatNeedsIt)
{
  struct Case {
    std::string file;
    bool embedded;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/Devices.fdb", false,
       "database_name=localhost:/data/Devices.fdb,user_name=SYSDBA,password=quartzelk"},
      {"/My Data/Devices.fdb", false,
       "\"database_name=localhost:/My Data/Devices.fdb\",user_name=SYSDBA,password=quartzelk"},
      {"/a\"b/Devices.fdb", false,
       "\"database_name=localhost:/a\"\"b/Devices.fdb\",user_name=SYSDBA,password=quartzelk"},
      {"/My Data/x,y.fdb", true, "\"database_name=/My Data/x,y.fdb\",user_name=SYSDBA,password=quartzelk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = HcNativeParameters::ForDatabaseFile("", c.file, Stock, c.embedded);
    EXPECT_EQ(text, c.expected);
    // What the backend splits out again is the path chosen.
    EXPECT_EQ(HcNativeParameters::DatabaseFile(text), c.file);
    EXPECT_EQ(HcNativeParameters::IsEmbedded(text), c.embedded);
  }
}

TEST(HcNativeParameters, AnotherFileKeepsTheCurrentUserPasswordAndEngine)
{
  const std::string current = HcNativeParameters::Compose("/old/a.fdb", "John Doe", "p\"w, 1");
  const std::string next = HcNativeParameters::ForDatabaseFile(current, "/new/b.fdb", Stock, false);
  EXPECT_EQ(next, HcNativeParameters::Compose("/new/b.fdb", "John Doe", "p\"w, 1"));

  const std::string server = HcNativeParameters::Compose("localhost:/old/a.fdb", "u", "p");
  EXPECT_EQ(HcNativeParameters::ForDatabaseFile(server, "/new/b.fdb", Stock, true),
            HcNativeParameters::Compose("localhost:/new/b.fdb", "u", "p"));

  // Without a user or password in the current text the credentials serve.
  HcCredentials alice{"alice", "secret"};
  EXPECT_EQ(HcNativeParameters::ForDatabaseFile("database_name=/x.fdb", "/y.fdb", alice, false),
            HcNativeParameters::Compose("/y.fdb", "alice", "secret"));
}

TEST(HcNativeParameters, EmbeddedSwitchTakesThePrefixOffAndPutsItBack)
{
  const std::string server = HcNativeParameters::Compose("localhost:/My Data/a.fdb", "u", "p");
  const std::string embedded = HcNativeParameters::WithEmbedded(server, true);
  EXPECT_EQ(embedded, HcNativeParameters::Compose("/My Data/a.fdb", "u", "p"));
  EXPECT_TRUE(HcNativeParameters::IsEmbedded(embedded));
  EXPECT_EQ(HcNativeParameters::WithEmbedded(embedded, false), server);
  EXPECT_EQ(HcNativeParameters::WithEmbedded(embedded, true), embedded);

  // Nothing to switch: no database named, or a server that is not this machine's.
  const std::string remote = HcNativeParameters::Compose("dbhost:/a.fdb", "u", "p");
  EXPECT_EQ(HcNativeParameters::WithEmbedded(remote, true), remote);
  EXPECT_FALSE(HcNativeParameters::IsEmbedded(remote));
  EXPECT_EQ(HcNativeParameters::WithEmbedded("", true), "");
  EXPECT_FALSE(HcNativeParameters::NamesDatabase(""));
}

}  // namespace
