#include "AdoTestSupport.h"
#include "KcAssertions.h"

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>
#include <pwd.h>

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

}  // namespace
