// The proleptic Gregorian calendar as day numbers: every date check and date
// encoding in the program (FILETIME, OLE dates, Firebird's day numbers) goes
// through these. Pure constexpr arithmetic; any thread.
#pragma once

#include <cstdint>

namespace platform {

constexpr bool IsLeapYear(std::int64_t year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of a month 1..12 of a year; 0 for a month out of range.
constexpr unsigned DaysInMonth(std::int64_t year, unsigned month)
{
  constexpr unsigned char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A date that exists: month 1..12, day 1..its month's length.
constexpr bool IsValidDate(std::int64_t year, unsigned month, unsigned day)
{
  return day >= 1 && day <= DaysInMonth(year, month);
}

// Days from 1970-01-01 of a date, negative before it (exact for any year the
// 64-bit count holds; the month and day must be valid).
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The date of a day count from 1970-01-01: the inverse of DaysFromCivil.
constexpr void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

}  // namespace platform
