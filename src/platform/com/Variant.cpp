#include "platform/com/Variant.h"

#include "platform/AsciiCase.h"
#include "platform/TextTrim.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// OLE dates must lie in years 100 to 9999.
constexpr double MinimumDate = -657434.0;
constexpr double MaximumDate = 2958466.0;

// The source value reduced to one of a few kinds.
struct Scalar {
  enum class Kind { Empty, Null, Signed, Unsigned, Real, Date, Text, Boolean } kind = Kind::Empty;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double real = 0;
  std::string text;
  bool boolean = false;
};

bool IsSupported(VARTYPE type)
{
  switch (type) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

Scalar Read(const VARIANT& value)
{
  Scalar s;
  using K = Scalar::Kind;
  switch (value.vt) {
    case VT_EMPTY:
      s.kind = K::Empty;
      break;
    case VT_NULL:
      s.kind = K::Null;
      break;
    case VT_I1:
      s.kind = K::Signed;
      s.integer = static_cast<signed char>(value.cVal);
      break;
    case VT_I2:
      s.kind = K::Signed;
      s.integer = value.iVal;
      break;
    case VT_I4:
      s.kind = K::Signed;
      s.integer = value.lVal;
      break;
    case VT_INT:
      s.kind = K::Signed;
      s.integer = value.intVal;
      break;
    case VT_I8:
      s.kind = K::Signed;
      s.integer = value.llVal;
      break;
    case VT_UI1:
      s.kind = K::Unsigned;
      s.unsignedInteger = value.bVal;
      break;
    case VT_UI2:
      s.kind = K::Unsigned;
      s.unsignedInteger = value.uiVal;
      break;
    case VT_UI4:
      s.kind = K::Unsigned;
      s.unsignedInteger = value.ulVal;
      break;
    case VT_UINT:
      s.kind = K::Unsigned;
      s.unsignedInteger = value.uintVal;
      break;
    case VT_UI8:
      s.kind = K::Unsigned;
      s.unsignedInteger = value.ullVal;
      break;
    case VT_R4:
      s.kind = K::Real;
      s.real = value.fltVal;
      break;
    case VT_R8:
      s.kind = K::Real;
      s.real = value.dblVal;
      break;
    case VT_DATE:
      s.kind = K::Date;
      s.real = value.date;
      break;
    case VT_BSTR:
      s.kind = K::Text;
      s.text = platform::com::BstrToUtf8(value.bstrVal);
      break;
    case VT_BOOL:
      s.kind = K::Boolean;
      s.boolean = value.boolVal != VARIANT_FALSE;
      break;
    default:
      break;
  }
  return s;
}

// A number in a text: an exact integer when it is one, else a double.
// DISP_E_TYPEMISMATCH when the text is not a number.
HRESULT ParseNumber(std::string_view text, Scalar& number)
{
  text = platform::Trimmed(text, platform::ValueBlanks);
  if (text.empty())
    return DISP_E_TYPEMISMATCH;
  std::string_view digits = text;
  if (digits.front() == '+')
    digits.remove_prefix(1);
  std::int64_t integer = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
  if (error == std::errc() && end == digits.data() + digits.size()) {
    number.kind = Scalar::Kind::Signed;
    number.integer = integer;
    return S_OK;
  }
  std::uint64_t unsignedInteger = 0;
  auto [uend, uerror] = std::from_chars(digits.data(), digits.data() + digits.size(), unsignedInteger);
  if (uerror == std::errc() && uend == digits.data() + digits.size()) {
    number.kind = Scalar::Kind::Unsigned;
    number.unsignedInteger = unsignedInteger;
    return S_OK;
  }
  const std::string copy(text);
  char* parsedEnd = nullptr;
  errno = 0;
  const double real = std::strtod(copy.c_str(), &parsedEnd);
  if (parsedEnd != copy.c_str() + copy.size() || copy.find_first_of("xXpPnN") != std::string::npos)
    return DISP_E_TYPEMISMATCH;
  if (errno == ERANGE && std::isinf(real))
    return DISP_E_OVERFLOW;
  number.kind = Scalar::Kind::Real;
  number.real = real;
  return S_OK;
}

// "YYYY-MM-DD", optionally followed by " HH:MM[:SS]"; also "DD.MM.YYYY" in
// the same way. Nothing else is a date here.
bool ParseDate(std::string_view text, double& date)
{
  text = platform::Trimmed(text, platform::ValueBlanks);
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int consumed = 0;
  const std::string copy(text);
  int fields = std::sscanf(copy.c_str(), "%4u-%2u-%2u%n", &year, &month, &day, &consumed);
  if (fields != 3) {
    consumed = 0;
    fields = std::sscanf(copy.c_str(), "%2u.%2u.%4u%n", &day, &month, &year, &consumed);
    if (fields != 3)
      return false;
  }
  std::string_view rest = std::string_view(copy).substr(static_cast<std::size_t>(consumed));
  if (!rest.empty()) {
    int timeConsumed = 0;
    const std::string restCopy(rest);
    fields = std::sscanf(restCopy.c_str(), " %2u:%2u:%2u%n", &hour, &minute, &second, &timeConsumed);
    if (fields != 3) {
      second = 0;
      timeConsumed = 0;
      fields = std::sscanf(restCopy.c_str(), " %2u:%2u%n", &hour, &minute, &timeConsumed);
      if (fields != 2)
        return false;
    }
    if (static_cast<std::size_t>(timeConsumed) != restCopy.size())
      return false;
  }
  SYSTEMTIME fieldsValue;
  fieldsValue.wYear = static_cast<std::uint16_t>(year);
  fieldsValue.wMonth = static_cast<std::uint16_t>(month);
  fieldsValue.wDay = static_cast<std::uint16_t>(day);
  fieldsValue.wHour = static_cast<std::uint16_t>(hour);
  fieldsValue.wMinute = static_cast<std::uint16_t>(minute);
  fieldsValue.wSecond = static_cast<std::uint16_t>(second);
  return SystemTimeToVariantTime(&fieldsValue, &date) != 0;
}

std::string FormatDate(double date)
{
  SYSTEMTIME fields;
  if (!VariantTimeToSystemTime(date, &fields))
    return std::string();
  char text[64];
  if (fields.wHour == 0 && fields.wMinute == 0 && fields.wSecond == 0)
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", fields.wYear, fields.wMonth, fields.wDay);
  else
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", fields.wYear, fields.wMonth,
                  fields.wDay, fields.wHour, fields.wMinute, fields.wSecond);
  return text;
}

std::string FormatReal(double value)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Rounds half to even, as the automation conversions do.
double RoundEven(double value)
{
  return std::nearbyint(value);
}

// The source as an exact integer for an integer target. Real values are
// rounded; texts are parsed.
HRESULT ToInteger(const Scalar& source, bool& negative, std::uint64_t& magnitude, bool unsignedTarget)
{
  using K = Scalar::Kind;
  switch (source.kind) {
    case K::Empty:
      negative = false;
      magnitude = 0;
      return S_OK;
    case K::Null:
      return DISP_E_TYPEMISMATCH;
    case K::Boolean:
      // True is -1; for unsigned targets that is all bits set, as published.
      negative = source.boolean && !unsignedTarget;
      magnitude = source.boolean ? (unsignedTarget ? std::numeric_limits<std::uint64_t>::max() : 1) : 0;
      return S_OK;
    case K::Signed:
      negative = source.integer < 0;
      magnitude = negative ? 0 - static_cast<std::uint64_t>(source.integer)
                           : static_cast<std::uint64_t>(source.integer);
      return S_OK;
    case K::Unsigned:
      negative = false;
      magnitude = source.unsignedInteger;
      return S_OK;
    case K::Real:
    case K::Date: {
      const double rounded = RoundEven(source.real);
      if (std::isnan(rounded) || rounded >= 18446744073709551616.0 || rounded <= -9223372036854775809.0)
        return DISP_E_OVERFLOW;
      negative = rounded < 0;
      magnitude = negative ? static_cast<std::uint64_t>(-rounded) : static_cast<std::uint64_t>(rounded);
      return S_OK;
    }
    case K::Text: {
      Scalar number;
      const HRESULT parsed = ParseNumber(source.text, number);
      if (FAILED(parsed))
        return parsed;
      return ToInteger(number, negative, magnitude, unsignedTarget);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToReal(const Scalar& source, double& real)
{
  using K = Scalar::Kind;
  switch (source.kind) {
    case K::Empty:
      real = 0;
      return S_OK;
    case K::Null:
      return DISP_E_TYPEMISMATCH;
    case K::Boolean:
      real = source.boolean ? -1.0 : 0.0;
      return S_OK;
    case K::Signed:
      real = static_cast<double>(source.integer);
      return S_OK;
    case K::Unsigned:
      real = static_cast<double>(source.unsignedInteger);
      return S_OK;
    case K::Real:
    case K::Date:
      real = source.real;
      return S_OK;
    case K::Text: {
      Scalar number;
      const HRESULT parsed = ParseNumber(source.text, number);
      if (FAILED(parsed))
        return parsed;
      return ToReal(number, real);
    }
  }
  return DISP_E_TYPEMISMATCH;
}

struct IntegerRange {
  std::int64_t minimum;
  std::uint64_t maximum;
};

IntegerRange RangeOf(VARTYPE type)
{
  switch (type) {
    case VT_I1:
      return {-128, 127};
    case VT_I2:
      return {-32768, 32767};
    case VT_I4:
    case VT_INT:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case VT_I8:
      return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    case VT_UI1:
      return {0, 255};
    case VT_UI2:
      return {0, 65535};
    case VT_UI4:
    case VT_UINT:
      return {0, std::numeric_limits<std::uint32_t>::max()};
    default:
      return {0, std::numeric_limits<std::uint64_t>::max()};
  }
}

HRESULT Convert(const Scalar& source, USHORT flags, VARTYPE type, VARIANT& result)
{
  using K = Scalar::Kind;
  VariantInit(&result);
  if (type == VT_EMPTY)
    return S_OK;
  if (type == VT_NULL) {
    if (source.kind != K::Null && source.kind != K::Empty)
      return DISP_E_TYPEMISMATCH;
    result.vt = VT_NULL;
    return S_OK;
  }
  if (source.kind == K::Null)
    return DISP_E_TYPEMISMATCH;

  switch (type) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_UI8: {
      const bool unsignedTarget =
          type == VT_UI1 || type == VT_UI2 || type == VT_UI4 || type == VT_UINT || type == VT_UI8;
      bool negative = false;
      std::uint64_t magnitude = 0;
      const HRESULT converted = ToInteger(source, negative, magnitude, unsignedTarget);
      if (FAILED(converted))
        return converted;
      const IntegerRange range = RangeOf(type);
      if (source.kind == K::Boolean && source.boolean && unsignedTarget)
        magnitude = range.maximum;
      if (negative ? magnitude > 0 - static_cast<std::uint64_t>(range.minimum) : magnitude > range.maximum)
        return DISP_E_OVERFLOW;
      if (negative && range.minimum == 0 && magnitude != 0)
        return DISP_E_OVERFLOW;
      const std::int64_t signedValue =
          negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
      result.vt = type;
      switch (type) {
        case VT_I1:
          result.cVal = static_cast<char>(signedValue);
          break;
        case VT_I2:
          result.iVal = static_cast<SHORT>(signedValue);
          break;
        case VT_I4:
          result.lVal = static_cast<LONG>(signedValue);
          break;
        case VT_INT:
          result.intVal = static_cast<INT>(signedValue);
          break;
        case VT_I8:
          result.llVal = signedValue;
          break;
        case VT_UI1:
          result.bVal = static_cast<BYTE>(magnitude);
          break;
        case VT_UI2:
          result.uiVal = static_cast<USHORT>(magnitude);
          break;
        case VT_UI4:
          result.ulVal = static_cast<ULONG>(magnitude);
          break;
        case VT_UINT:
          result.uintVal = static_cast<UINT>(magnitude);
          break;
        default:
          result.ullVal = magnitude;
          break;
      }
      return S_OK;
    }
    case VT_R4:
    case VT_R8: {
      double real = 0;
      const HRESULT converted = ToReal(source, real);
      if (FAILED(converted))
        return converted;
      if (type == VT_R4) {
        if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max())
          return DISP_E_OVERFLOW;
        result.vt = VT_R4;
        result.fltVal = static_cast<float>(real);
      } else {
        result.vt = VT_R8;
        result.dblVal = real;
      }
      return S_OK;
    }
    case VT_DATE: {
      double date = 0;
      if (source.kind == K::Text) {
        if (!ParseDate(source.text, date)) {
          // A plain number in a text is a day count, as for numbers.
          const HRESULT converted = ToReal(source, date);
          if (FAILED(converted))
            return converted;
        }
      } else {
        const HRESULT converted = ToReal(source, date);
        if (FAILED(converted))
          return converted;
      }
      if (!(date >= MinimumDate && date < MaximumDate))
        return DISP_E_OVERFLOW;
      result.vt = VT_DATE;
      result.date = date;
      return S_OK;
    }
    case VT_BOOL: {
      bool value = false;
      if (source.kind == K::Text) {
        const std::string_view text = platform::Trimmed(source.text, platform::ValueBlanks);
        if (platform::EqualsIgnoringAsciiCase(text, "true")) {
          value = true;
        } else if (platform::EqualsIgnoringAsciiCase(text, "false")) {
          value = false;
        } else {
          double real = 0;
          const HRESULT converted = ToReal(source, real);
          if (FAILED(converted))
            return converted;
          value = real != 0;
        }
      } else if (source.kind == K::Boolean) {
        value = source.boolean;
      } else {
        double real = 0;
        const HRESULT converted = ToReal(source, real);
        if (FAILED(converted))
          return converted;
        value = real != 0;
      }
      result.vt = VT_BOOL;
      result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case VT_BSTR: {
      std::string text;
      switch (source.kind) {
        case K::Empty:
          break;
        case K::Signed:
          text = std::to_string(source.integer);
          break;
        case K::Unsigned:
          text = std::to_string(source.unsignedInteger);
          break;
        case K::Real:
          text = FormatReal(source.real);
          break;
        case K::Date:
          if (!(source.real >= MinimumDate && source.real < MaximumDate))
            return DISP_E_OVERFLOW;
          text = FormatDate(source.real);
          break;
        case K::Boolean:
          if (flags & VARIANT_ALPHABOOL)
            text = source.boolean ? "True" : "False";
          else
            text = source.boolean ? "-1" : "0";
          break;
        case K::Text:
          text = source.text;
          break;
        case K::Null:
          return DISP_E_TYPEMISMATCH;
      }
      BSTR value = platform::com::AllocBstr(text);
      if (value == nullptr)
        return E_OUTOFMEMORY;
      result.vt = VT_BSTR;
      result.bstrVal = value;
      return S_OK;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
}

}  // namespace

void VariantInit(VARIANT* value)
{
  if (value == nullptr)
    return;
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value)
{
  if (value == nullptr)
    return E_INVALIDARG;
  switch (value->vt) {
    case VT_BSTR:
      SysFreeString(value->bstrVal);
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (value->punkVal != nullptr)
        value->punkVal->Release();
      break;
    default:
      if (!IsSupported(value->vt) && value->vt != VT_ERROR && value->vt != VT_CY)
        return DISP_E_BADVARTYPE;
      break;
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
  if (destination == nullptr || source == nullptr)
    return E_INVALIDARG;
  if (destination == source)
    return S_OK;
  VARIANT copy = *source;
  if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (copy.bstrVal == nullptr)
      return E_OUTOFMEMORY;
  } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal != nullptr) {
    source->punkVal->AddRef();
  } else if (!IsSupported(source->vt) && source->vt != VT_UNKNOWN && source->vt != VT_DISPATCH &&
             source->vt != VT_ERROR && source->vt != VT_CY) {
    return DISP_E_BADVARTYPE;
  }
  const HRESULT cleared = VariantClear(destination);
  if (FAILED(cleared)) {
    VariantClear(&copy);
    return cleared;
  }
  *destination = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type)
{
  if (destination == nullptr || source == nullptr)
    return E_INVALIDARG;
  if (!IsSupported(source->vt) || !IsSupported(type))
    return DISP_E_BADVARTYPE;
  if (source->vt == type)
    return VariantCopy(destination, source);
  VARIANT result;
  const HRESULT converted = Convert(Read(*source), flags, type, result);
  if (FAILED(converted))
    return converted;
  const HRESULT cleared = VariantClear(destination);
  if (FAILED(cleared)) {
    VariantClear(&result);
    return cleared;
  }
  *destination = result;
  return S_OK;
}

INT VariantTimeToSystemTime(DOUBLE date, SYSTEMTIME* fields)
{
  if (fields == nullptr || !(date >= MinimumDate && date < MaximumDate))
    return 0;
  // The time of day counts away from zero for negative dates, so rounding
  // works on its magnitude; a carry past midnight moves to the next calendar
  // day, which is the whole part plus one on either side of the epoch.
  double whole = std::trunc(date);
  const double seconds = std::nearbyint(std::fabs(date - whole) * 86400.0);
  double rounded = 0;
  if (seconds >= 86400.0)
    rounded = whole + 1.0;
  else
    rounded = date >= 0 ? whole + seconds / 86400.0 : whole - seconds / 86400.0;
  SYSTEMTIME result;
  if (!platform::OleDateToSystemTime(rounded, result))
    return 0;
  result.wMilliseconds = 0;
  *fields = result;
  return 1;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* fields, DOUBLE* date)
{
  if (fields == nullptr || date == nullptr)
    return 0;
  SYSTEMTIME copy = *fields;
  copy.wMilliseconds = 0;
  if (copy.wYear < 100 || copy.wYear > 9999)
    return 0;
  return platform::SystemTimeToOleDate(copy, *date) ? 1 : 0;
}
