#include "support/FileTime.h"

#include <cmath>
#include <ctime>

KcFileTime::KcFileTime(bool now) : time_(now ? platform::GetSystemTimeAsFileTime() : FILETIME{}) {}

double KcFileTime::ToDateTime() const
{
  if (IsZero())
    return 0.0;
  SYSTEMTIME fields;
  double date = 0.0;
  if (!platform::FileTimeToSystemTime(time_, fields) || !platform::SystemTimeToOleDate(fields, date))
    return 0.0;
  return date;
}

KcFileTime& KcFileTime::FromDateTime(double dateTime)
{
  time_ = FILETIME{};
  if (dateTime == 0.0 || std::isnan(dateTime))
    return *this;
  FILETIME time;
  if (platform::OleDateToFileTime(dateTime, time))
    time_ = time;
  return *this;
}

KcFileTime& KcFileTime::TruncateToSeconds()
{
  SYSTEMTIME fields;
  if (IsZero() || !platform::FileTimeToSystemTime(time_, fields))
    return *this;
  time_ = platform::FromTicks(GetTicks() - fields.wMilliseconds * platform::TicksPerMillisecond);
  return *this;
}

std::string KcFileTime::Format(unsigned flags) const
{
  if (IsZero())
    return "NEVER";
  SYSTEMTIME local;
  if (!platform::FileTimeToLocalSystemTime(time_, local))
    return {};
  std::tm parts{};
  parts.tm_year = local.wYear - 1900;
  parts.tm_mon = local.wMonth - 1;
  parts.tm_mday = local.wDay;
  parts.tm_wday = local.wDayOfWeek;
  parts.tm_hour = local.wHour;
  parts.tm_min = local.wMinute;
  parts.tm_sec = local.wSecond;
  parts.tm_isdst = -1;

  // The C library has no "long date" of the locale; weekday, day, month name
  // and year in the locale's words are the nearest equivalent.
  std::string pattern;
  if (flags & LongDate)
    pattern = "%A, %d %B %Y";
  else if (flags & ShortDate)
    pattern = "%x";
  const char* timePattern = (flags & TimeWithSeconds)      ? "%X"
                            : (flags & TimeWithoutSeconds) ? "%H:%M"
                                                           : nullptr;
  if (timePattern != nullptr) {
    if (!pattern.empty())
      pattern += ' ';
    pattern += timePattern;
  }
  if (pattern.empty())
    return {};
  char buffer[256];
  const std::size_t length = std::strftime(buffer, sizeof buffer, pattern.c_str(), &parts);
  return std::string(buffer, length);
}
