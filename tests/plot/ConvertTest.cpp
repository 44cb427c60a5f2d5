#include "plot/Convert.h"

#include "ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "plot/Mathext.h"

TEST(Convert, IntegerTextRoundTrips)
{
  EXPECT_EQ(Hex2Int("ff"), 255);
  EXPECT_EQ(Hex2Int("FF"), 255);
  EXPECT_EQ(Hex2Int(""), 0);
  EXPECT_EQ(Hex2Int("7FFFFFFF"), 0x7FFFFFFF);
  EXPECT_EQ(Hex2Int("FFFFFFFF"), -1);
  EXPECT_EQ(Bin2Int("0101"), 5);
  EXPECT_EQ(Bin2Int(""), 0);
  EXPECT_EQ(Bin2Int(std::string(32, '1')), -1);
  EXPECT_EQ(Int2Hex(255), "FF");
  EXPECT_EQ(Int2Hex(-1), "FFFFFFFF");
  EXPECT_EQ(Int2Hex(0), "0");
  EXPECT_EQ(Int2Bin(5), "101");
  EXPECT_EQ(Int2Bin(0), "0");
  EXPECT_EQ(Int2Bin(-1), std::string(32, '1'));
  for (std::int32_t v : {1, 0x1234ABCD, -2, INT32_MIN}) {
    EXPECT_EQ(Hex2Int(Int2Hex(v)), v);
    EXPECT_EQ(Bin2Int(Int2Bin(v)), v);
  }
}

TEST(Convert, RefusesInvalidAndOverlongIntegerText)
{
  for (const char* text : {"1G", " 1", "-1", "+F", "123456789", "000000000"}) {
    SCOPED_TRACE(text);
    try {
      Hex2Int(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Ungültige Hexadezimalzahl");
    }
  }
  for (const std::string& text : {std::string("2"), std::string("1 0"), std::string(33, '1')}) {
    SCOPED_TRACE(text);
    try {
      Bin2Int(text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "Ungültige Binärzahl");
    }
  }
}

TEST(Convert, FormatsFloatsWithDecimalPoint)
{
  struct Case {
    long double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {1234.5L, ffGeneral, 5, 5, "1234.5"},
      {0.2L, ffGeneral, 5, 5, "0.2"},
      {0, ffGeneral, 5, 5, "0"},
      {-2, ffGeneral, 5, 5, "-2"},
      {0.6L, ffGeneral, 5, 5, "0.6"},
      {123456, ffGeneral, 5, 0, "1.2346E5"},
      {0.000001L, ffGeneral, 5, 0, "1E-6"},
      {0.00001L, ffGeneral, 5, 0, "0.00001"},
      {-3, ffGeneral, 2, 2, "-3"},
      {1234.5L, ffExponent, 18, 0, "1.23450000000000000E+3"},
      {-0.05L, ffExponent, 3, 2, "-5.00E-02"},
      {0, ffExponent, 3, 2, "0.00E+00"},
      {3.14159L, ffFixed, 5, 2, "3.14"},
      {-0.001L, ffFixed, 5, 2, "0.00"},
      {1234567.891L, ffNumber, 18, 2, "1,234,567.89"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrFP(c.value, c.format, c.precision, c.digits), c.text) << c.text;
  }
  EXPECT_EQ(FloatToStrP(0.1L), "0.1");
  EXPECT_EQ(FloatToStrFP(std::numeric_limits<long double>::quiet_NaN(), ffGeneral, 5, 5), "NAN");
}

// A process whose locale writes decimal commas still gets decimal points.
TEST(Convert, IgnoresTheLocaleDecimalSeparator)
{
  const ScopedCLocale comma(LC_NUMERIC, CommaLocaleName);
  if (!comma.Active())
    GTEST_SKIP() << "no locale " << CommaLocaleName << " on this system (scripts/install-deps.sh makes it)";
  // The C library itself now writes and reads a decimal comma.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);
  EXPECT_EQ(FloatToStrFP(1234.5L, ffGeneral, 5, 5), "1234.5");
  EXPECT_EQ(FloatToStrFP(0.25L, ffFixed, 15, 2), "0.25");
  EXPECT_EQ(FloatToStrP(-1.5L), "-1.5");
  EXPECT_EQ(StrToFloatP("1234.5"), 1234.5L);
  EXPECT_THROW(StrToFloatP("1234,5"), EConvertError);
}

TEST(Convert, ParsesDecimalTextOnly)
{
  EXPECT_EQ(StrToFloatP(" 1.5 "), 1.5L);
  EXPECT_EQ(StrToFloatP("-2e3"), -2000.0L);
  EXPECT_EQ(StrToFloatP("+.5"), 0.5L);
  for (const char* text : {"", "abc", "1,5", "inf", "nan", "1.5x", "--1", "0x10"}) {
    EXPECT_THROW(StrToFloatP(text), EConvertError) << text;
  }
}

TEST(Mathext, PowersOfTenAreExact)
{
  EXPECT_EQ(Pow10(2), 100.0L);
  EXPECT_EQ(Log10(1000), 3.0L);
  EXPECT_EQ(Log10(0.01L), -2.0L);
  EXPECT_NEAR(static_cast<double>(Pow10(0.5L)), 3.16227766, 1e-8);
}
