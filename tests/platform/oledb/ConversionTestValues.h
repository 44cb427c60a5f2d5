// Values and conversions shared by the provider's conversion tests: values
// of each kind and a consumer buffer read back as one type. Used by those
// tests alone, on the test's thread.
#pragma once

#include "platform/oledb/ConsumerConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

// Stamps compare and print field by field (found by argument lookup, so
// beside the type).
inline bool operator==(const DBTIMESTAMP& a, const DBTIMESTAMP& b)
{
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

inline std::ostream& operator<<(std::ostream& out, const DBTIMESTAMP& s)
{
  return out << s.year << '-' << s.month << '-' << s.day << ' ' << s.hour << ':' << s.minute << ':'
             << s.second << '.' << s.fraction;
}

namespace conversion_test {

using platform::oledb::provider::FbValue;
using platform::oledb::provider::ToConsumer;

inline FbValue Text(std::string_view text)
{
  FbValue value;
  value.kind = FbValue::Kind::Text;
  value.storage = std::string(text);
  value.text = value.storage;
  return value;
}

inline FbValue Integer(std::int64_t integer)
{
  FbValue value;
  value.kind = FbValue::Kind::Integer;
  value.integer = integer;
  return value;
}

inline FbValue Real(double real)
{
  FbValue value;
  value.kind = FbValue::Kind::Real;
  value.real = real;
  return value;
}

inline FbValue Stamp(const DBTIMESTAMP& stamp, bool hasDate = true, bool hasTime = true)
{
  FbValue value;
  value.kind = FbValue::Kind::Timestamp;
  value.stamp = stamp;
  value.hasDate = hasDate;
  value.hasTime = hasTime;
  return value;
}

// The value converted to a fixed-size consumer type, read back as T.
template <typename T>
DBSTATUS Converted(const FbValue& value, DBTYPE type, T& result)
{
  unsigned char buffer[sizeof(T)] = {};
  DBLENGTH length = 0;
  const DBSTATUS status = ToConsumer(value, type, sizeof buffer, buffer, length);
  std::memcpy(&result, buffer, sizeof result);
  return status;
}

// The same for an integer type of width T, widened to 64 bits.
template <typename T>
DBSTATUS ConvertedAs(const FbValue& value, DBTYPE type, std::int64_t& result)
{
  T narrow{};
  const DBSTATUS status = Converted(value, type, narrow);
  result = static_cast<std::int64_t>(narrow);
  return status;
}

}  // namespace conversion_test
