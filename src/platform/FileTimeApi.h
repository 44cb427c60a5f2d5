// Windows-style time values: FILETIME counts 100 ns ticks since
// 1601-01-01 00:00 UTC (0 means "no time"), SYSTEMTIME holds calendar fields,
// and the OLE date-time counts days since 1899-12-30 00:00 as a double.
// Pure arithmetic except for the clock and local-time calls; any thread.
#pragma once

#include "platform/Calendar.h"

#include <cstdint>

struct FILETIME {
  std::uint32_t dwLowDateTime = 0;
  std::uint32_t dwHighDateTime = 0;
};

struct SYSTEMTIME {
  std::uint16_t wYear = 0;
  std::uint16_t wMonth = 0;      // 1..12
  std::uint16_t wDayOfWeek = 0;  // 0 = Sunday
  std::uint16_t wDay = 0;        // 1..31
  std::uint16_t wHour = 0;
  std::uint16_t wMinute = 0;
  std::uint16_t wSecond = 0;
  std::uint16_t wMilliseconds = 0;
};

namespace platform {

constexpr std::uint64_t TicksPerMillisecond = 10000;
constexpr std::uint64_t TicksPerSecond = 10000000;
constexpr std::uint64_t TicksPerDay = TicksPerSecond * 86400;
// 1601-01-01 to 1970-01-01.
constexpr std::uint64_t UnixEpochTicks = 116444736000000000ULL;

constexpr std::uint64_t ToTicks(const FILETIME& time)
{
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr FILETIME FromTicks(std::uint64_t ticks)
{
  return FILETIME{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
}

// The current UTC time.
FILETIME GetSystemTimeAsFileTime();

// Calendar fields of a tick count (UTC in, UTC out). Fails beyond year 30827.
bool FileTimeToSystemTime(const FILETIME& time, SYSTEMTIME& fields);

// Tick count of calendar fields. Fails on fields out of range (month 13, day 32,
// hour 24, ...), on dates before 1601 and on day numbers that do not exist.
bool SystemTimeToFileTime(const SYSTEMTIME& fields, FILETIME& time);

// Calendar fields of a UTC time in the local time zone (localtime_r).
bool FileTimeToLocalSystemTime(const FILETIME& time, SYSTEMTIME& local);

// OLE date-time of calendar fields, milliseconds included. Dates before
// 1899-12-30 are negative with the time of day counted away from zero
// (-1.25 is 1899-12-29 06:00). Fails on out-of-range fields.
bool SystemTimeToOleDate(const SYSTEMTIME& fields, double& date);

// Calendar fields of an OLE date-time, rounded to the nearest millisecond.
// Fails on values that are not numbers or lie outside years 100 to 9999.
bool OleDateToSystemTime(double date, SYSTEMTIME& fields);

// The same date-time as a tick count, without the calendar fields between:
// what OleDateToSystemTime and SystemTimeToFileTime give together, failing
// where either does (dates before 1601 included).
bool OleDateToFileTime(double date, FILETIME& time);

}  // namespace platform
