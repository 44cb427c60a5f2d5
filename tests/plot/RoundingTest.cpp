#include "plot/Rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(Rounding, DecadeRoundingTable)
{
  struct Case {
    long double x;
    long double down;
    long double up;
  };
  const Case cases[] = {{2.5L, 2, 3}, {-2.5L, -3, -2}, {-2, -3, -2}, {2, 2, 3}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundDown(c.x), c.down) << static_cast<double>(c.x);
    EXPECT_EQ(RoundUp(c.x), c.up) << static_cast<double>(c.x);
  }
}

TEST(Rounding, HalvesGoToEven)
{
  const long double cases[][2] = {{2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {0.5L, 0},
                                  {1.5L, 2}, {2.6L, 3}, {-0.4L, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c[0]), c[1]) << static_cast<double>(c[0]);
  }
  EXPECT_EQ(RoundToPixel(12.5L), 12);
  EXPECT_EQ(RoundToPixel(1e30L), INT_MAX);
  EXPECT_EQ(RoundToPixel(-1e30L), INT_MIN);
  EXPECT_EQ(RoundToPixel(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(Rounding, FractionsAndRunden)
{
  EXPECT_EQ(Fract(2.25L), 0.25L);
  EXPECT_EQ(Fract(-1.5L), -0.5L);
  EXPECT_EQ(Fract(1.9999999L), 0);
  EXPECT_EQ(Runden(2.9999999L), 3);
  EXPECT_EQ(Runden(-2.9999999L), -3);
  EXPECT_EQ(Runden(2.5L), 2);
  EXPECT_EQ(Runden(-2.5L), -2);
}

TEST(Rounding, DecadeStart)
{
  const long double cases[][2] = {{0.05L, 0.01L},  {5, 1},     {10, 10},
                                  {0.01L, 0.001L}, {999, 100}, {1000, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(DecadeStart(c[0]), c[1]) << static_cast<double>(c[0]);
  }
  // No decade below or at zero: a neutral 1 keeps callers' divisions finite.
  EXPECT_EQ(DecadeStart(0), 1);
  EXPECT_EQ(DecadeStart(-5), 1);
  EXPECT_EQ(DecadeStart(std::numeric_limits<long double>::quiet_NaN()), 1);
}

TEST(Rounding, DecadeStartIncluded)
{
  EXPECT_FALSE(DecadeStartIncluded(1.2L, 1.8L));
  EXPECT_TRUE(DecadeStartIncluded(1.8L, 2.3L));
  EXPECT_TRUE(DecadeStartIncluded(-1.5L, -0.8L));
  EXPECT_FALSE(DecadeStartIncluded(-1.5L, -1.2L));
  EXPECT_EQ(Distance(0, 0, 3, 4), 5);
}
