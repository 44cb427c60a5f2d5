// Calendar fields and FILETIME values for tests, written as dates.
#pragma once

#include "platform/FileTimeApi.h"

#include <gtest/gtest.h>

#include <cstdint>

inline SYSTEMTIME Fields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int ms = 0)
{
  SYSTEMTIME fields{};
  fields.wYear = static_cast<std::uint16_t>(year);
  fields.wMonth = static_cast<std::uint16_t>(month);
  fields.wDay = static_cast<std::uint16_t>(day);
  fields.wHour = static_cast<std::uint16_t>(hour);
  fields.wMinute = static_cast<std::uint16_t>(minute);
  fields.wSecond = static_cast<std::uint16_t>(second);
  fields.wMilliseconds = static_cast<std::uint16_t>(ms);
  return fields;
}

// The time of those fields (UTC, no zone), plus ticks below a millisecond.
inline FILETIME At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0,
                   std::uint64_t extraTicks = 0)
{
  FILETIME time{};
  EXPECT_TRUE(platform::SystemTimeToFileTime(Fields(year, month, day, hour, minute, second, ms), time));
  return platform::FromTicks(platform::ToTicks(time) + extraTicks);
}
