#include "support/Utilities.h"

#include <gtest/gtest.h>

namespace {

TEST(UtilitiesTest, FoldParentStepsRemovesFolderLevels)
{
  struct Case {
    const char* path;
    const char* folded;
  };
  const Case cases[] = {
      {"/opt/Bench/Bin/../Config/DataSource.xml", "/opt/Bench/Config/DataSource.xml"},
      {"/opt/Bench/Bin/../../Config/x.xml", "/opt/Config/x.xml"},
      {"/opt/Bench/Bin/Skorval.log", "/opt/Bench/Bin/Skorval.log"},
      {"/a/../x", "/x"},
      {"/../x", "/../x"},       // starts within the first three characters
      {"/x/../../y", "/../y"},  // the second step then starts too early
      {"ab/../x", "ab/../x"},   // no '/' before the folder name
      {"/a/b/c/../../../d", "/d"},
  };
  for (const Case& test : cases) EXPECT_EQ(FoldParentSteps(test.path), test.folded) << test.path;
}

TEST(UtilitiesTest, PathsAreResolvedFromTheProgramFolder)
{
  const std::string program = GetProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.substr(program.rfind('/') + 1), "SupportTest");
  const std::string folder = GetProgramFolder();
  EXPECT_EQ(folder, program.substr(0, program.rfind('/')));
  EXPECT_EQ(ResolvePath("Skorval.log"), folder + "/Skorval.log");
  EXPECT_EQ(ResolvePath("../Config/DataSource.xml"),
            folder.substr(0, folder.rfind('/')) + "/Config/DataSource.xml");
}

TEST(UtilitiesTest, ProgramVersionIsTheBuildVersion)
{
  EXPECT_EQ(GetProgramVersion(), std::optional<std::string>("1.0.0.1"));
}

}  // namespace
