#include "AdoTestSupport.h"
#include "KcAssertions.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace ado_test;

std::string ServerPassword()
{
  const char* password = std::getenv("TARVOQUE_SERVER_PASSWORD");
  return password != nullptr && *password != '\0' ? password : "quartzelk";
}

bool ServerListens()
{
  const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(3050);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(socketHandle);
  return open;
}

// What only a server shows: a file the server holds cannot be opened by the
// embedded engine, and a bare path must then fail rather than quietly reach
// the server.
class AdoServerTest : public AdoDatabaseFixture {
protected:
  void SetUp() override
  {
    if (!ServerListens())
      GTEST_SKIP() << "no Firebird server on localhost:3050 (scripts/firebird-server.sh start)";
    AdoDatabaseFixture::SetUp();
    const passwd* firebird = getpwnam("firebird");
    ASSERT_NE(firebird, nullptr);
    ASSERT_EQ(chown(DatabaseFile().c_str(), firebird->pw_uid, firebird->pw_gid), 0);
  }
};

TEST_F(AdoServerTest, ABarePathNeverFallsBackToTheServer)
{
  HcGenericDatabase<KcGenericAdoDatabase> served(InitString("localhost:" + DatabaseFile(), ServerPassword()));
  const HcConnectionInfo info = served.DescribeConnection();
  ASSERT_TRUE(info.connected) << info.error;
  EXPECT_EQ(info.protocol, "TCPv4");

  // The server holds the file now.
  KcGenericAdoDatabase bare(0, InitString(DatabaseFile(), ServerPassword()));
  EXPECT_KC_THROW(bare.Connect(), KcDatabaseException, 0,
                  ::testing::Not(::testing::HasSubstr(ServerPassword())));
  EXPECT_FALSE(bare.IsConnected());
  EXPECT_EQ(UncaughtRecords(), 1u);

  // A wrong password is refused without being echoed.
  KcGenericAdoDatabase wrong(0, InitString("localhost:" + DatabaseFile(), "Wr0ng-pass"));
  EXPECT_KC_THROW(wrong.Connect(), KcDatabaseException, 0,
                  ::testing::Not(::testing::HasSubstr("Wr0ng-pass")));
  EXPECT_EQ(LogText().find("Wr0ng-pass"), std::string::npos);
  EXPECT_EQ(LogText().find(ServerPassword()), std::string::npos);
}

// The connection's transactions, explicit and implicit, run at read
// committed (MON$ISOLATION_MODE 2, record version), as seen by the server.
TEST_F(AdoServerTest, TransactionsRunAtReadCommitted)
{
  const std::string served = "localhost:" + DatabaseFile();
  KcGenericAdoDatabase ado(0, InitString(served, ServerPassword()));
  ado.Connect();
  const char* const ownMode =
      "SELECT MON$ISOLATION_MODE FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION";
  std::int32_t mode = -1;
  ado.OpenSql(ownMode);
  ASSERT_FALSE(ado.IsEof());
  ado.GetLong(mode, 0);
  EXPECT_EQ(mode, 2) << "a statement outside an explicit transaction";

  ado.BeginTransaction();
  std::int32_t attachment = -1;
  ado.OpenSql("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  ado.GetLong(attachment, 0);

  // Another attachment watches the running transaction.
  KcInterbaseDatabase observer(0, NativeString(served, ServerPassword()));
  observer.Connect();
  observer.BeginTransaction();
  observer.OpenSql(
      "SELECT MIN(MON$ISOLATION_MODE), MAX(MON$ISOLATION_MODE), COUNT(*) FROM MON$TRANSACTIONS "
      "WHERE MON$ATTACHMENT_ID = " +
      std::to_string(attachment));
  std::int32_t lowest = -1, highest = -1, count = 0;
  observer.GetLong(lowest, 0);
  observer.GetLong(highest, 1);
  observer.GetLong(count, 2);
  observer.Commit();
  EXPECT_GE(count, 1);
  EXPECT_EQ(lowest, 2);
  EXPECT_EQ(highest, 2);
  ado.Commit();
  ado.Disconnect();

  // Another connection of the driver after this one is closed: still read
  // committed, whatever attachment handle the client hands out again.
  KcGenericAdoDatabase again(0, InitString(served, ServerPassword()));
  again.Connect();
  again.BeginTransaction();
  again.OpenSql(ownMode);
  again.GetLong(mode, 0);
  EXPECT_EQ(mode, 2);
  again.Commit();
}

}  // namespace
