#include "platform/FileTimeApi.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

// 1601-01-01 and 1899-12-30 as days from 1970-01-01.
constexpr std::int64_t Epoch1601Days = -134774;
constexpr std::int64_t OleEpochDays = -25569;
constexpr std::int64_t MillisecondsPerDay = 86400000;

bool FieldsValid(const SYSTEMTIME& fields)
{
  return IsValidDate(fields.wYear, fields.wMonth, fields.wDay) && fields.wHour < 24 && fields.wMinute < 60 &&
         fields.wSecond < 60 && fields.wMilliseconds < 1000;
}

std::int64_t MillisecondsOfDay(const SYSTEMTIME& fields)
{
  return ((fields.wHour * 60LL + fields.wMinute) * 60 + fields.wSecond) * 1000 + fields.wMilliseconds;
}

void FillFields(std::int64_t daysSince1970, std::int64_t msOfDay, SYSTEMTIME& fields)
{
  std::int64_t year;
  unsigned month, day;
  CivilFromDays(daysSince1970, year, month, day);
  fields.wYear = static_cast<std::uint16_t>(year);
  fields.wMonth = static_cast<std::uint16_t>(month);
  fields.wDay = static_cast<std::uint16_t>(day);
  // 1970-01-01 was a Thursday.
  fields.wDayOfWeek = static_cast<std::uint16_t>(((daysSince1970 % 7) + 11) % 7);
  fields.wHour = static_cast<std::uint16_t>(msOfDay / 3600000);
  fields.wMinute = static_cast<std::uint16_t>(msOfDay / 60000 % 60);
  fields.wSecond = static_cast<std::uint16_t>(msOfDay / 1000 % 60);
  fields.wMilliseconds = static_cast<std::uint16_t>(msOfDay % 1000);
}

}  // namespace

FILETIME GetSystemTimeAsFileTime()
{
  auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(sinceUnix);
  return FromTicks(UnixEpochTicks + static_cast<std::uint64_t>(ticks.count()));
}

bool FileTimeToSystemTime(const FILETIME& time, SYSTEMTIME& fields)
{
  const std::uint64_t ticks = ToTicks(time);
  if (ticks >= 0x8000000000000000ULL)
    return false;
  const std::int64_t days = static_cast<std::int64_t>(ticks / TicksPerDay);
  const std::int64_t msOfDay = static_cast<std::int64_t>(ticks % TicksPerDay / TicksPerMillisecond);
  FillFields(days + Epoch1601Days, msOfDay, fields);
  return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& fields, FILETIME& time)
{
  if (!FieldsValid(fields) || fields.wYear < 1601 || fields.wYear > 30827)
    return false;
  const std::int64_t days = DaysFromCivil(fields.wYear, fields.wMonth, fields.wDay) - Epoch1601Days;
  const std::uint64_t ticks = static_cast<std::uint64_t>(days) * TicksPerDay +
                              static_cast<std::uint64_t>(MillisecondsOfDay(fields)) * TicksPerMillisecond;
  time = FromTicks(ticks);
  return true;
}

bool FileTimeToLocalSystemTime(const FILETIME& time, SYSTEMTIME& local)
{
  const std::uint64_t ticks = ToTicks(time);
  const std::int64_t unixTicks = static_cast<std::int64_t>(ticks - UnixEpochTicks);
  std::int64_t seconds = unixTicks / static_cast<std::int64_t>(TicksPerSecond);
  std::int64_t rest = unixTicks % static_cast<std::int64_t>(TicksPerSecond);
  if (rest < 0) {
    --seconds;
    rest += TicksPerSecond;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (localtime_r(&whole, &parts) == nullptr)
    return false;
  local.wYear = static_cast<std::uint16_t>(parts.tm_year + 1900);
  local.wMonth = static_cast<std::uint16_t>(parts.tm_mon + 1);
  local.wDay = static_cast<std::uint16_t>(parts.tm_mday);
  local.wDayOfWeek = static_cast<std::uint16_t>(parts.tm_wday);
  local.wHour = static_cast<std::uint16_t>(parts.tm_hour);
  local.wMinute = static_cast<std::uint16_t>(parts.tm_min);
  local.wSecond = static_cast<std::uint16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  local.wMilliseconds = static_cast<std::uint16_t>(rest / static_cast<std::int64_t>(TicksPerMillisecond));
  return true;
}

bool SystemTimeToOleDate(const SYSTEMTIME& fields, double& date)
{
  if (!FieldsValid(fields))
    return false;
  const double days =
      static_cast<double>(DaysFromCivil(fields.wYear, fields.wMonth, fields.wDay) - OleEpochDays);
  const double fraction = static_cast<double>(MillisecondsOfDay(fields)) / MillisecondsPerDay;
  date = days >= 0 ? days + fraction : days - fraction;
  return true;
}

namespace {

// Days from 1970-01-01 and milliseconds of the day of an OLE date-time,
// rounded to the nearest millisecond; false outside years 100 to 9999.
bool SplitOleDate(double date, std::int64_t& daysSince1970, std::int64_t& msOfDay)
{
  if (std::isnan(date) || date < -657434.0 || date >= 2958466.0)
    return false;
  // Work in whole milliseconds away from the epoch so that negative dates keep
  // their time of day as the distance from the day's start.
  double whole = std::trunc(date);
  std::int64_t days = static_cast<std::int64_t>(whole);
  msOfDay = std::llround(std::fabs(date - whole) * MillisecondsPerDay);
  if (msOfDay >= MillisecondsPerDay) {
    msOfDay -= MillisecondsPerDay;
    days += date >= 0 ? 1 : -1;
  }
  daysSince1970 = days + OleEpochDays;
  return true;
}

}  // namespace

bool OleDateToSystemTime(double date, SYSTEMTIME& fields)
{
  std::int64_t days = 0;
  std::int64_t msOfDay = 0;
  if (!SplitOleDate(date, days, msOfDay))
    return false;
  FillFields(days, msOfDay, fields);
  return true;
}

bool OleDateToFileTime(double date, FILETIME& time)
{
  std::int64_t days = 0;
  std::int64_t msOfDay = 0;
  if (!SplitOleDate(date, days, msOfDay) || days < Epoch1601Days)
    return false;
  time = FromTicks(static_cast<std::uint64_t>(days - Epoch1601Days) * TicksPerDay +
                   static_cast<std::uint64_t>(msOfDay) * TicksPerMillisecond);
  return true;
}

}  // namespace platform
