// Number conversions of the plot component: integers to and from binary and
// hexadecimal text, and floating-point text with "." as the decimal point
// whatever the user's locale. Free functions without state; any thread.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised for text that is not a number of the expected kind.
class EConvertError : public std::runtime_error {
public:
  explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Hexadecimal text (either case, no sign, no blanks) to a 32-bit value;
// "FFFFFFFF" gives -1. Empty text gives 0. More than 8 digits cannot be held
// in 32 bits and are refused like an invalid digit.
std::int32_t Hex2Int(std::string_view text);
// Binary text (0 and 1 only) to a 32-bit value; more than 32 digits refused.
std::int32_t Bin2Int(std::string_view text);
// The value taken as unsigned, upper-case digits, no leading zeros; 0 gives "0".
std::string Int2Hex(std::int32_t value);
std::string Int2Bin(std::int32_t value);

// Decimal text to a number: optional blanks around, optional sign, digits with
// an optional "." fraction and an optional exponent. Anything else raises
// EConvertError.
long double StrToFloatP(std::string_view text);
// General format with 15 significant digits.
std::string FloatToStrP(long double value);
// precision: significant digits (1..18). digits: minimum exponent digits
// (0..4) for general and exponent format, decimals for fixed, number and
// currency format. Number and currency format group thousands with ",".
std::string FloatToStrFP(long double value, TFloatFormat format, int precision, int digits);
