#include "support/ProgramFiles.h"

#include "EnvironmentOverride.h"
#include "TempFolder.h"
#include "support/Utilities.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

unsigned Mode(const std::string& path)
{
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Everything below folder, as paths relative to it.
std::vector<std::string> Contents(const std::string& folder)
{
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    found.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(found.begin(), found.end());
  return found;
}

class ProgramFilesTest : public ::testing::Test {
protected:
  ProgramFilesTest() : folder_("tarvoque-files")
  {
    std::filesystem::create_directories(folder_.File("prefix/bin"));
    environment_.Set("HOME", folder_.File("home"));
    environment_.Set("XDG_CONFIG_HOME", std::nullopt);
    environment_.Set("XDG_STATE_HOME", std::nullopt);
  }

  TempFolder folder_;
  EnvironmentOverride environment_;
};

TEST_F(ProgramFilesTest, AnInstalledProgramUsesTheUsersFoldersAndWritesNothingUnderThePrefix)
{
  std::filesystem::create_directories(folder_.File("prefix/share/tarvoque"));
  const KcProgramFiles files = KcProgramFiles::ForProgramFolder(folder_.File("prefix/bin"));
  EXPECT_TRUE(files.Installed);
  EXPECT_EQ(files.SettingsFolder, folder_.File("home/.config/tarvoque"));
  EXPECT_EQ(files.LogFolder, folder_.File("home/.local/state/tarvoque"));
  EXPECT_EQ(files.SettingsFile("DataSource.xml"), folder_.File("home/.config/tarvoque/DataSource.xml"));
  EXPECT_EQ(files.LogFile("Skorval.log"), folder_.File("home/.local/state/tarvoque/Skorval.log"));

  std::string problem;
  ASSERT_TRUE(files.Prepare(problem)) << problem;
  for (const char* made : {"home/.config", "home/.config/tarvoque", "home/.local", "home/.local/state",
                           "home/.local/state/tarvoque"})
    EXPECT_EQ(Mode(folder_.File(made)), 0700u) << made;
  EXPECT_EQ(Contents(folder_.File("prefix")), (std::vector<std::string>{"bin", "share", "share/tarvoque"}));

  // The XDG variables move both folders; a trailing '/' is not doubled.
  environment_.Set("XDG_CONFIG_HOME", folder_.File("config/"));
  environment_.Set("XDG_STATE_HOME", folder_.File("state"));
  const KcProgramFiles moved = KcProgramFiles::ForProgramFolder(folder_.File("prefix/bin/"));
  EXPECT_EQ(moved.SettingsFolder, folder_.File("config/tarvoque"));
  EXPECT_EQ(moved.LogFolder, folder_.File("state/tarvoque"));
  environment_.Set("XDG_CONFIG_HOME", "/");
  environment_.Set("XDG_STATE_HOME", "//");
  const KcProgramFiles root = KcProgramFiles::ForProgramFolder(folder_.File("prefix/bin"));
  EXPECT_EQ(root.SettingsFolder, "/tarvoque");
  EXPECT_EQ(root.LogFolder, "/tarvoque");
}

TEST_F(ProgramFilesTest, UnwritableFoldersAreReportedByName)
{
  std::filesystem::create_directories(folder_.File("prefix/share/tarvoque"));
  // Even root cannot make a folder below a plain file.
  std::ofstream(folder_.File("home")) << "not a folder";
  const KcProgramFiles files = KcProgramFiles::ForProgramFolder(folder_.File("prefix/bin"));
  std::string problem;
  EXPECT_FALSE(files.Prepare(problem));
  EXPECT_NE(problem.find(folder_.File("home")), std::string::npos) << problem;
  EXPECT_NE(problem.find("; "), std::string::npos) << "both folders are named: " << problem;
}

TEST_F(ProgramFilesTest, AnywhereElseTheFilesLieBesideTheProgram)
{
  // No share/tarvoque folder, or a file of that name: no installation.
  for (bool decoy : {false, true}) {
    SCOPED_TRACE(decoy);
    if (decoy) {
      std::filesystem::create_directories(folder_.File("prefix/share"));
      std::ofstream(folder_.File("prefix/share/tarvoque")) << "";
    }
    const KcProgramFiles files = KcProgramFiles::ForProgramFolder(folder_.File("prefix/bin"));
    EXPECT_FALSE(files.Installed);
    EXPECT_EQ(files.SettingsFolder, folder_.File("prefix/Config"));
    EXPECT_EQ(files.LogFolder, folder_.File("prefix/bin"));
    std::string problem;
    EXPECT_TRUE(files.Prepare(problem));
    // A missing Config folder stays missing, and nothing appears in the home folder.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("prefix/Config")));
    EXPECT_FALSE(std::filesystem::exists(folder_.File("home")));
  }

  // This test program lies in a build tree.
  const KcProgramFiles own = GetProgramFiles();
  EXPECT_FALSE(own.Installed);
  EXPECT_EQ(own.LogFolder, GetProgramFolder());
  EXPECT_EQ(own.SettingsFile("DataSource.xml"), ResolvePath("../Config/DataSource.xml"));
}

}  // namespace
