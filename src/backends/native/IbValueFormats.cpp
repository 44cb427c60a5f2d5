#include "backends/native/IbValueFormats.h"

#include "platform/firebird/FirebirdTime.h"

#include <charconv>
#include <cstdio>

namespace ib_internal {

namespace fbtime = platform::firebird;

const char* TypeName(int type)
{
  switch (type & ~1) {
    case SQL_TEXT:
      return "CHAR";
    case SQL_VARYING:
      return "VARCHAR";
    case SQL_SHORT:
      return "SMALLINT";
    case SQL_LONG:
      return "INTEGER";
    case SQL_INT64:
      return "BIGINT";
    case SQL_FLOAT:
      return "FLOAT";
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return "DOUBLE PRECISION";
    case SQL_TIMESTAMP:
      return "TIMESTAMP";
    case SQL_TYPE_DATE:
      return "DATE";
    case SQL_TYPE_TIME:
      return "TIME";
    case SQL_BOOLEAN:
      return "BOOLEAN";
    case SQL_BLOB:
      return "BLOB";
    case SQL_NULL:
      return "NULL";
    default:
      return "an unsupported type";
  }
}

std::string ScaledText(std::int64_t value, int scale)
{
  if (scale >= 0) {
    std::string text = std::to_string(value);
    if (value != 0)
      text.append(static_cast<std::size_t>(scale), '0');
    return text;
  }
  const bool negative = value < 0;
  // Through unsigned so that the most negative value does not overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const std::size_t places = static_cast<std::size_t>(-scale);
  if (digits.size() <= places)
    digits.insert(0, places - digits.size() + 1, '0');
  digits.insert(digits.size() - places, 1, '.');
  return negative ? "-" + digits : digits;
}

std::string DoubleText(double value)
{
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Calendar fields of the client's date and time of day, taken as they are.
bool FieldsOfTimestamp(ISC_DATE date, ISC_TIME time, SYSTEMTIME& fields)
{
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  fbtime::DecodeDate(date, year, month, day);
  if (year < 1 || year > 30827)
    return false;
  const fbtime::TimeOfDay clock = fbtime::DecodeTime(time);
  fields = SYSTEMTIME{};
  fields.wYear = static_cast<std::uint16_t>(year);
  fields.wMonth = static_cast<std::uint16_t>(month);
  fields.wDay = static_cast<std::uint16_t>(day);
  fields.wHour = static_cast<std::uint16_t>(clock.hour);
  fields.wMinute = static_cast<std::uint16_t>(clock.minute);
  fields.wSecond = static_cast<std::uint16_t>(clock.second);
  fields.wMilliseconds = static_cast<std::uint16_t>(clock.units / 10);
  return true;
}

std::string TimestampText(const SYSTEMTIME& f, bool withDate, bool withTime)
{
  char text[48];
  int length = 0;
  if (withDate)
    length += std::snprintf(text, sizeof text, "%04u-%02u-%02u", f.wYear, f.wMonth, f.wDay);
  if (withTime) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s%02u:%02u:%02u",
                            withDate ? " " : "", f.wHour, f.wMinute, f.wSecond);
    if (f.wMilliseconds != 0)
      std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%03u", f.wMilliseconds);
  }
  return text;
}

}  // namespace ib_internal
