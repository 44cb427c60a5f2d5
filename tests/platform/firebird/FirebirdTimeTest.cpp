#include "platform/firebird/FirebirdTime.h"

#include <gtest/gtest.h>

namespace {

namespace fbtime = platform::firebird;

TEST(FirebirdTimeTest, DatesAreModifiedJulianDays)
{
  struct Case {
    std::int64_t year;
    unsigned month;
    unsigned day;
    std::int64_t date;
  };
  for (const Case& c :
       {Case{1858, 11, 17, 0}, Case{1858, 11, 16, -1}, Case{1970, 1, 1, 40587}, Case{2000, 1, 1, 51544},
        Case{2000, 2, 29, 51603}, Case{1, 1, 1, -678575}, Case{9999, 12, 31, 2973483}}) {
    EXPECT_EQ(fbtime::EncodeDate(c.year, c.month, c.day), c.date) << c.year << "-" << c.month << "-" << c.day;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    fbtime::DecodeDate(c.date, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
}

TEST(FirebirdTimeTest, TimesCountTenThousandthsOfASecond)
{
  EXPECT_EQ(fbtime::EncodeTime({0, 0, 0, 0}), 0u);
  EXPECT_EQ(fbtime::EncodeTime({0, 0, 1, 5}), 10005u);
  EXPECT_EQ(fbtime::EncodeTime({23, 59, 59, 9999}), fbtime::TimeUnitsPerDay - 1);
  const fbtime::TimeOfDay last = fbtime::DecodeTime(fbtime::TimeUnitsPerDay - 1);
  EXPECT_EQ(last.hour, 23u);
  EXPECT_EQ(last.minute, 59u);
  EXPECT_EQ(last.second, 59u);
  EXPECT_EQ(last.units, 9999u);
  const fbtime::TimeOfDay noon = fbtime::DecodeTime(fbtime::EncodeTime({12, 34, 56, 7890}));
  EXPECT_EQ(noon.hour * 10000 + noon.minute * 100 + noon.second, 123456u);
  EXPECT_EQ(noon.units, 7890u);
}

}  // namespace
