#include "platform/oledb/DateConversion.h"

#include "platform/Calendar.h"
#include "platform/FileTimeApi.h"
#include "platform/TextTrim.h"
#include "platform/firebird/FirebirdTime.h"

#include <cstdio>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

namespace fbtime = platform::firebird;

}  // namespace

bool ValidStamp(const DBTIMESTAMP& stamp, bool hasDate)
{
  if (hasDate && (stamp.year < 1 || !platform::IsValidDate(stamp.year, stamp.month, stamp.day)))
    return false;
  return stamp.hour < 24 && stamp.minute < 60 && stamp.second < 60 && stamp.fraction < 1000000000u;
}

ISC_DATE EncodeDate(const DBTIMESTAMP& stamp)
{
  return static_cast<ISC_DATE>(fbtime::EncodeDate(stamp.year, stamp.month, stamp.day));
}

ISC_TIME EncodeTime(const DBTIMESTAMP& stamp)
{
  return fbtime::EncodeTime(
      {stamp.hour, stamp.minute, stamp.second, stamp.fraction / fbtime::NanosecondsPerTimeUnit});
}

void DecodeDate(ISC_DATE date, DBTIMESTAMP& stamp)
{
  std::int64_t year = 0;
  unsigned month = 0, day = 0;
  fbtime::DecodeDate(date, year, month, day);
  stamp.year = static_cast<SHORT>(year);
  stamp.month = static_cast<USHORT>(month);
  stamp.day = static_cast<USHORT>(day);
}

void DecodeTime(ISC_TIME time, DBTIMESTAMP& stamp)
{
  const fbtime::TimeOfDay fields = fbtime::DecodeTime(time);
  stamp.hour = static_cast<USHORT>(fields.hour);
  stamp.minute = static_cast<USHORT>(fields.minute);
  stamp.second = static_cast<USHORT>(fields.second);
  stamp.fraction = fields.units * fbtime::NanosecondsPerTimeUnit;
}

namespace {

bool ParseUnsigned(std::string_view& text, std::size_t digits, unsigned& value, bool exact = true)
{
  value = 0;
  std::size_t used = 0;
  while (used < text.size() && used < digits && text[used] >= '0' && text[used] <= '9') {
    value = value * 10 + static_cast<unsigned>(text[used] - '0');
    ++used;
  }
  if (used == 0 || (exact && used != digits))
    return false;
  text.remove_prefix(used);
  return true;
}

bool Expect(std::string_view& text, char c)
{
  if (text.empty() || text.front() != c)
    return false;
  text.remove_prefix(1);
  return true;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fraction]]" or "HH:MM[:SS[.fraction]]".
bool ParseStamp(std::string_view text, DBTIMESTAMP& stamp, bool& hasDate, bool& hasTime)
{
  text = platform::Trimmed(text, platform::ValueBlanks);
  stamp = DBTIMESTAMP{};
  hasDate = text.size() >= 10 && text[4] == '-';
  hasTime = false;
  unsigned a = 0, b = 0, c = 0;
  if (hasDate) {
    if (!ParseUnsigned(text, 4, a) || !Expect(text, '-') || !ParseUnsigned(text, 2, b) ||
        !Expect(text, '-') || !ParseUnsigned(text, 2, c))
      return false;
    stamp.year = static_cast<SHORT>(a);
    stamp.month = static_cast<USHORT>(b);
    stamp.day = static_cast<USHORT>(c);
    if (text.empty())
      return ValidStamp(stamp, true);
    if (!Expect(text, ' ') && !Expect(text, 'T'))
      return false;
  }
  if (!ParseUnsigned(text, 2, a, false) || !Expect(text, ':') || !ParseUnsigned(text, 2, b))
    return false;
  stamp.hour = static_cast<USHORT>(a);
  stamp.minute = static_cast<USHORT>(b);
  hasTime = true;
  if (Expect(text, ':')) {
    if (!ParseUnsigned(text, 2, c))
      return false;
    stamp.second = static_cast<USHORT>(c);
    if (Expect(text, '.')) {
      unsigned fraction = 0;
      std::size_t digits = 0;
      while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        if (digits < 9) {
          fraction = fraction * 10 + static_cast<unsigned>(text.front() - '0');
          ++digits;
        }
        text.remove_prefix(1);
      }
      if (digits == 0)
        return false;
      for (; digits < 9; ++digits) fraction *= 10;
      stamp.fraction = fraction;
    }
  }
  return text.empty() && ValidStamp(stamp, hasDate);
}

}  // namespace

std::string_view FormatStamp(const FbValue& value, std::string& storage)
{
  const DBTIMESTAMP& s = value.stamp;
  char text[64];
  int length = 0;
  if (value.hasDate)
    length += std::snprintf(text, sizeof text, "%04d-%02u-%02u", s.year, s.month, s.day);
  if (value.hasTime) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s%02u:%02u:%02u",
                            value.hasDate ? " " : "", s.hour, s.minute, s.second);
    if (s.fraction != 0) {
      char fraction[16];
      std::snprintf(fraction, sizeof fraction, "%09u", static_cast<unsigned>(s.fraction));
      std::size_t digits = 9;
      while (digits > 1 && fraction[digits - 1] == '0') --digits;
      length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%.*s",
                              static_cast<int>(digits), fraction);
    }
  }
  storage.assign(text, static_cast<std::size_t>(length));
  return storage;
}

DBSTATUS AsStamp(const FbValue& value, DBTIMESTAMP& stamp, bool& hasDate, bool& hasTime)
{
  if (value.kind == Kind::Timestamp) {
    stamp = value.stamp;
    hasDate = value.hasDate;
    hasTime = value.hasTime;
    return DBSTATUS_S_OK;
  }
  if (value.kind == Kind::Text)
    return ParseStamp(value.text, stamp, hasDate, hasTime) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
  return DBSTATUS_E_CANTCONVERTVALUE;
}

double OleDateOf(const DBTIMESTAMP& stamp, bool hasDate)
{
  SYSTEMTIME fields;
  fields.wYear = hasDate ? static_cast<std::uint16_t>(stamp.year) : 1899;
  fields.wMonth = hasDate ? stamp.month : 12;
  fields.wDay = hasDate ? stamp.day : 30;
  fields.wHour = stamp.hour;
  fields.wMinute = stamp.minute;
  fields.wSecond = stamp.second;
  fields.wMilliseconds = static_cast<std::uint16_t>(stamp.fraction / 1000000u);
  double date = 0;
  platform::SystemTimeToOleDate(fields, date);
  return date;
}

bool StampOfOleDate(double date, DBTIMESTAMP& stamp)
{
  SYSTEMTIME fields;
  if (!platform::OleDateToSystemTime(date, fields))
    return false;
  stamp.year = static_cast<SHORT>(fields.wYear);
  stamp.month = fields.wMonth;
  stamp.day = fields.wDay;
  stamp.hour = fields.wHour;
  stamp.minute = fields.wMinute;
  stamp.second = fields.wSecond;
  stamp.fraction = fields.wMilliseconds * 1000000u;
  return true;
}

}  // namespace platform::oledb::provider
