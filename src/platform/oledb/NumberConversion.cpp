#include "platform/oledb/NumberConversion.h"

#include "platform/TextTrim.h"
#include "platform/oledb/BufferAccess.h"
#include "platform/oledb/ConsumerTypes.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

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

}  // namespace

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

}  // namespace platform::oledb::provider
