#include "engine/RunStatistics.h"

#include <gtest/gtest.h>

TEST(FormatElapsed, Texts)
{
  struct Case {
    std::uint32_t ms;
    bool withMs;
    const char* text;
  };
  const Case cases[] = {
      {61500, true, "01:01.500"},    {3456, true, "00:03.456"},    {0, true, "00:00.000"},
      {3723000, true, "62:03.000"},  // past the hour the minutes keep counting
      {61500, false, "00:01:02"},    {3723000, false, "01:02:03"}, {58400, false, "00:00:59"},
      {61000, false, "00:01:01"},    {59500, false, "00:01:00"},  // rounded-up 60 s is a minute
      {90000000, false, "25:00:00"}, {0, false, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatElapsed(c.ms, c.withMs), c.text) << c.ms;
}

TEST(RunStatistics, ARunFromStartToEnd)
{
  HcRunStatistics stats;
  stats.StartRun(1500);
  // Idle until the worker says the run started: nothing changes.
  EXPECT_FALSE(stats.Update(0, 1000).active);

  stats.RunStarted(1000);
  // The first update measures from the run's start.
  HcStatisticsUpdate first = stats.Update(0, 1100);
  EXPECT_TRUE(first.active);
  EXPECT_TRUE(first.rateMeasured);
  EXPECT_EQ(first.rate, 0u);
  EXPECT_EQ(stats.RateText(), "0");

  HcStatisticsUpdate second = stats.Update(400, 1600);
  EXPECT_TRUE(second.rateMeasured);
  EXPECT_EQ(second.rate, 800u);
  EXPECT_EQ(stats.RateText(), "800");
  EXPECT_EQ(stats.MaxRateText(), "800");
  EXPECT_EQ(stats.ProgressPercent(), 26);

  stats.RunEnded(3000);
  HcStatisticsUpdate last = stats.Update(1000, 3100);
  EXPECT_TRUE(last.ended);
  // 600 records in the 1400 ms between the previous update and the end.
  EXPECT_EQ(last.rate, 428u);
  EXPECT_EQ(stats.ProcessingMilliseconds(), 2000u);
  // The average divides the records processed (1000), not the target (1500).
  EXPECT_EQ(stats.AverageText(), "500");
  EXPECT_EQ(stats.TimeElapsedText(), "00:02.000");
  EXPECT_EQ(stats.ProgressPercent(), 66);
  EXPECT_EQ(stats.TransactionsText(), "1000");

  // After the end, later updates leave the figures alone.
  EXPECT_FALSE(stats.Update(1000, 3600).active);
  EXPECT_EQ(stats.AverageText(), "500");

  // The next run measures its first interval from its own start, not from
  // the previous run's last update.
  stats.StartRun(100);
  stats.RunStarted(4000);
  HcStatisticsUpdate next = stats.Update(10, 4100);
  EXPECT_TRUE(next.rateMeasured);
  EXPECT_EQ(next.rate, 100u);
}

TEST(RunStatistics, ARunWithinOneIntervalShowsItsOwnRate)
{
  struct Case {
    std::uint32_t start, end, update;
    std::int32_t records;
    std::uint32_t rate;
  } cases[] = {
      // Idle before the start and after the end do not count: the maximum
      // is the average, but for its rounding (down where the average's is up).
      {5000, 5108, 5400, 100000, 925925},
      // Started and ended within one millisecond: 1 ms, as the average.
      {7000, 7000, 7500, 5, 5000},
      // Across the clock's wrap.
      {0xFFFFFF00u, 0x00000064u, 0x00000200u, 356, 1000},
  };
  for (const Case& c : cases) {
    HcRunStatistics stats;
    // A previous run's update long before this one.
    stats.StartRun(10);
    stats.RunStarted(c.start - 60000);
    stats.Update(0, c.start - 59000);
    stats.StartRun(c.records);
    stats.RunStarted(c.start);
    stats.RunEnded(c.end);
    const HcStatisticsUpdate update = stats.Update(c.records, c.update);
    EXPECT_TRUE(update.ended) << c.start;
    EXPECT_EQ(update.rate, c.rate) << c.start;
    EXPECT_EQ(stats.MaxRecordsPerSecond(), static_cast<std::int32_t>(c.rate)) << c.start;
    EXPECT_LE(stats.AverageRecordsPerSecond() - c.rate, 1u) << c.start;
  }
}

TEST(RunStatistics, EdgeFigures)
{
  // A run shorter than the clock's resolution counts as 1 ms.
  EXPECT_EQ(HcRunStatistics::ComputeAverage(5, 0), 5000u);
  EXPECT_EQ(HcRunStatistics::ComputeAverage(1000, 3), 333334u);
  EXPECT_EQ(HcRunStatistics::ComputeAverage(0, 100), 0u);

  HcRunStatistics stats;
  stats.StartRun(10000000);
  stats.RunStarted(10);
  stats.Update(0, 100);
  // A rate at or above 500000 shows "0" but still counts as the maximum.
  stats.Update(600000, 1100);
  EXPECT_EQ(stats.LastRate(), 600000u);
  EXPECT_EQ(stats.RateText(), "0");
  EXPECT_EQ(stats.MaxRateText(), "600000");
  // A count beyond the target stops the update.
  EXPECT_FALSE(stats.Update(20000000, 1600).active);
  EXPECT_EQ(stats.RunningSinceText(1600), "00:00:02");
}
