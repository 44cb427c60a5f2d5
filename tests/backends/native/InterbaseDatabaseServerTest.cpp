// The native backend against the local server, for what only a server shows:
// the network protocol, logins, a lost connection, and that a bare path never
// reaches the server. Runs when TARVOQUE_SERVER names the server (host:port).
#include "backends/native/InterbaseDatabase.h"
#include "engine/AttachmentQueries.h"
#include "engine/DatabaseErrors.h"

#include "KcAssertions.h"
#include "NativeTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using native_test::ConnectionString;

class InterbaseDatabaseServerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const char* server = std::getenv("TARVOQUE_SERVER");
    if (server == nullptr || *server == '\0')
      GTEST_SKIP() << "TARVOQUE_SERVER is not set (host:port of a running server, see scripts/test.sh)";
    // host:port becomes the client's host/port: prefix.
    std::string address = server;
    const std::size_t colon = address.rfind(':');
    if (colon != std::string::npos)
      address[colon] = '/';
    ASSERT_FALSE(folder.Path().empty());
    databasePath = folder.File("served.fdb");
    serverName = address + ":" + databasePath;
    // Created by the server, so that the file belongs to its user.
    KcInterbaseDatabase::CreateDatabase(ConnectionString(serverName));
  }

  std::unique_ptr<KcInterbaseDatabase> Connected(const std::string& name)
  {
    auto database = std::make_unique<KcInterbaseDatabase>(1, ConnectionString(name));
    database->Connect();
    return database;
  }

  TempFolder folder{"tarvoque-server"};
  std::string databasePath;
  std::string serverName;
};

TEST_F(InterbaseDatabaseServerTest, TheAttachmentGoesOverTcp)
{
  auto database = Connected(serverName);
  database->OpenSql(NetworkProtocolQuery);
  std::string protocol;
  database->GetString(protocol, 0);
  EXPECT_EQ(protocol, "TCPv4");
}

TEST_F(InterbaseDatabaseServerTest, AWrongPasswordIsNumberTwentyFour)
{
  KcInterbaseDatabase database(1, ConnectionString(serverName, "not-the-password"));
  EXPECT_KC_THROW(database.Connect(), KcDatabaseException, DatabaseError::LoginRejected,
                  ::testing::Not(::testing::HasSubstr("not-the-password")));
}

TEST_F(InterbaseDatabaseServerTest, ALostConnectionIsNumberThreeAndConnectStartsAfresh)
{
  auto victim = Connected(serverName);
  auto killer = Connected(serverName);
  victim->OpenSql("SELECT 1 FROM RDB$DATABASE");
  killer->ExecuteSql("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_KC_THROW(victim->OpenSql("SELECT 1 FROM RDB$DATABASE"), KcDatabaseException,
                    DatabaseError::NoConnection);
  }
  victim->Disconnect();
  EXPECT_FALSE(victim->IsConnected());
  victim->Connect();
  victim->OpenSql("SELECT 1 FROM RDB$DATABASE");
  EXPECT_FALSE(victim->IsEof());
}

TEST_F(InterbaseDatabaseServerTest, ABarePathNeverReachesTheServer)
{
  // While the server holds the file the engine cannot open it; the client
  // library would then quietly attach through the server.
  auto held = Connected(serverName);
  KcInterbaseDatabase embedded(1, ConnectionString(databasePath));
  EXPECT_THROW(embedded.Connect(), KcDatabaseException);
  EXPECT_FALSE(embedded.IsConnected());
}

}  // namespace
