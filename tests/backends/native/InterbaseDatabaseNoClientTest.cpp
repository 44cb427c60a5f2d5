// The native backend when the client library cannot be loaded. Its own
// process: the process-wide library is looked up once, so the override must
// be in place before anything loads it.
#include "backends/native/InterbaseDatabase.h"
#include "engine/DatabaseErrors.h"

#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const bool clientOverridden = (setenv("TARVOQUE_FBCLIENT", "/nonexistent/libfbclient-missing.so.2", 1), true);

TEST(InterbaseDatabaseNoClientTest, ConnectAndCreateReportTheMissingLibrary)
{
  ASSERT_TRUE(clientOverridden);
  native_test::TempFolder folder;
  const std::string connectionString = native_test::ConnectionString(folder.File("x.fdb"), "secret-word");
  KcInterbaseDatabase database(1, connectionString);
  try {
    database.Connect();
    ADD_FAILURE() << "connected without a client library";
  } catch (const KcDatabaseException& e) {
    EXPECT_EQ(e.GetMessage(), DatabaseError::ClientNotLoaded);
    EXPECT_NE(e.GetMessageText().find("libfbclient"), std::string::npos) << e.GetMessageText();
    EXPECT_EQ(e.GetMessageText().find("secret-word"), std::string::npos);
  }
  EXPECT_FALSE(database.IsConnected());
  try {
    KcInterbaseDatabase::CreateDatabase(connectionString);
    ADD_FAILURE() << "created without a client library";
  } catch (const KcDatabaseException& e) {
    EXPECT_EQ(e.GetMessage(), DatabaseError::ClientNotLoaded);
  }
}

}  // namespace
