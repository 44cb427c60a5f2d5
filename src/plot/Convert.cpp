#include "plot/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

const char* const invalidHex = "Ungültige Hexadezimalzahl";
const char* const invalidBin = "Ungültige Binärzahl";

// Significant decimal digits and the decimal exponent of a finite, non-zero
// magnitude: magnitude ~= 0.d1d2d3... * 10^(exponent + 1).
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// Produced with std::to_chars, which never consults the locale.
DecimalDigits Decompose(long double magnitude, int precision)
{
  char buffer[128];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision - 1);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  DecimalDigits out;
  const std::size_t ePos = text.find('e');
  for (char c : text.substr(0, ePos)) {
    if (c >= '0' && c <= '9') {
      out.digits.push_back(c);
    }
  }
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  out.exponent);
  return out;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign)
{
  std::string number = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(number.size()) < minDigits) {
    number.insert(0, static_cast<std::size_t>(minDigits) - number.size(), '0');
  }
  std::string out = "E";
  if (exponent < 0) {
    out += '-';
  } else if (plusSign) {
    out += '+';
  }
  return out + number;
}

// The first digit, then the others after a point when there are any.
std::string Mantissa(const std::string& digits)
{
  std::string out(1, digits.empty() ? '0' : digits[0]);
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  return out;
}

std::string GroupThousands(const std::string& fixed)
{
  const std::size_t point = fixed.find('.');
  std::string integer = fixed.substr(0, point);
  const std::string rest = point == std::string::npos ? std::string() : fixed.substr(point);
  for (int pos = static_cast<int>(integer.size()) - 3; pos > 0; pos -= 3) {
    integer.insert(static_cast<std::size_t>(pos), 1, ',');
  }
  return integer + rest;
}

std::string FixedText(long double magnitude, int decimals)
{
  char buffer[128];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::int32_t Hex2Int(std::string_view text)
{
  std::uint32_t value = 0;
  for (char c : text) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    std::uint32_t digit = 0;
    if (upper >= '0' && upper <= '9') {
      digit = static_cast<std::uint32_t>(upper - '0');
    } else if (upper >= 'A' && upper <= 'F') {
      digit = static_cast<std::uint32_t>(upper - 'A' + 10);
    } else {
      throw EConvertError(invalidHex);
    }
    value = (value << 4) | digit;
  }
  if (text.size() > 8) {
    throw EConvertError(invalidHex);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t Bin2Int(std::string_view text)
{
  std::uint32_t value = 0;
  for (char c : text) {
    if (c != '0' && c != '1') {
      throw EConvertError(invalidBin);
    }
    value = (value << 1) | static_cast<std::uint32_t>(c - '0');
  }
  if (text.size() > 32) {
    throw EConvertError(invalidBin);
  }
  return static_cast<std::int32_t>(value);
}

std::string Int2Hex(std::int32_t value)
{
  auto rest = static_cast<std::uint32_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), "0123456789ABCDEF"[rest & 0xF]);
    rest >>= 4;
  } while (rest != 0);
  return out;
}

std::string Int2Bin(std::int32_t value)
{
  auto rest = static_cast<std::uint32_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), (rest & 1) ? '1' : '0');
    rest >>= 1;
  } while (rest != 0);
  return out;
}

long double StrToFloatP(std::string_view text)
{
  const auto fail = [&]() -> long double {
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  };
  std::string_view body = text;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) {
    body.remove_prefix(1);
  }
  while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) {
    body.remove_suffix(1);
  }
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and hexadecimal forms; only plain
  // decimal numbers are numbers here.
  if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
    return fail();
  }
  long double value = 0;
  const auto result =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (result.ec == std::errc::invalid_argument || result.ptr != body.data() + body.size()) {
    return fail();
  }
  if (result.ec == std::errc::result_out_of_range) {
    return fail();
  }
  return negative ? -value : value;
}

std::string FloatToStrP(long double value)
{
  return FloatToStrFP(value, ffGeneral, 15, 0);
}

std::string FloatToStrFP(long double value, TFloatFormat format, int precision, int digits)
{
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  precision = std::clamp(precision, 1, 18);
  const bool negative = value < 0;
  const long double magnitude = negative ? -value : value;
  const std::string sign = negative ? "-" : "";

  if (format == ffGeneral || format == ffExponent) {
    const int exponentDigits = std::clamp(digits, 0, 4);
    if (magnitude == 0) {
      if (format == ffGeneral) {
        return "0";
      }
      return Mantissa(std::string(static_cast<std::size_t>(precision), '0')) +
             ExponentText(0, exponentDigits, true);
    }
    DecimalDigits d = Decompose(magnitude, precision);
    if (format == ffExponent) {
      return sign + Mantissa(d.digits) + ExponentText(d.exponent, exponentDigits, true);
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
      d.digits.pop_back();
    }
    if (d.exponent < precision && d.exponent >= -5) {
      std::string out;
      if (d.exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(d.exponent) + 1;
        if (d.digits.size() <= intDigits) {
          out = d.digits + std::string(intDigits - d.digits.size(), '0');
        } else {
          out.assign(d.digits, 0, intDigits);
          out += '.';
          out.append(d.digits, intDigits);
        }
      } else {
        out = "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
      }
      return sign + out;
    }
    return sign + Mantissa(d.digits) + ExponentText(d.exponent, exponentDigits, false);
  }

  // Fixed, number and currency: too many integer digits for the precision
  // fall back to the exponent form, as the integer part could not be exact.
  if (magnitude != 0 && Decompose(magnitude, precision).exponent >= precision) {
    return FloatToStrFP(value, ffGeneral, precision, 0);
  }
  const int decimals = std::clamp(digits, 0, 18);
  std::string out = FixedText(magnitude, decimals);
  if (format != ffFixed) {
    out = GroupThousands(out);
  }
  // A negative value that rounds to zero prints without its sign.
  const bool allZero = out.find_first_not_of("0.,") == std::string::npos;
  return (negative && !allZero ? sign : "") + out;
}
