#include "platform/TerminationSignals.h"
#include "platform/firebird/ClientLibrary.h"
#include "platform/firebird/StatusText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <future>

namespace {

using platform::firebird::ClientLibrary;

TEST(ClientLibraryTest, AFileThatCannotBeLoadedIsAReportedFailure)
{
  const ClientLibrary library("/nonexistent/libnothing.so");
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_NE(library.Error().find("libfbclient"), std::string::npos) << library.Error();
  EXPECT_NE(library.Error().find("/nonexistent/libnothing.so"), std::string::npos) << library.Error();
  EXPECT_EQ(library.Api().isc_attach_database, nullptr);
  EXPECT_EQ(library.Version(), "");
}

TEST(ClientLibraryTest, ALibraryWithoutTheEntryPointsIsRejected)
{
  const ClientLibrary library("libm.so.6");
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_NE(library.Error().find("isc_attach_database"), std::string::npos) << library.Error();
}

TEST(ClientLibraryTest, TheInstalledLibraryLoadsAndInterpretsAStatus)
{
  if (const char* overridden = std::getenv("TARVOQUE_FBCLIENT"); overridden != nullptr && *overridden != '\0')
    GTEST_SKIP() << "TARVOQUE_FBCLIENT is set to " << overridden;
  const ClientLibrary& library = ClientLibrary::Instance();
  ASSERT_TRUE(library.IsLoaded()) << library.Error();
  EXPECT_EQ(&library, &ClientLibrary::Instance());
  EXPECT_NE(library.Api().fb_get_master_interface(), nullptr);
  EXPECT_NE(library.Version().find("Firebird"), std::string::npos) << library.Version();

  // An attach with a broken parameter buffer fails before anything is
  // opened, and every line of the status comes back.
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  const char badBuffer[] = {99};
  library.Api().isc_attach_database(status, 0, "/nonexistent/x.fdb", &handle, 1, badBuffer);
  ASSERT_TRUE(platform::firebird::HasError(status));
  const std::string text = platform::firebird::StatusText(library.Api(), status);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(handle, 0u);
}

TEST(ClientLibraryTest, TheClientsOwnShutdownForASignalIsRefusedWhileTheProgramWatchesSignals)
{
  if (const char* overridden = std::getenv("TARVOQUE_FBCLIENT"); overridden != nullptr && *overridden != '\0')
    GTEST_SKIP() << "TARVOQUE_FBCLIENT is set to " << overridden;
  const ClientLibrary& library = ClientLibrary::Instance();
  ASSERT_TRUE(library.IsLoaded()) << library.Error();
  std::promise<int> handed;
  {
    platform::TerminationSignalWatcher watcher(
        [&handed](int signalNumber) { handed.set_value(signalNumber); });
    // What the client's own signal handler does on its own thread.
    ASSERT_NE(library.Api().fb_shutdown(0, fb_shutrsn_signal), 0);
    EXPECT_EQ(handed.get_future().get(), SIGTERM);
  }
  // The client still works: an attach fails on its merits, not for a shutdown.
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  library.Api().isc_attach_database(status, 0, "/nonexistent/x.fdb", &handle, 0, nullptr);
  ASSERT_TRUE(platform::firebird::HasError(status));
  EXPECT_NE(status[1], isc_shutdown) << platform::firebird::StatusText(library.Api(), status);
  EXPECT_NE(status[1], isc_att_shutdown) << platform::firebird::StatusText(library.Api(), status);
}

TEST(ClientLibraryTest, DefaultFileNameFollowsTheEnvironment)
{
  const char* saved = std::getenv("TARVOQUE_FBCLIENT");
  const std::string savedValue = saved != nullptr ? saved : "";
  setenv("TARVOQUE_FBCLIENT", "/x/libother.so", 1);
  EXPECT_EQ(ClientLibrary::DefaultFileName(), "/x/libother.so");
  setenv("TARVOQUE_FBCLIENT", "", 1);
  EXPECT_EQ(ClientLibrary::DefaultFileName(), "libfbclient.so.2");
  if (saved != nullptr)
    setenv("TARVOQUE_FBCLIENT", savedValue.c_str(), 1);
  else
    unsetenv("TARVOQUE_FBCLIENT");
}

}  // namespace
