#include "platform/Calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarTest, LeapYearsAndMonthLengths)
{
  struct Case {
    std::int64_t year;
    unsigned month;
    unsigned days;
  };
  // Century years are leap years only every 400 years.
  for (const Case& c : {Case{1900, 2, 28}, Case{2000, 2, 29}, Case{2024, 2, 29}, Case{2023, 2, 28},
                        Case{2100, 2, 28}, Case{1600, 2, 29}, Case{2023, 1, 31}, Case{2023, 4, 30},
                        Case{2023, 12, 31}, Case{2023, 0, 0}, Case{2023, 13, 0}}) {
    EXPECT_EQ(platform::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
  EXPECT_TRUE(platform::IsValidDate(2000, 2, 29));
  EXPECT_FALSE(platform::IsValidDate(1900, 2, 29));
  EXPECT_FALSE(platform::IsValidDate(2023, 6, 0));
  EXPECT_FALSE(platform::IsValidDate(2023, 6, 31));
}

}  // namespace
