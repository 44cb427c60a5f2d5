// Firebird's encoding of dates and times, in one place: an ISC_DATE counts
// days from 1858-11-17 (day 0), an ISC_TIME counts 1/10000 seconds from
// midnight. Pure constexpr arithmetic on the calendar; any thread.
#pragma once

#include "platform/Calendar.h"

#include <cstdint>

namespace platform::firebird {

// The day number of 1970-01-01.
constexpr std::int64_t UnixEpochDate = 40587;
static_assert(DaysFromCivil(1858, 11, 17) == -UnixEpochDate);

constexpr std::uint32_t TimeUnitsPerSecond = 10000;
constexpr std::uint32_t TimeUnitsPerDay = TimeUnitsPerSecond * 86400;
constexpr std::uint32_t NanosecondsPerTimeUnit = 1000000000 / TimeUnitsPerSecond;

// Calendar fields of a time of day; units are 1/10000 seconds (0..9999).
struct TimeOfDay {
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
  unsigned units = 0;
};

constexpr std::int64_t DateFromDays(std::int64_t daysSince1970)
{
  return daysSince1970 + UnixEpochDate;
}

constexpr std::int64_t DaysFromDate(std::int64_t date)
{
  return date - UnixEpochDate;
}

constexpr std::int64_t EncodeDate(std::int64_t year, unsigned month, unsigned day)
{
  return DateFromDays(DaysFromCivil(year, month, day));
}

constexpr void DecodeDate(std::int64_t date, std::int64_t& year, unsigned& month, unsigned& day)
{
  CivilFromDays(DaysFromDate(date), year, month, day);
}

// The fields must be in range (hour < 24, minute and second < 60, units < 10000).
constexpr std::uint32_t EncodeTime(const TimeOfDay& time)
{
  return ((time.hour * 60u + time.minute) * 60u + time.second) * TimeUnitsPerSecond + time.units;
}

constexpr TimeOfDay DecodeTime(std::uint32_t time)
{
  const std::uint32_t seconds = time / TimeUnitsPerSecond;
  return TimeOfDay{seconds / 3600, seconds / 60 % 60, seconds % 60, time % TimeUnitsPerSecond};
}

}  // namespace platform::firebird
