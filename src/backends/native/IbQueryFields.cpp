#include "backends/native/IbQuery.h"

#include "backends/native/IbValueFormats.h"
#include "engine/DatabaseErrors.h"
#include "platform/AsciiCase.h"
#include "platform/TextTrim.h"
#include "platform/firebird/FirebirdTime.h"
#include "support/Exception.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

using ib_internal::DoubleText;
using ib_internal::FieldsOfTimestamp;
using ib_internal::ScaledText;
using ib_internal::TimestampText;
using ib_internal::TypeName;

namespace fbtime = platform::firebird;
// The client's days that convert without the calendar fields: 1601-01-01
// (FILETIME zero) to 9999-12-31.
constexpr std::int64_t FirstDirectDate = fbtime::EncodeDate(1601, 1, 1);
constexpr std::int64_t LastDirectDate = fbtime::EncodeDate(9999, 12, 31);

}  // namespace

int KcIbQuery::FieldIndex(const std::string& name) const
{
  if (output_ == nullptr)
    return -1;
  for (const FoundField& found : found_) {
    if (found.name == name)
      return found.index;
  }
  const int index = SearchField(name);
  if (index >= 0 && found_.size() < MaxFoundFields)
    found_.push_back({name, index});
  return index;
}

int KcIbQuery::SearchField(const std::string& name) const
{
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < output_->sqld; ++i) {
      const XSQLVAR& var = output_->sqlvar[i];
      // A view, not a copy: fields are looked up by name for every row read.
      const std::string_view alias(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
      if (pass == 0 ? alias == name : platform::EqualsIgnoringAsciiCase(alias, name))
        return i;
    }
  }
  return -1;
}

int KcIbQuery::FieldIndexOrThrow(const std::string& name) const
{
  const int index = FieldIndex(name);
  if (index < 0)
    KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange, "Field '" + name + "' not found"));
  return index;
}

void KcIbQuery::ThrowFieldOutOfRange(int field) const
{
  KC_THROW(KcDatabaseException(DatabaseError::FieldOutOfRange,
                               "Field position " + std::to_string(field) + " is out of range (" +
                                   std::to_string(output_ == nullptr ? 0 : output_->sqld) + " fields)"));
}

std::string KcIbQuery::FieldName(int field) const
{
  const XSQLVAR& var = output_->sqlvar[field];
  return std::string(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
}

namespace {

// A field value as stored in its buffer.
struct FieldValue {
  int type = 0;
  int scale = 0;
  bool isNull = true;
  const char* data = nullptr;
  std::size_t length = 0;  // text only

  std::int64_t Integer() const
  {
    switch (type) {
      case SQL_SHORT: {
        ISC_SHORT v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, data, sizeof v);
        return v;
      }
      case SQL_BOOLEAN:
        return *data != 0 ? 1 : 0;
      default:
        return 0;
    }
  }
  bool IsExact() const
  {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64 || type == SQL_BOOLEAN;
  }
  bool IsFloat() const { return type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT; }
  bool IsText() const { return type == SQL_TEXT || type == SQL_VARYING; }
  bool IsTemporal() const { return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME; }
  double Real() const
  {
    if (type == SQL_FLOAT) {
      float v;
      std::memcpy(&v, data, sizeof v);
      return v;
    }
    double v;
    std::memcpy(&v, data, sizeof v);
    return v;
  }
  double ScaledReal() const { return static_cast<double>(Integer()) * std::pow(10.0, scale); }
  std::string_view Text() const { return std::string_view(data, length); }
  // Calendar fields; a TIME alone lies on 1899-12-30, the date-time of day 0.
  bool Fields(SYSTEMTIME& fields) const
  {
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    if (type == SQL_TIMESTAMP) {
      ISC_TIMESTAMP v;
      std::memcpy(&v, data, sizeof v);
      date = v.timestamp_date;
      time = v.timestamp_time;
    } else if (type == SQL_TYPE_DATE) {
      std::memcpy(&date, data, sizeof date);
    } else {
      std::memcpy(&time, data, sizeof time);
      date = static_cast<ISC_DATE>(fbtime::EncodeDate(1899, 12, 30));
    }
    return FieldsOfTimestamp(date, time, fields);
  }
};

FieldValue ValueOf(const XSQLVAR& var)
{
  FieldValue value;
  value.type = var.sqltype & ~1;
  value.scale = var.sqlscale;
  value.isNull = (var.sqltype & 1) != 0 && var.sqlind != nullptr && *var.sqlind < 0;
  value.data = var.sqldata;
  if (value.type == SQL_VARYING) {
    ISC_SHORT length;
    std::memcpy(&length, var.sqldata, sizeof length);
    value.data = var.sqldata + sizeof(ISC_SHORT);
    value.length = static_cast<std::size_t>(static_cast<unsigned short>(length));
  } else if (value.type == SQL_TEXT) {
    value.length = static_cast<std::size_t>(static_cast<unsigned short>(var.sqllen));
  }
  return value;
}

[[noreturn]] void ThrowConversion(const std::string& field, const FieldValue& value, const char* wanted)
{
  KC_THROW(KcDatabaseException(
      DatabaseError::Unclassified,
      "Field '" + field + "' of type " + TypeName(value.type) + " cannot be read as " + wanted));
}

}  // namespace

double KcIbQuery::GetDouble(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return 0;
  if (value.IsExact())
    return value.scale == 0 ? static_cast<double>(value.Integer()) : value.ScaledReal();
  if (value.IsFloat())
    return value.Real();
  if (value.IsText()) {
    const std::string text(platform::Trimmed(value.Text(), " "));
    double result = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
      ThrowConversion(FieldName(field), value, "a number");
    return result;
  }
  if (value.IsTemporal()) {
    // A date-time as a number is its OLE date (days since 1899-12-30).
    SYSTEMTIME fields;
    double date = 0;
    if (!value.Fields(fields) || !platform::SystemTimeToOleDate(fields, date))
      ThrowConversion(FieldName(field), value, "a number");
    return date;
  }
  ThrowConversion(FieldName(field), value, "a number");
}

std::int64_t KcIbQuery::GetInteger(int field, std::int64_t minimum, std::int64_t maximum) const
{
  CheckField(field);
  const XSQLVAR& var = output_->sqlvar[field];
  // The common case first, as a read loop takes one of these per row: a
  // plain INTEGER column that holds a value.
  if (var.sqltype == SQL_LONG ||
      (var.sqltype == (SQL_LONG | 1) && (var.sqlind == nullptr || *var.sqlind >= 0))) {
    if (var.sqlscale == 0) {
      ISC_LONG integer;
      std::memcpy(&integer, var.sqldata, sizeof integer);
      if (integer >= minimum && integer <= maximum)
        return integer;
    }
  }
  const FieldValue value = ValueOf(var);
  if (value.isNull || value.type == SQL_NULL)
    return 0;
  std::int64_t result = 0;
  bool ok = true;
  if (value.IsExact() && value.scale >= 0) {
    result = value.Integer();
    for (int i = 0; i < value.scale && ok; ++i) {
      ok = result >= std::numeric_limits<std::int64_t>::min() / 10 &&
           result <= std::numeric_limits<std::int64_t>::max() / 10;
      result *= 10;
    }
  } else if (value.IsExact() || value.IsFloat()) {
    const double real = value.IsFloat() ? value.Real() : value.ScaledReal();
    ok = std::isfinite(real) && std::fabs(real) < 9.2e18;
    if (ok)
      result = std::llround(real);
  } else if (value.IsText()) {
    const std::string text(platform::Trimmed(value.Text(), " "));
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    ok = !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
  } else {
    ok = false;
  }
  if (!ok || result < minimum || result > maximum)
    ThrowConversion(
        FieldName(field), value,
        ("an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum)).c_str());
  return result;
}

std::string KcIbQuery::GetString(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return std::string();
  if (value.type == SQL_VARYING)
    return std::string(value.Text());
  if (value.type == SQL_TEXT) {
    // CHAR values come padded to the column's byte length.
    std::string_view text = value.Text();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  }
  if (value.type == SQL_BOOLEAN)
    return value.Integer() != 0 ? "TRUE" : "FALSE";
  if (value.IsExact())
    return ScaledText(value.Integer(), value.scale);
  if (value.IsFloat())
    return DoubleText(value.Real());
  if (value.IsTemporal()) {
    SYSTEMTIME fields;
    if (!value.Fields(fields))
      ThrowConversion(FieldName(field), value, "text");
    return TimestampText(fields, value.type != SQL_TYPE_TIME, value.type != SQL_TYPE_DATE);
  }
  ThrowConversion(FieldName(field), value, "text");
}

void KcIbQuery::GetString(int field, std::string& value) const
{
  CheckField(field);
  const XSQLVAR& var = output_->sqlvar[field];
  if ((var.sqltype & ~1) == SQL_VARYING) {
    const FieldValue text = ValueOf(var);
    if (text.isNull)
      value.clear();
    else
      value.assign(text.data, text.length);
    return;
  }
  value = GetString(field);
}

FILETIME KcIbQuery::GetFileTime(int field) const
{
  CheckField(field);
  const FieldValue value = ValueOf(output_->sqlvar[field]);
  if (value.isNull || value.type == SQL_NULL)
    return FILETIME{};
  if (value.type == SQL_TIMESTAMP) {
    // Straight into ticks, with the milliseconds the calendar fields would
    // keep: a read loop takes one of these per row.
    ISC_TIMESTAMP stamp;
    std::memcpy(&stamp, value.data, sizeof stamp);
    const std::int64_t date = stamp.timestamp_date;
    const std::int64_t time = stamp.timestamp_time;
    if (date >= FirstDirectDate && date <= LastDirectDate && time < fbtime::TimeUnitsPerDay) {
      const std::int64_t days = date - FirstDirectDate;
      const std::int64_t milliseconds = time / 10;
      return platform::FromTicks(static_cast<std::uint64_t>(days) * platform::TicksPerDay +
                                 static_cast<std::uint64_t>(milliseconds) * platform::TicksPerMillisecond);
    }
  }
  SYSTEMTIME fields;
  bool ok = false;
  if (value.IsTemporal())
    ok = value.Fields(fields);
  else if (value.IsFloat())
    ok = platform::OleDateToSystemTime(value.Real(), fields);
  FILETIME time;
  if (!ok || !platform::SystemTimeToFileTime(fields, time))
    ThrowConversion(FieldName(field), value, "a date and time from 1601 on");
  return time;
}
