#include "platform/ProgramInfo.h"

#include <gtest/gtest.h>

TEST(ProgramInfo, PathAndVersion)
{
  const std::string path = platform::GetModuleFileName();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("PlatformTest"), std::string::npos);

  platform::ProductVersion version;
  ASSERT_TRUE(platform::GetProductVersion(version));
  EXPECT_EQ(version.major, 1);
  EXPECT_EQ(version.minor, 0);
  EXPECT_EQ(version.patch, 0);
  EXPECT_EQ(version.build, 1);
}
