// Several clients through the local server, on every access path: they
// store the rows one client stores on the embedded engine, per-record and
// prepared. Runs when TARVOQUE_SERVER names the server.
#include "BenchmarkDatabaseFixture.h"
#include "GroupRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ClientGroupServer, SeveralClientsStoreTheRowsOfOneEmbeddedClient)
{
  worker_run::PrepareOnce();
  const char* server = std::getenv("TARVOQUE_SERVER");
  if (server == nullptr || *server == '\0')
    GTEST_SKIP() << "TARVOQUE_SERVER is not set (host:port of a running server, see scripts/test.sh)";
  std::string address = server;
  const std::size_t colon = address.rfind(':');
  if (colon != std::string::npos)
    address[colon] = '/';
  std::string reference;
  {
    BenchmarkDatabaseFixture embedded;
    reference = group_run::RowsOf(0, embedded.Path(), 1, false);
  }
  for (std::int32_t path : {0, 1, 2}) {
    for (bool prepared : {false, true}) {
      SCOPED_TRACE(std::string(worker_run::PathNames[path]) + (prepared ? " prepared" : " per-record"));
      TempFolder folder("tarvoque-served");
      const std::string name = address + ":" + folder.File("served.fdb");
      // Created through the server, so that the file belongs to its user.
      KcInterbaseDatabase::CreateDatabase(worker_run::ConnectionString(0, name));
      KcInterbaseDatabase setup(platform::GetCurrentThreadId(), worker_run::ConnectionString(0, name));
      setup.Connect();
      EnsureDateTimeDomain(setup);
      setup.Disconnect();
      EXPECT_EQ(group_run::RowsOf(path, name, 4, prepared), reference);
    }
  }
}
