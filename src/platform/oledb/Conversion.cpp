#include "platform/oledb/Conversion.h"

#include "platform/FileTimeApi.h"
#include "platform/TextTrim.h"
#include "platform/com/Bstr.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

namespace fbtime = platform::firebird;

template <typename T>
T Load(const unsigned char* source)
{
  T value;
  std::memcpy(&value, source, sizeof value);
  return value;
}

template <typename T>
void Store(unsigned char* target, T value)
{
  std::memcpy(target, &value, sizeof value);
}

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

// A number in a text, as an exact integer when it is one.
bool ParseNumber(std::string_view text, FbValue& number)
{
  text = platform::Trimmed(text, platform::ValueBlanks);
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty())
    return false;
  const char* end = text.data() + text.size();
  std::int64_t integer = 0;
  auto parsed = std::from_chars(text.data(), end, integer);
  if (parsed.ec == std::errc() && parsed.ptr == end) {
    number.kind = Kind::Integer;
    number.integer = integer;
    return true;
  }
  // Above the signed range an unsigned value is still exact; a double would
  // round it.
  std::uint64_t unsignedInteger = 0;
  parsed = std::from_chars(text.data(), end, unsignedInteger);
  if (parsed.ec == std::errc() && parsed.ptr == end) {
    number.kind = Kind::Unsigned;
    number.unsignedInteger = unsignedInteger;
    return true;
  }
  double real = 0;
  auto parsedReal = std::from_chars(text.data(), end, real);
  if (parsedReal.ec != std::errc() || parsedReal.ptr != end)
    return false;
  number.kind = Kind::Real;
  number.real = real;
  return true;
}

// The value as an integer within [minimum, maximum].
DBSTATUS AsInteger(const FbValue& value, std::int64_t minimum, std::uint64_t maximum, std::uint64_t& bits)
{
  switch (value.kind) {
    case Kind::Integer:
      if (value.integer < 0) {
        if (minimum == 0)
          return DBSTATUS_E_SIGNMISMATCH;
        if (value.integer < minimum)
          return DBSTATUS_E_DATAOVERFLOW;
      } else if (static_cast<std::uint64_t>(value.integer) > maximum) {
        return DBSTATUS_E_DATAOVERFLOW;
      }
      bits = static_cast<std::uint64_t>(value.integer);
      return DBSTATUS_S_OK;
    case Kind::Unsigned:
      if (value.unsignedInteger > maximum)
        return DBSTATUS_E_DATAOVERFLOW;
      bits = value.unsignedInteger;
      return DBSTATUS_S_OK;
    case Kind::Real: {
      const double rounded = std::nearbyint(value.real);
      if (std::isnan(rounded))
        return DBSTATUS_E_CANTCONVERTVALUE;
      if (rounded < 0 && minimum == 0)
        return DBSTATUS_E_SIGNMISMATCH;
      if (rounded < static_cast<double>(minimum) || rounded > static_cast<double>(maximum) ||
          rounded >= 9223372036854775808.0 * (minimum == 0 ? 2.0 : 1.0))
        return DBSTATUS_E_DATAOVERFLOW;
      bits = rounded < 0 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded))
                         : static_cast<std::uint64_t>(rounded);
      return DBSTATUS_S_OK;
    }
    case Kind::Boolean:
      bits = value.boolean ? (minimum < 0 ? static_cast<std::uint64_t>(-1) : 1) : 0;
      return DBSTATUS_S_OK;
    case Kind::Text: {
      FbValue number;
      if (!ParseNumber(value.text, number))
        return DBSTATUS_E_CANTCONVERTVALUE;
      return AsInteger(number, minimum, maximum, bits);
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS AsReal(const FbValue& value, double& real)
{
  switch (value.kind) {
    case Kind::Integer:
      real = static_cast<double>(value.integer);
      return DBSTATUS_S_OK;
    case Kind::Unsigned:
      real = static_cast<double>(value.unsignedInteger);
      return DBSTATUS_S_OK;
    case Kind::Real:
      real = value.real;
      return DBSTATUS_S_OK;
    case Kind::Boolean:
      real = value.boolean ? -1.0 : 0.0;
      return DBSTATUS_S_OK;
    case Kind::Text: {
      FbValue number;
      if (!ParseNumber(value.text, number))
        return DBSTATUS_E_CANTCONVERTVALUE;
      return AsReal(number, real);
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS AsBoolean(const FbValue& value, bool& result)
{
  if (value.kind == Kind::Boolean) {
    result = value.boolean;
    return DBSTATUS_S_OK;
  }
  if (value.kind == Kind::Text) {
    const std::string_view text = platform::Trimmed(value.text, platform::ValueBlanks);
    if (text.size() == 4 && (text[0] == 't' || text[0] == 'T') &&
        (text.substr(1) == "rue" || text.substr(1) == "RUE")) {
      result = true;
      return DBSTATUS_S_OK;
    }
    if (text.size() == 5 && (text[0] == 'f' || text[0] == 'F') &&
        (text.substr(1) == "alse" || text.substr(1) == "ALSE")) {
      result = false;
      return DBSTATUS_S_OK;
    }
  }
  double real = 0;
  const DBSTATUS status = AsReal(value, real);
  if (status != DBSTATUS_S_OK)
    return status;
  result = real != 0;
  return DBSTATUS_S_OK;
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

// Text (or bytes) of the value; storage holds it when it had to be made.
DBSTATUS AsText(const FbValue& value, std::string& storage, std::string_view& text)
{
  char buffer[64];
  switch (value.kind) {
    case Kind::Text:
    case Kind::Bytes:
      text = value.text;
      return DBSTATUS_S_OK;
    case Kind::Integer: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.integer).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Unsigned: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.unsignedInteger).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Real: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr;
      storage.assign(buffer, end);
      break;
    }
    case Kind::Boolean:
      storage = value.boolean ? "True" : "False";
      break;
    case Kind::Timestamp:
      FormatStamp(value, storage);
      break;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
  text = storage;
  return DBSTATUS_S_OK;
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

enum class Category { Numeric, Date, Temporal, Text, Bytes, Variant, None };

Category CategoryOf(DBTYPE type)
{
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8:
    case DBTYPE_R4:
    case DBTYPE_R8:
    case DBTYPE_BOOL:
      return Category::Numeric;
    case DBTYPE_DATE:
      return Category::Date;
    case DBTYPE_DBTIMESTAMP:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME:
      return Category::Temporal;
    case DBTYPE_STR:
    case DBTYPE_WSTR:
    case DBTYPE_BSTR:
      return Category::Text;
    case DBTYPE_BYTES:
      return Category::Bytes;
    case DBTYPE_VARIANT:
      return Category::Variant;
    default:
      return Category::None;
  }
}

DBSTATUS IntegerRangeOf(DBTYPE type, std::int64_t& minimum, std::uint64_t& maximum)
{
  switch (type) {
    case DBTYPE_I1:
      minimum = -128;
      maximum = 127;
      break;
    case DBTYPE_I2:
      minimum = -32768;
      maximum = 32767;
      break;
    case DBTYPE_I4:
      minimum = std::numeric_limits<std::int32_t>::min();
      maximum = std::numeric_limits<std::int32_t>::max();
      break;
    case DBTYPE_I8:
      minimum = std::numeric_limits<std::int64_t>::min();
      maximum = std::numeric_limits<std::int64_t>::max();
      break;
    case DBTYPE_UI1:
      minimum = 0;
      maximum = 255;
      break;
    case DBTYPE_UI2:
      minimum = 0;
      maximum = 65535;
      break;
    case DBTYPE_UI4:
      minimum = 0;
      maximum = std::numeric_limits<std::uint32_t>::max();
      break;
    case DBTYPE_UI8:
      minimum = 0;
      maximum = std::numeric_limits<std::uint64_t>::max();
      break;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
  return DBSTATUS_S_OK;
}

void StoreInteger(unsigned char* target, DBTYPE type, std::uint64_t bits)
{
  switch (FixedSize(type)) {
    case 1:
      Store(target, static_cast<std::uint8_t>(bits));
      break;
    case 2:
      Store(target, static_cast<std::uint16_t>(bits));
      break;
    case 4:
      Store(target, static_cast<std::uint32_t>(bits));
      break;
    default:
      Store(target, bits);
      break;
  }
}

DBSTATUS ToVariant(const FbValue& value, VARIANT& variant)
{
  VariantInit(&variant);
  switch (value.kind) {
    case Kind::Integer:
      if (value.integer >= std::numeric_limits<std::int32_t>::min() &&
          value.integer <= std::numeric_limits<std::int32_t>::max()) {
        variant.vt = VT_I4;
        variant.lVal = static_cast<LONG>(value.integer);
      } else {
        variant.vt = VT_I8;
        variant.llVal = value.integer;
      }
      return DBSTATUS_S_OK;
    case Kind::Unsigned:
      variant.vt = VT_UI8;
      variant.ullVal = value.unsignedInteger;
      return DBSTATUS_S_OK;
    case Kind::Real:
      variant.vt = VT_R8;
      variant.dblVal = value.real;
      return DBSTATUS_S_OK;
    case Kind::Boolean:
      variant.vt = VT_BOOL;
      variant.boolVal = value.boolean ? VARIANT_TRUE : VARIANT_FALSE;
      return DBSTATUS_S_OK;
    case Kind::Timestamp:
      variant.vt = VT_DATE;
      variant.date = OleDateOf(value.stamp, value.hasDate);
      return DBSTATUS_S_OK;
    case Kind::Text:
    case Kind::Bytes:
      variant.vt = VT_BSTR;
      variant.bstrVal = platform::com::AllocBstr(value.text);
      return variant.bstrVal != nullptr || value.text.empty() ? DBSTATUS_S_OK : DBSTATUS_E_CANTCREATE;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS FromVariant(const VARIANT& variant, FbValue& value)
{
  switch (variant.vt) {
    case VT_EMPTY:
    case VT_NULL:
      value.kind = Kind::Null;
      return DBSTATUS_S_OK;
    case VT_I1:
      value.kind = Kind::Integer;
      value.integer = static_cast<signed char>(variant.cVal);
      return DBSTATUS_S_OK;
    case VT_I2:
      value.kind = Kind::Integer;
      value.integer = variant.iVal;
      return DBSTATUS_S_OK;
    case VT_I4:
      value.kind = Kind::Integer;
      value.integer = variant.lVal;
      return DBSTATUS_S_OK;
    case VT_INT:
      value.kind = Kind::Integer;
      value.integer = variant.intVal;
      return DBSTATUS_S_OK;
    case VT_I8:
      value.kind = Kind::Integer;
      value.integer = variant.llVal;
      return DBSTATUS_S_OK;
    case VT_UI1:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.bVal;
      return DBSTATUS_S_OK;
    case VT_UI2:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.uiVal;
      return DBSTATUS_S_OK;
    case VT_UI4:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.ulVal;
      return DBSTATUS_S_OK;
    case VT_UINT:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.uintVal;
      return DBSTATUS_S_OK;
    case VT_UI8:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.ullVal;
      return DBSTATUS_S_OK;
    case VT_R4:
      value.kind = Kind::Real;
      value.real = variant.fltVal;
      return DBSTATUS_S_OK;
    case VT_R8:
      value.kind = Kind::Real;
      value.real = variant.dblVal;
      return DBSTATUS_S_OK;
    case VT_BOOL:
      value.kind = Kind::Boolean;
      value.boolean = variant.boolVal != VARIANT_FALSE;
      return DBSTATUS_S_OK;
    case VT_DATE:
      value.kind = Kind::Timestamp;
      return StampOfOleDate(variant.date, value.stamp) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case VT_BSTR:
      value.kind = Kind::Text;
      value.storage = platform::com::BstrToUtf8(variant.bstrVal);
      value.text = value.storage;
      return DBSTATUS_S_OK;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

}  // namespace

bool IsSupportedBindingType(DBTYPE type)
{
  return CategoryOf(type) != Category::None;
}

bool CanConvertType(DBTYPE from, DBTYPE to)
{
  const Category a = CategoryOf(from);
  const Category b = CategoryOf(to);
  if (a == Category::None || b == Category::None)
    return false;
  if (a == b || a == Category::Variant || b == Category::Variant)
    return true;
  if (a == Category::Text || b == Category::Text)
    return a != Category::Bytes || from == DBTYPE_BYTES;
  if ((a == Category::Numeric && b == Category::Date) || (a == Category::Date && b == Category::Numeric))
    return true;
  if ((a == Category::Date && b == Category::Temporal) || (a == Category::Temporal && b == Category::Date))
    return true;
  return false;
}

DBLENGTH FixedSize(DBTYPE type)
{
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_UI1:
      return 1;
    case DBTYPE_I2:
    case DBTYPE_UI2:
    case DBTYPE_BOOL:
      return 2;
    case DBTYPE_I4:
    case DBTYPE_UI4:
    case DBTYPE_R4:
      return 4;
    case DBTYPE_I8:
    case DBTYPE_UI8:
    case DBTYPE_R8:
    case DBTYPE_DATE:
      return 8;
    case DBTYPE_BSTR:
      return sizeof(BSTR);
    case DBTYPE_VARIANT:
      return sizeof(VARIANT);
    case DBTYPE_DBTIMESTAMP:
      return sizeof(DBTIMESTAMP);
    case DBTYPE_DBDATE:
      return sizeof(DBDATE);
    case DBTYPE_DBTIME:
      return sizeof(DBTIME);
    default:
      return 0;
  }
}

void ReadField(const FbField& field, const unsigned char* message, FbValue& value)
{
  if (Load<std::int16_t>(message + field.nullOffset) != 0) {
    value.kind = Kind::Null;
    return;
  }
  const unsigned char* data = message + field.offset;
  auto scaled = [&](std::int64_t integer) {
    if (field.scale >= 0) {
      value.kind = Kind::Integer;
      value.integer = integer;
    } else {
      value.kind = Kind::Real;
      value.real = static_cast<double>(integer) / std::pow(10.0, -field.scale);
    }
  };
  switch (field.type) {
    case SQL_VARYING: {
      const auto length = Load<std::uint16_t>(data);
      value.kind = field.charSet == 1 ? Kind::Bytes : Kind::Text;
      value.text = std::string_view(reinterpret_cast<const char*>(data + 2), length);
      break;
    }
    case SQL_TEXT:
      value.kind = field.charSet == 1 ? Kind::Bytes : Kind::Text;
      value.text = std::string_view(reinterpret_cast<const char*>(data), field.length);
      break;
    case SQL_SHORT:
      scaled(Load<std::int16_t>(data));
      break;
    case SQL_LONG:
      scaled(Load<std::int32_t>(data));
      break;
    case SQL_INT64:
      scaled(Load<std::int64_t>(data));
      break;
    case SQL_FLOAT:
      value.kind = Kind::Real;
      value.real = Load<float>(data);
      break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      value.kind = Kind::Real;
      value.real = Load<double>(data);
      break;
    case SQL_TIMESTAMP: {
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      DecodeDate(Load<ISC_DATE>(data), value.stamp);
      DecodeTime(Load<ISC_TIME>(data + sizeof(ISC_DATE)), value.stamp);
      break;
    }
    case SQL_TYPE_DATE:
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{};
      value.hasDate = true;
      value.hasTime = false;
      DecodeDate(Load<ISC_DATE>(data), value.stamp);
      break;
    case SQL_TYPE_TIME:
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{};
      value.hasDate = false;
      value.hasTime = true;
      DecodeTime(Load<ISC_TIME>(data), value.stamp);
      break;
    case SQL_BOOLEAN:
      value.kind = Kind::Boolean;
      value.boolean = *data != 0;
      break;
    default:
      value.kind = Kind::Unavailable;
      break;
  }
}

DBSTATUS WriteField(const FbValue& value, const FbField& field, unsigned char* message)
{
  if (value.kind == Kind::Null) {
    Store<std::int16_t>(message + field.nullOffset, -1);
    return DBSTATUS_S_OK;
  }
  Store<std::int16_t>(message + field.nullOffset, 0);
  unsigned char* data = message + field.offset;
  DBSTATUS status = DBSTATUS_S_OK;
  switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
      std::string storage;
      std::string_view text;
      if (value.kind == Kind::Timestamp) {
        // A date given for a text column keeps the form the column would show.
        FormatStamp(value, storage);
        text = storage;
      } else if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK) {
        return status;
      }
      if (text.size() > field.length)
        return DBSTATUS_E_DATAOVERFLOW;
      if (field.type == SQL_VARYING) {
        Store(data, static_cast<std::uint16_t>(text.size()));
        std::memcpy(data + 2, text.data(), text.size());
      } else {
        std::memcpy(data, text.data(), text.size());
        std::memset(data + text.size(), field.charSet == 1 ? 0 : ' ', field.length - text.size());
      }
      return DBSTATUS_S_OK;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
      const DBTYPE type = field.type == SQL_SHORT  ? DBTYPE_I2
                          : field.type == SQL_LONG ? DBTYPE_I4
                                                   : DBTYPE_I8;
      std::int64_t minimum = 0;
      std::uint64_t maximum = 0;
      IntegerRangeOf(type, minimum, maximum);
      std::uint64_t bits = 0;
      if (field.scale < 0) {
        double real = 0;
        if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
          return status;
        FbValue scaledValue;
        scaledValue.kind = Kind::Real;
        scaledValue.real = real * std::pow(10.0, -field.scale);
        status = AsInteger(scaledValue, minimum, maximum, bits);
      } else {
        status = AsInteger(value, minimum, maximum, bits);
      }
      if (status != DBSTATUS_S_OK)
        return status;
      StoreInteger(data, type, bits);
      return DBSTATUS_S_OK;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double real = 0;
      if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
        return status;
      if (field.type == SQL_FLOAT) {
        if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
          return DBSTATUS_E_DATAOVERFLOW;
        Store(data, static_cast<float>(real));
      } else {
        Store(data, real);
      }
      return DBSTATUS_S_OK;
    }
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
      DBTIMESTAMP stamp;
      bool hasDate = true, hasTime = true;
      if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
        return status;
      if (field.type != SQL_TYPE_TIME && !hasDate)
        return DBSTATUS_E_CANTCONVERTVALUE;
      if (field.type == SQL_TIMESTAMP) {
        Store(data, EncodeDate(stamp));
        Store(data + sizeof(ISC_DATE), EncodeTime(stamp));
      } else if (field.type == SQL_TYPE_DATE) {
        Store(data, EncodeDate(stamp));
      } else {
        Store(data, EncodeTime(stamp));
      }
      return DBSTATUS_S_OK;
    }
    case SQL_BOOLEAN: {
      bool boolean = false;
      if ((status = AsBoolean(value, boolean)) != DBSTATUS_S_OK)
        return status;
      *data = boolean ? 1 : 0;
      return DBSTATUS_S_OK;
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DirectRead DirectReadOf(const FbField& field, const DBBINDING& binding)
{
  if ((binding.dwPart & DBPART_VALUE) == 0)
    return DirectRead::None;
  if (field.type == SQL_LONG && field.scale == 0 && binding.wType == DBTYPE_I4)
    return DirectRead::Integer;
  if (field.type == SQL_VARYING && field.charSet != 1 && binding.wType == DBTYPE_STR)
    return DirectRead::Text;
  if (field.type == SQL_TIMESTAMP && binding.wType == DBTYPE_DBTIMESTAMP)
    return DirectRead::Stamp;
  return DirectRead::None;
}

void DecodeEngineDate(std::int32_t date, DBTIMESTAMP& stamp)
{
  DecodeDate(date, stamp);
}

bool FieldToConsumer(const FbField& field, const unsigned char* message, const DBBINDING& binding,
                     unsigned char* data, DBSTATUS& status, DBLENGTH& length, DecodedDay* day)
{
  const DirectRead kind = DirectReadOf(field, binding);
  if (kind == DirectRead::None)
    return false;
  ReadDirect(kind, field, message, binding, data, status, length, day);
  return true;
}

DBSTATUS ToConsumer(const FbValue& value, DBTYPE type, DBLENGTH cbMaxLen, unsigned char* target,
                    DBLENGTH& length)
{
  if (value.kind == Kind::Unavailable)
    return DBSTATUS_E_UNAVAILABLE;
  length = FixedSize(type);
  DBSTATUS status = DBSTATUS_S_OK;
  switch (type) {
    case DBTYPE_I1:
    case DBTYPE_I2:
    case DBTYPE_I4:
    case DBTYPE_I8:
    case DBTYPE_UI1:
    case DBTYPE_UI2:
    case DBTYPE_UI4:
    case DBTYPE_UI8: {
      std::int64_t minimum = 0;
      std::uint64_t maximum = 0;
      IntegerRangeOf(type, minimum, maximum);
      std::uint64_t bits = 0;
      if ((status = AsInteger(value, minimum, maximum, bits)) == DBSTATUS_S_OK && target != nullptr)
        StoreInteger(target, type, bits);
      return status;
    }
    case DBTYPE_R4:
    case DBTYPE_R8: {
      double real = 0;
      if ((status = AsReal(value, real)) != DBSTATUS_S_OK)
        return status;
      if (type == DBTYPE_R4 && std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
        return DBSTATUS_E_DATAOVERFLOW;
      if (target != nullptr) {
        if (type == DBTYPE_R4)
          Store(target, static_cast<float>(real));
        else
          Store(target, real);
      }
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BOOL: {
      bool boolean = false;
      if ((status = AsBoolean(value, boolean)) == DBSTATUS_S_OK && target != nullptr)
        Store<VARIANT_BOOL>(target, boolean ? VARIANT_TRUE : VARIANT_FALSE);
      return status;
    }
    case DBTYPE_DATE: {
      double date = 0;
      if (value.kind == Kind::Timestamp || value.kind == Kind::Text) {
        DBTIMESTAMP stamp;
        bool hasDate = true, hasTime = true;
        if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
          return status;
        date = OleDateOf(stamp, hasDate);
      } else if ((status = AsReal(value, date)) != DBSTATUS_S_OK) {
        return status;
      }
      if (target != nullptr)
        Store(target, date);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_DBTIMESTAMP:
    case DBTYPE_DBDATE:
    case DBTYPE_DBTIME: {
      DBTIMESTAMP stamp;
      bool hasDate = true, hasTime = true;
      if ((status = AsStamp(value, stamp, hasDate, hasTime)) != DBSTATUS_S_OK)
        return status;
      if (!hasDate && type != DBTYPE_DBTIME) {
        // A time alone lies on the day the OLE date-time counts from.
        stamp.year = 1899;
        stamp.month = 12;
        stamp.day = 30;
      }
      if (target == nullptr)
        return DBSTATUS_S_OK;
      if (type == DBTYPE_DBTIMESTAMP) {
        std::memcpy(target, &stamp, sizeof stamp);
      } else if (type == DBTYPE_DBDATE) {
        const DBDATE date{stamp.year, stamp.month, stamp.day};
        std::memcpy(target, &date, sizeof date);
      } else {
        const DBTIME time{stamp.hour, stamp.minute, stamp.second};
        std::memcpy(target, &time, sizeof time);
      }
      return DBSTATUS_S_OK;
    }
    case DBTYPE_STR:
    case DBTYPE_BYTES: {
      std::string storage;
      std::string_view text;
      if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK)
        return status;
      length = text.size();
      if (type == DBTYPE_STR) {
        const std::size_t room = cbMaxLen > 0 ? static_cast<std::size_t>(cbMaxLen) - 1 : 0;
        const std::size_t copied = text.size() < room ? text.size() : room;
        if (target != nullptr && cbMaxLen > 0) {
          std::memcpy(target, text.data(), copied);
          target[copied] = 0;
        }
        return copied < text.size() || cbMaxLen == 0 ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
      }
      const std::size_t copied = text.size() < cbMaxLen ? text.size() : static_cast<std::size_t>(cbMaxLen);
      if (target != nullptr)
        std::memcpy(target, text.data(), copied);
      return copied < text.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
    }
    case DBTYPE_WSTR:
    case DBTYPE_BSTR: {
      std::string storage;
      std::string_view text;
      if ((status = AsText(value, storage, text)) != DBSTATUS_S_OK)
        return status;
      const std::u16string wide = platform::com::Utf8ToUtf16(text);
      if (type == DBTYPE_BSTR) {
        if (target != nullptr) {
          BSTR copy = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
          if (copy == nullptr)
            return DBSTATUS_E_CANTCREATE;
          Store(target, copy);
        }
        return DBSTATUS_S_OK;
      }
      length = wide.size() * sizeof(char16_t);
      const std::size_t room =
          cbMaxLen >= sizeof(char16_t) ? static_cast<std::size_t>(cbMaxLen) / sizeof(char16_t) - 1 : 0;
      const std::size_t copied = wide.size() < room ? wide.size() : room;
      if (target != nullptr && cbMaxLen >= sizeof(char16_t)) {
        std::memcpy(target, wide.data(), copied * sizeof(char16_t));
        Store<char16_t>(target + copied * sizeof(char16_t), 0);
      }
      return copied < wide.size() || cbMaxLen < sizeof(char16_t) ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK;
    }
    case DBTYPE_VARIANT: {
      VARIANT variant;
      if ((status = ToVariant(value, variant)) != DBSTATUS_S_OK)
        return status;
      if (target != nullptr)
        std::memcpy(target, &variant, sizeof variant);
      else
        VariantClear(&variant);
      return DBSTATUS_S_OK;
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS FromConsumer(DBTYPE type, const unsigned char* source, DBLENGTH length, DBLENGTH cbMaxLen,
                      FbValue& value)
{
  const bool lengthBound = length != ~DBLENGTH(0);
  switch (type) {
    case DBTYPE_I1:
      value.kind = Kind::Integer;
      value.integer = Load<std::int8_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I2:
      value.kind = Kind::Integer;
      value.integer = Load<std::int16_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I4:
      value.kind = Kind::Integer;
      value.integer = Load<std::int32_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_I8:
      value.kind = Kind::Integer;
      value.integer = Load<std::int64_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI1:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint8_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI2:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint16_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI4:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint32_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_UI8:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = Load<std::uint64_t>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_R4:
      value.kind = Kind::Real;
      value.real = Load<float>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_R8:
      value.kind = Kind::Real;
      value.real = Load<double>(source);
      return DBSTATUS_S_OK;
    case DBTYPE_BOOL:
      value.kind = Kind::Boolean;
      value.boolean = Load<VARIANT_BOOL>(source) != 0;
      return DBSTATUS_S_OK;
    case DBTYPE_DATE:
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      return StampOfOleDate(Load<double>(source), value.stamp) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case DBTYPE_DBTIMESTAMP:
      value.kind = Kind::Timestamp;
      value.hasDate = value.hasTime = true;
      std::memcpy(&value.stamp, source, sizeof value.stamp);
      return ValidStamp(value.stamp, true) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case DBTYPE_DBDATE: {
      const auto date = Load<DBDATE>(source);
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{date.year, date.month, date.day, 0, 0, 0, 0};
      value.hasDate = true;
      value.hasTime = false;
      return ValidStamp(value.stamp, true) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    }
    case DBTYPE_DBTIME: {
      const auto time = Load<DBTIME>(source);
      value.kind = Kind::Timestamp;
      value.stamp = DBTIMESTAMP{1899, 12, 30, time.hour, time.minute, time.second, 0};
      value.hasDate = false;
      value.hasTime = true;
      return ValidStamp(value.stamp, false) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    }
    case DBTYPE_STR: {
      const char* text = reinterpret_cast<const char*>(source);
      std::size_t size = 0;
      if (lengthBound)
        size = static_cast<std::size_t>(length);
      else if (cbMaxLen > 0)
        size = strnlen(text, static_cast<std::size_t>(cbMaxLen));
      else
        size = std::strlen(text);
      value.kind = Kind::Text;
      value.text = std::string_view(text, size);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BYTES:
      value.kind = Kind::Bytes;
      value.text = std::string_view(reinterpret_cast<const char*>(source),
                                    static_cast<std::size_t>(lengthBound ? length : cbMaxLen));
      return DBSTATUS_S_OK;
    case DBTYPE_WSTR: {
      std::u16string wide;
      if (lengthBound) {
        wide.resize(static_cast<std::size_t>(length) / sizeof(char16_t));
        std::memcpy(wide.data(), source, wide.size() * sizeof(char16_t));
      } else {
        const std::size_t limit = cbMaxLen > 0 ? static_cast<std::size_t>(cbMaxLen) / sizeof(char16_t)
                                               : std::numeric_limits<std::size_t>::max();
        for (std::size_t i = 0; i < limit; ++i) {
          const auto c = Load<char16_t>(source + i * sizeof(char16_t));
          if (c == 0)
            break;
          wide += c;
        }
      }
      value.kind = Kind::Text;
      value.storage = platform::com::Utf16ToUtf8(wide);
      value.text = value.storage;
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BSTR:
      value.kind = Kind::Text;
      value.storage = platform::com::BstrToUtf8(Load<BSTR>(source));
      value.text = value.storage;
      return DBSTATUS_S_OK;
    case DBTYPE_VARIANT: {
      VARIANT variant;
      std::memcpy(&variant, source, sizeof variant);
      return FromVariant(variant, value);
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

}  // namespace platform::oledb::provider
