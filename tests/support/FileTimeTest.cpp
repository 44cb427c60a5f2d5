#include "ScopedLocale.h"
#include "TimeFields.h"
#include "support/FileTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

TEST(FileTimeTest, ConvertsToOleDateAndBack)
{
  struct Case {
    FILETIME time;
    double oleDate;  // NaN: only the round trip is checked
  };
  const double any = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {At(1899, 12, 31), 1.0},
      {At(1900, 1, 1, 12), 2.5},
      {At(1899, 12, 29, 6), -1.25},  // before the epoch the time of day counts away from zero
      {At(1970, 1, 1), 25569.0},
      {At(2023, 12, 24, 12, 34, 56, 789), any},
      {At(1601, 1, 1, 0, 0, 0, 1), any},
      {At(1850, 6, 15, 18, 30, 0, 250), any},
      {At(9999, 12, 31, 23, 59, 59, 999), any},
  };
  for (const Case& test : cases) {
    const KcFileTime time(test.time);
    SCOPED_TRACE(time.GetTicks());
    const double date = time.ToDateTime();
    if (!std::isnan(test.oleDate)) {
      EXPECT_DOUBLE_EQ(date, test.oleDate);
    }
    EXPECT_EQ(KcFileTime().FromDateTime(date).GetTicks(), time.GetTicks());
  }
}

TEST(FileTimeTest, ZeroMeansNoTimeBothWays)
{
  EXPECT_TRUE(KcFileTime().IsZero());
  EXPECT_FALSE(KcFileTime(true).IsZero());
  EXPECT_EQ(KcFileTime().ToDateTime(), 0.0);
  EXPECT_TRUE(KcFileTime(At(2000, 1, 1)).FromDateTime(0.0).IsZero());
  EXPECT_TRUE(KcFileTime(At(2000, 1, 1)).FromDateTime(std::nan("")).IsZero());
  EXPECT_TRUE(KcFileTime(At(2000, 1, 1)).FromDateTime(-200000.0).IsZero());  // before 1601
  // 1899-12-30 00:00 itself is the OLE value 0.0 and so comes back as "no time".
  EXPECT_TRUE(KcFileTime().FromDateTime(KcFileTime(At(1899, 12, 30)).ToDateTime()).IsZero());
}

TEST(FileTimeTest, TruncateToSecondsDropsTheMilliseconds)
{
  constexpr std::uint64_t subMillisecond = 1234;
  const std::uint64_t ticks = platform::ToTicks(At(2023, 12, 24, 12, 34, 56, 789)) + subMillisecond;
  KcFileTime time(platform::FromTicks(ticks));
  time.TruncateToSeconds();
  EXPECT_EQ(time.GetTicks(), platform::ToTicks(At(2023, 12, 24, 12, 34, 56)) + subMillisecond);
  SYSTEMTIME fields;
  ASSERT_TRUE(platform::FileTimeToSystemTime(time.GetFileTime(), fields));
  EXPECT_EQ(fields.wSecond, 56);
  EXPECT_EQ(fields.wMilliseconds, 0);
  EXPECT_EQ(KcFileTime().FromDateTime(time.ToDateTime()).GetTicks(), ticks - subMillisecond - 789 * 10000);
  EXPECT_TRUE(KcFileTime().TruncateToSeconds().IsZero());
}

TEST(FileTimeTest, FormatUsesLocalTimeAndTheLocale)
{
  EXPECT_EQ(KcFileTime().Format(KcFileTime::ShortDate | KcFileTime::TimeWithSeconds), "NEVER");

  // 2023-12-24 12:34:56 UTC, an hour later in the zone.
  const ScopedTimeZone zone("Europe/Berlin");
  const KcFileTime time(At(2023, 12, 24, 12, 34, 56));
  {
    const ScopedCLocale c(LC_TIME, "C");
    ASSERT_TRUE(c.Active());
    EXPECT_EQ(time.Format(KcFileTime::ShortDate | KcFileTime::TimeWithSeconds), "12/24/23 13:34:56");
    EXPECT_EQ(time.Format(KcFileTime::ShortDate), "12/24/23");
    EXPECT_EQ(time.Format(KcFileTime::TimeWithoutSeconds), "13:34");
    EXPECT_EQ(time.Format(KcFileTime::LongDate | KcFileTime::ShortDate | KcFileTime::TimeWithSeconds),
              "Sunday, 24 December 2023 13:34:56");
  }
  const ScopedCLocale german(LC_TIME, CommaLocaleName);
  if (!german.Active())
    GTEST_SKIP() << "no locale " << CommaLocaleName << " on this system (scripts/install-deps.sh makes it)";
  EXPECT_EQ(time.Format(KcFileTime::ShortDate | KcFileTime::TimeWithSeconds), "24.12.2023 13:34:56");
  EXPECT_EQ(time.Format(KcFileTime::LongDate | KcFileTime::TimeWithoutSeconds),
            "Sonntag, 24 Dezember 2023 13:34");
}

}  // namespace
