// Where the private client configuration lives: one fixed folder per user
// and inherited configuration, never a new one per start.
#include "backends/ado/FirebirdClientConfig.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

TEST(FirebirdClientConfig, TheFolderIsFixedPerUserAndInheritedConfiguration)
{
  struct Case {
    const char* runtime;
    const char* cache;
    const char* home;
    const char* inherited;
    const char* folder;
  };
  const Case cases[] = {
      {"/run/user/1000", "/home/a/.xcache", "/home/a", "", "/run/user/1000/tarvoque/firebird-client"},
      {"", "/home/a/.xcache", "/home/a", "", "/home/a/.xcache/tarvoque/firebird-client"},
      {"", "", "/home/a", "", "/home/a/.cache/tarvoque/firebird-client"},
      // XDG folders count only when absolute.
      {"run", "cache", "/home/a", "", "/home/a/.cache/tarvoque/firebird-client"},
      // The system configuration named explicitly is the same configuration.
      {"/run/user/0", "", "", "/etc/firebird/3.0", "/run/user/0/tarvoque/firebird-client"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirebirdClientConfigFolder(c.runtime, c.cache, c.home, c.inherited), c.folder)
        << c.runtime << "|" << c.cache << "|" << c.home << "|" << c.inherited;

  // Without any of those folders, a private one in /tmp.
  EXPECT_EQ(FirebirdClientConfigFolder("", "", "", ""),
            "/tmp/tarvoque-" + std::to_string(::geteuid()) + "/firebird-client");

  // Another inherited configuration gets a folder of its own, the same on every start.
  const std::string other = FirebirdClientConfigFolder("/run/user/0", "", "", "/opt/fb/conf");
  EXPECT_EQ(other.rfind("/run/user/0/tarvoque/firebird-client-", 0), 0u) << other;
  EXPECT_EQ(other, FirebirdClientConfigFolder("/run/user/0", "", "", "/opt/fb/conf"));
  EXPECT_NE(other, FirebirdClientConfigFolder("/run/user/0", "", "", "/opt/fb/conf2"));
}

}  // namespace
