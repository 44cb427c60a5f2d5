// Numbers given to consumers: integers within each type's range, exact
// unsigned values, reals and booleans, from texts and other numbers.
#include "ConversionTestValues.h"

#include <limits>
#include <utility>

namespace {

using namespace conversion_test;

TEST(ProviderConversion, TextToIntegersChecksTheRangeOfEachType)
{
  struct Case {
    const char* text;
    DBTYPE type;
    DBSTATUS status;
    std::int64_t value;  // read back sign-extended from the type's width
  };
  const Case cases[] = {
      {"42", DBTYPE_I4, DBSTATUS_S_OK, 42},
      {" -7\t", DBTYPE_I4, DBSTATUS_S_OK, -7},
      {"+5", DBTYPE_I2, DBSTATUS_S_OK, 5},
      {"2147483647", DBTYPE_I4, DBSTATUS_S_OK, 2147483647},
      {"2147483648", DBTYPE_I4, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-2147483649", DBTYPE_I4, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-129", DBTYPE_I1, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-128", DBTYPE_I1, DBSTATUS_S_OK, -128},
      {"32768", DBTYPE_I2, DBSTATUS_E_DATAOVERFLOW, 0},
      {"255", DBTYPE_UI1, DBSTATUS_S_OK, 255},
      {"256", DBTYPE_UI1, DBSTATUS_E_DATAOVERFLOW, 0},
      {"-1", DBTYPE_UI4, DBSTATUS_E_SIGNMISMATCH, 0},
      {"4294967295", DBTYPE_UI4, DBSTATUS_S_OK, 4294967295},
      {"-9223372036854775808", DBTYPE_I8, DBSTATUS_S_OK, std::numeric_limits<std::int64_t>::min()},
      // Fractions round half to even; an exponent makes a number too.
      {"1.5", DBTYPE_I4, DBSTATUS_S_OK, 2},
      {"2.5", DBTYPE_I4, DBSTATUS_S_OK, 2},
      {"-0.4", DBTYPE_I4, DBSTATUS_S_OK, 0},
      {"1e3", DBTYPE_I2, DBSTATUS_S_OK, 1000},
      {"-1.5", DBTYPE_UI2, DBSTATUS_E_SIGNMISMATCH, 0},
      // Not numbers.
      {"", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"abc", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"12abc", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"1,5", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"0x10", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"--1", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {"+", DBTYPE_I4, DBSTATUS_E_CANTCONVERTVALUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(c.type));
    std::int64_t result = 0;
    DBSTATUS status;
    switch (c.type) {
      case DBTYPE_I1:
        status = ConvertedAs<std::int8_t>(Text(c.text), c.type, result);
        break;
      case DBTYPE_I2:
        status = ConvertedAs<std::int16_t>(Text(c.text), c.type, result);
        break;
      case DBTYPE_UI1:
        status = ConvertedAs<std::uint8_t>(Text(c.text), c.type, result);
        break;
      case DBTYPE_UI2:
        status = ConvertedAs<std::uint16_t>(Text(c.text), c.type, result);
        break;
      case DBTYPE_UI4:
        status = ConvertedAs<std::uint32_t>(Text(c.text), c.type, result);
        break;
      case DBTYPE_I8:
        status = ConvertedAs<std::int64_t>(Text(c.text), c.type, result);
        break;
      default:
        status = ConvertedAs<std::int32_t>(Text(c.text), c.type, result);
        break;
    }
    EXPECT_EQ(status, c.status);
    if (c.status == DBSTATUS_S_OK) {
      EXPECT_EQ(result, c.value);
    }
  }
}

// Beyond the signed 64-bit range a text still names an exact unsigned
// value: it must not pass through a double on its way.
TEST(ProviderConversion, LargeUnsignedTextsStayExact)
{
  const std::pair<const char*, std::uint64_t> exact[] = {
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"9223372036854775809", 9223372036854775809u},
  };
  for (const auto& [text, expected] : exact) {
    SCOPED_TRACE(text);
    std::uint64_t value = 0;
    EXPECT_EQ(Converted(Text(text), DBTYPE_UI8, value), DBSTATUS_S_OK);
    EXPECT_EQ(value, expected);
    std::int64_t signedValue = 0;
    EXPECT_EQ(Converted(Text(text), DBTYPE_I8, signedValue), DBSTATUS_E_DATAOVERFLOW);
  }
  std::uint64_t value = 0;
  EXPECT_EQ(Converted(Text("18446744073709551616"), DBTYPE_UI8, value), DBSTATUS_E_DATAOVERFLOW);
}

TEST(ProviderConversion, RealsAndBooleansFromTextAndNumbers)
{
  struct RealCase {
    FbValue value;
    DBTYPE type;
    DBSTATUS status;
    double expected;
  };
  const RealCase reals[] = {
      {Text("2.5"), DBTYPE_R8, DBSTATUS_S_OK, 2.5},
      {Text(" -1e-3 "), DBTYPE_R8, DBSTATUS_S_OK, -0.001},
      {Text("7"), DBTYPE_R8, DBSTATUS_S_OK, 7.0},
      {Integer(-3), DBTYPE_R8, DBSTATUS_S_OK, -3.0},
      {Text("x"), DBTYPE_R8, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {Text("1e400"), DBTYPE_R8, DBSTATUS_E_CANTCONVERTVALUE, 0},
      {Real(1e39), DBTYPE_R4, DBSTATUS_E_DATAOVERFLOW, 0},
      {Real(0.5), DBTYPE_R4, DBSTATUS_S_OK, 0.5},
  };
  for (const RealCase& c : reals) {
    SCOPED_TRACE(std::string(c.value.text) + " / " + std::to_string(c.value.real));
    double result = 0;
    DBSTATUS status;
    if (c.type == DBTYPE_R4) {
      float single = 0;
      status = Converted(c.value, c.type, single);
      result = single;
    } else {
      status = Converted(c.value, c.type, result);
    }
    EXPECT_EQ(status, c.status);
    if (c.status == DBSTATUS_S_OK) {
      EXPECT_EQ(result, c.expected);
    }
  }

  struct BoolCase {
    FbValue value;
    DBSTATUS status;
    VARIANT_BOOL expected;
  };
  const BoolCase booleans[] = {
      {Text("true"), DBSTATUS_S_OK, VARIANT_TRUE},   {Text(" FALSE "), DBSTATUS_S_OK, VARIANT_FALSE},
      {Text("True"), DBSTATUS_S_OK, VARIANT_TRUE},   {Text("1"), DBSTATUS_S_OK, VARIANT_TRUE},
      {Text("0"), DBSTATUS_S_OK, VARIANT_FALSE},     {Real(0.25), DBSTATUS_S_OK, VARIANT_TRUE},
      {Text("yes"), DBSTATUS_E_CANTCONVERTVALUE, 0}, {Text("truE"), DBSTATUS_E_CANTCONVERTVALUE, 0},
  };
  for (const BoolCase& c : booleans) {
    SCOPED_TRACE(std::string(c.value.text) + " / " + std::to_string(c.value.real));
    VARIANT_BOOL result = 7;
    EXPECT_EQ(Converted(c.value, DBTYPE_BOOL, result), c.status);
    if (c.status == DBSTATUS_S_OK) {
      EXPECT_EQ(result, c.expected);
    }
  }
}

}  // namespace
