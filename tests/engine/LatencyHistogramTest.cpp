// The latency histogram: buckets that tile the range without gaps, and
// percentiles within its stated precision of the exact ones.
#include "engine/LatencyHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(LatencyHistogram, BucketsTileTheRangeAndHoldTheirValues)
{
  for (std::size_t bucket = 0; bucket + 1 < HcLatencyHistogram::BucketCount; ++bucket) {
    const std::uint64_t low = HcLatencyHistogram::BucketLow(bucket);
    const std::uint64_t width = HcLatencyHistogram::BucketWidth(bucket);
    ASSERT_EQ(HcLatencyHistogram::BucketLow(bucket + 1), low + width) << bucket;
    ASSERT_EQ(HcLatencyHistogram::BucketOf(low), bucket);
    ASSERT_EQ(HcLatencyHistogram::BucketOf(low + width - 1), bucket);
    // At most 1/64 of the bucket's values wide: half of that from its middle.
    ASSERT_LE(static_cast<double>(width), low / 64.0 + 1.0) << bucket;
  }
  EXPECT_EQ(HcLatencyHistogram::BucketOf(~std::uint64_t{0}), HcLatencyHistogram::BucketCount - 1);
}

TEST(LatencyHistogram, PercentilesAreWithinOnePercentOfTheExactOnes)
{
  std::mt19937_64 random(7);
  std::lognormal_distribution<double> spread(10.0, 1.5);  // about 22 us, a long tail
  std::vector<std::uint64_t> values;
  HcLatencyHistogram histogram, firstHalf, secondHalf;
  for (int i = 0; i < 100000; ++i) {
    const auto value = static_cast<std::uint64_t>(spread(random)) + 1;
    values.push_back(value);
    histogram.Add(value);
    (i % 2 ? firstHalf : secondHalf).Add(value);
  }
  std::sort(values.begin(), values.end());
  for (double fraction : {0.5, 0.95, 0.99}) {
    const double exact = static_cast<double>(values[static_cast<std::size_t>(fraction * values.size()) - 1]);
    EXPECT_NEAR(static_cast<double>(histogram.Percentile(fraction)), exact, exact * 0.01) << fraction;
  }
  EXPECT_EQ(histogram.Max(), values.back());
  EXPECT_EQ(histogram.Count(), values.size());
  firstHalf.Merge(secondHalf);
  for (double fraction : {0.5, 0.99})
    EXPECT_EQ(firstHalf.Percentile(fraction), histogram.Percentile(fraction));

  const HcLatencySummary summary = Summarize(histogram);
  EXPECT_DOUBLE_EQ(summary.max, static_cast<double>(values.back()) / 1000.0);
}

TEST(LatencyHistogram, SmallAndEmptyHistograms)
{
  HcLatencyHistogram histogram;
  EXPECT_EQ(histogram.Percentile(0.5), 0u);
  histogram.Add(5);
  EXPECT_EQ(histogram.Percentile(0.99), 5u);
  // A percentile never reads above the largest value.
  histogram.Add(1000003);
  EXPECT_LE(histogram.Percentile(1.0), 1000003u);
  EXPECT_EQ(histogram.Percentile(0.5), 5u);
}
