// The native backend when the client library cannot be loaded. Its own
// process: the process-wide library is looked up once, so the override must
// be in place before anything loads it.
#include "backends/native/InterbaseDatabase.h"
#include "engine/DatabaseErrors.h"

#include "KcAssertions.h"
#include "NativeTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const bool clientOverridden = (setenv("TARVOQUE_FBCLIENT", "/nonexistent/libfbclient-missing.so.2", 1), true);

TEST(InterbaseDatabaseNoClientTest, ConnectAndCreateReportTheMissingLibrary)
{
  ASSERT_TRUE(clientOverridden);
  TempFolder folder;
  const std::string connectionString = native_test::ConnectionString(folder.File("x.fdb"), "secret-word");
  KcInterbaseDatabase database(1, connectionString);
  EXPECT_KC_THROW(database.Connect(), KcDatabaseException, DatabaseError::ClientNotLoaded,
                  ::testing::AllOf(::testing::HasSubstr("libfbclient"),
                                   ::testing::Not(::testing::HasSubstr("secret-word"))));
  EXPECT_FALSE(database.IsConnected());
  EXPECT_KC_THROW(KcInterbaseDatabase::CreateDatabase(connectionString), KcDatabaseException,
                  DatabaseError::ClientNotLoaded);
}

}  // namespace
