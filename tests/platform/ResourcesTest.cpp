#include "PlatformTestResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(Resources, EmbedsTheFileBytesExactly)
{
  std::ifstream file(SAMPLE_RESOURCE_PATH, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();

  auto sample = platform::FindResource(PlatformTestResources, "SAMPLE");
  ASSERT_TRUE(sample.has_value());
  EXPECT_EQ(*sample, bytes.str());
  EXPECT_EQ(*sample, "SELECT 1\r\nFROM X  \r\n/* block */\r\n");
}

TEST(Resources, EmptyAndUnknownNames)
{
  auto empty = platform::FindResource(PlatformTestResources, "EMPTY");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(platform::FindResource(PlatformTestResources, "sample").has_value());
  EXPECT_FALSE(platform::FindResource(PlatformTestResources, "MISSING").has_value());
}
