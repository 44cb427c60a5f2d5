#include "platform/UserFolders.h"

#include "EnvironmentOverride.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <optional>

namespace {

unsigned Mode(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string PasswordEntryHome()
{
  const struct passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(UserFolders, TheBaseFoldersFollowTheEnvironment)
{
  using Value = std::optional<std::string>;
  struct Case {
    Value home, configHome, stateHome;
    std::string config, state;  // "~" stands for the password entry's home
  };
  const Case cases[] = {
      {"/h", std::nullopt, std::nullopt, "/h/.config", "/h/.local/state"},
      {"/h/", std::nullopt, std::nullopt, "/h/.config", "/h/.local/state"},
      {"/h", "/c", "/s", "/c", "/s"},
      // Empty and relative values are not valid settings and are ignored.
      {"/h", "", "", "/h/.config", "/h/.local/state"},
      {"/h", "relative/c", "./s", "/h/.config", "/h/.local/state"},
      {"/", std::nullopt, std::nullopt, "/.config", "/.local/state"},
      {std::nullopt, std::nullopt, std::nullopt, "~/.config", "~/.local/state"},
      {"", std::nullopt, std::nullopt, "~/.config", "~/.local/state"},
      {"home", std::nullopt, std::nullopt, "~/.config", "~/.local/state"},
  };
  std::string home = PasswordEntryHome();
  ASSERT_FALSE(home.empty());
  if (home.back() == '/')
    home.pop_back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " " + c.configHome.value_or("(unset)"));
    EnvironmentOverride environment;
    environment.Set("HOME", c.home);
    environment.Set("XDG_CONFIG_HOME", c.configHome);
    environment.Set("XDG_STATE_HOME", c.stateHome);
    const auto expand = [&](const std::string& path) {
      return path[0] == '~' ? home + path.substr(1) : path;
    };
    EXPECT_EQ(platform::GetUserConfigHome(), expand(c.config));
    EXPECT_EQ(platform::GetUserStateHome(), expand(c.state));
  }
}

TEST(UserFolders, APrivateFolderIsMadeWithEveryMissingLevel)
{
  TempFolder folder("tarvoque-folders");
  const mode_t previousMask = ::umask(0);
  std::string error;
  EXPECT_TRUE(platform::MakePrivateFolder(folder.File("a/b/c"), error)) << error;
  ::umask(0277);
  EXPECT_TRUE(platform::MakePrivateFolder(folder.File("a/b/d/"), error)) << error;
  ::umask(previousMask);
  for (const char* level : {"a", "a/b", "a/b/c", "a/b/d"})
    EXPECT_EQ(Mode(folder.File(level)), 0700u) << level;
  // The folder that was there keeps its mode, and so does one made again.
  EXPECT_EQ(Mode(folder.Path()), 0777u);
  ::chmod(folder.File("a").c_str(), 0755);
  EXPECT_TRUE(platform::MakePrivateFolder(folder.File("a/b/c"), error)) << error;
  EXPECT_EQ(Mode(folder.File("a")), 0755u);

  std::ofstream(folder.File("file")) << "in the way";
  EXPECT_FALSE(platform::MakePrivateFolder(folder.File("file/x"), error));
  EXPECT_NE(error.find(folder.File("file")), std::string::npos) << error;
  EXPECT_FALSE(platform::MakePrivateFolder(folder.File("file"), error));
  EXPECT_FALSE(platform::MakePrivateFolder("relative/x", error));
  EXPECT_FALSE(platform::MakePrivateFolder("", error));
}

}  // namespace
