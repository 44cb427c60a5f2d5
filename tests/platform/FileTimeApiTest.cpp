#include "TimeFields.h"
#include "platform/FileTimeApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void ExpectSameFields(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
  EXPECT_EQ(a.wYear, b.wYear);
  EXPECT_EQ(a.wMonth, b.wMonth);
  EXPECT_EQ(a.wDay, b.wDay);
  EXPECT_EQ(a.wHour, b.wHour);
  EXPECT_EQ(a.wMinute, b.wMinute);
  EXPECT_EQ(a.wSecond, b.wSecond);
  EXPECT_EQ(a.wMilliseconds, b.wMilliseconds);
}

}  // namespace

TEST(FileTimeApi, KnownTickCounts)
{
  struct Case {
    SYSTEMTIME fields;
    std::uint64_t ticks;
    int dayOfWeek;
  };
  const Case cases[] = {
      {Fields(1601, 1, 1), 0, 1},                         // a Monday
      {Fields(1970, 1, 1), platform::UnixEpochTicks, 4},  // a Thursday
      {Fields(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},
      {Fields(1899, 12, 30), 94353120000000000ULL, 6},
  };
  for (const Case& c : cases) {
    FILETIME time;
    ASSERT_TRUE(platform::SystemTimeToFileTime(c.fields, time));
    EXPECT_EQ(platform::ToTicks(time), c.ticks);
    SYSTEMTIME back;
    ASSERT_TRUE(platform::FileTimeToSystemTime(time, back));
    ExpectSameFields(back, c.fields);
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
  }
}

TEST(FileTimeApi, RefusesFieldsOutOfRange)
{
  FILETIME time;
  for (const SYSTEMTIME& bad : {Fields(2001, 2, 29), Fields(2000, 13, 1), Fields(2000, 1, 32),
                                Fields(2000, 1, 1, 24), Fields(1600, 12, 31), Fields(2000, 0, 1)})
    EXPECT_FALSE(platform::SystemTimeToFileTime(bad, time));
}

TEST(FileTimeApi, OleDates)
{
  struct Case {
    SYSTEMTIME fields;
    double date;
  };
  const Case cases[] = {
      {Fields(1899, 12, 30), 0.0},
      {Fields(1900, 1, 1), 2.0},
      {Fields(2000, 1, 1, 12), 36526.5},
      {Fields(1899, 12, 29, 6), -1.25},
      {Fields(1899, 12, 28, 18), -2.75},
      {Fields(2026, 12, 24, 23, 59, 59, 999), 46380.0 + 86399999.0 / 86400000.0},
  };
  for (const Case& c : cases) {
    double date = 0;
    ASSERT_TRUE(platform::SystemTimeToOleDate(c.fields, date));
    EXPECT_NEAR(date, c.date, 1e-9);
    SYSTEMTIME back;
    ASSERT_TRUE(platform::OleDateToSystemTime(c.date, back));
    ExpectSameFields(back, c.fields);
  }
  SYSTEMTIME unused;
  EXPECT_FALSE(platform::OleDateToSystemTime(std::nan(""), unused));
  EXPECT_FALSE(platform::OleDateToSystemTime(1e12, unused));
}

// The one-step conversion is the two steps through calendar fields, rounding,
// day carry and the 1601 limit included.
TEST(FileTimeApi, OleDateToFileTimeIsTheTwoStepConversion)
{
  auto twoSteps = [](double date, FILETIME& time) {
    SYSTEMTIME fields;
    return platform::OleDateToSystemTime(date, fields) && platform::SystemTimeToFileTime(fields, time);
  };
  std::vector<double> dates = {0.0,       -1.25,        -2.75,     36526.5,       46380.99999999,
                               -109205.0, -109204.5,    -109205.5, -109206.0,     2958465.999999,
                               -657434.0, std::nan(""), 1e12,      0.99999999999, -0.9999999999};
  for (double date = -120000.0; date < 2958466.0; date += 7919.123456789) dates.push_back(date);
  for (double date : dates) {
    FILETIME expected{}, actual{};
    const bool expectedOk = twoSteps(date, expected);
    EXPECT_EQ(platform::OleDateToFileTime(date, actual), expectedOk) << date;
    if (expectedOk) {
      EXPECT_EQ(platform::ToTicks(actual), platform::ToTicks(expected)) << date;
    }
  }
}

TEST(FileTimeApi, CivilDaysRoundTripOverCenturies)
{
  for (std::int64_t days = -200000; days <= 200000; days += 37) {
    std::int64_t year;
    unsigned month, day;
    platform::CivilFromDays(days, year, month, day);
    ASSERT_EQ(platform::DaysFromCivil(year, month, day), days);
  }
}

TEST(FileTimeApi, NowIsAfter2020)
{
  SYSTEMTIME now;
  ASSERT_TRUE(platform::FileTimeToSystemTime(platform::GetSystemTimeAsFileTime(), now));
  EXPECT_GE(now.wYear, 2020);
  SYSTEMTIME local;
  EXPECT_TRUE(platform::FileTimeToLocalSystemTime(platform::GetSystemTimeAsFileTime(), local));
}
