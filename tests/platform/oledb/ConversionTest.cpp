// The provider's conversions between consumer buffers, its value form and
// Firebird messages: number, date and text parsing, formatting, ranges,
// truncation and the failures, without a database.
#include "platform/oledb/Conversion.h"

#include "platform/FileTimeApi.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Stamps compare and print field by field (found by argument lookup, so
// beside the type).
static bool operator==(const DBTIMESTAMP& a, const DBTIMESTAMP& b)
{
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

static std::ostream& operator<<(std::ostream& out, const DBTIMESTAMP& s)
{
  return out << s.year << '-' << s.month << '-' << s.day << ' ' << s.hour << ':' << s.minute << ':'
             << s.second << '.' << s.fraction;
}

namespace {

using platform::oledb::provider::FbField;
using platform::oledb::provider::FbValue;
using platform::oledb::provider::FromConsumer;
using platform::oledb::provider::ReadField;
using platform::oledb::provider::ToConsumer;
using platform::oledb::provider::WriteField;

FbValue Text(std::string_view text)
{
  FbValue value;
  value.kind = FbValue::Kind::Text;
  value.storage = std::string(text);
  value.text = value.storage;
  return value;
}

FbValue Integer(std::int64_t integer)
{
  FbValue value;
  value.kind = FbValue::Kind::Integer;
  value.integer = integer;
  return value;
}

FbValue Real(double real)
{
  FbValue value;
  value.kind = FbValue::Kind::Real;
  value.real = real;
  return value;
}

FbValue Stamp(const DBTIMESTAMP& stamp, bool hasDate = true, bool hasTime = true)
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

TEST(ProviderConversion, TextToDatesAndTimes)
{
  struct Case {
    const char* text;
    DBSTATUS status;
    DBTIMESTAMP stamp;  // as DBTYPE_DBTIMESTAMP
  };
  const Case cases[] = {
      {"2024-02-29 13:45:30.25", DBSTATUS_S_OK, {2024, 2, 29, 13, 45, 30, 250000000}},
      {" 2024-02-29T01:02 ", DBSTATUS_S_OK, {2024, 2, 29, 1, 2, 0, 0}},
      {"2024-02-29", DBSTATUS_S_OK, {2024, 2, 29, 0, 0, 0, 0}},
      {"0001-01-01 00:00:00", DBSTATUS_S_OK, {1, 1, 1, 0, 0, 0, 0}},
      // A fraction keeps nine digits; more are dropped, not rounded.
      {"2000-01-01 00:00:00.1234567899", DBSTATUS_S_OK, {2000, 1, 1, 0, 0, 0, 123456789}},
      // A time alone lies on the day the OLE date counts from.
      {"13:45", DBSTATUS_S_OK, {1899, 12, 30, 13, 45, 0, 0}},
      {"9:05:01", DBSTATUS_S_OK, {1899, 12, 30, 9, 5, 1, 0}},
      {"2023-02-29", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-13-01", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-04-31", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-1-01", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"24:00", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"12:60", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-02-29 13:45:30.", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-02-29 13:45:30 x", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"2024-02-29/13:45", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"yesterday", DBSTATUS_E_CANTCONVERTVALUE, {}},
      {"", DBSTATUS_E_CANTCONVERTVALUE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DBTIMESTAMP stamp{};
    EXPECT_EQ(Converted(Text(c.text), DBTYPE_DBTIMESTAMP, stamp), c.status);
    if (c.status == DBSTATUS_S_OK) {
      EXPECT_EQ(stamp, c.stamp);
    }
  }

  // The same texts as an OLE date, a date and a time of day.
  double date = 0;
  EXPECT_EQ(Converted(Text("1899-12-31 12:00"), DBTYPE_DATE, date), DBSTATUS_S_OK);
  EXPECT_EQ(date, 1.5);
  EXPECT_EQ(Converted(Text("2024-02-29"), DBTYPE_DATE, date), DBSTATUS_S_OK);
  EXPECT_EQ(date, 45351.0);
  EXPECT_EQ(Converted(Text("06:00"), DBTYPE_DATE, date), DBSTATUS_S_OK);
  EXPECT_EQ(date, 0.25);
  EXPECT_EQ(Converted(Text("2024-02-30"), DBTYPE_DATE, date), DBSTATUS_E_CANTCONVERTVALUE);
  EXPECT_EQ(Converted(Integer(2), DBTYPE_DATE, date), DBSTATUS_S_OK);  // a number is already one
  EXPECT_EQ(date, 2.0);
  DBDATE day{};
  EXPECT_EQ(Converted(Text("2024-02-29 23:59"), DBTYPE_DBDATE, day), DBSTATUS_S_OK);
  EXPECT_EQ(day.year, 2024);
  EXPECT_EQ(day.month, 2);
  EXPECT_EQ(day.day, 29);
  DBTIME time{};
  EXPECT_EQ(Converted(Text("2024-02-29 23:59:58"), DBTYPE_DBTIME, time), DBSTATUS_S_OK);
  EXPECT_EQ(time.hour, 23);
  EXPECT_EQ(time.minute, 59);
  EXPECT_EQ(time.second, 58);
  EXPECT_EQ(Converted(Integer(5), DBTYPE_DBTIMESTAMP, time), DBSTATUS_E_CANTCONVERTVALUE);
}

// The text a value gives a consumer, and how it is cut to the buffer.
TEST(ProviderConversion, ValuesAsTextWithTruncation)
{
  FbValue boolean;
  boolean.kind = FbValue::Kind::Boolean;
  boolean.boolean = true;
  FbValue unsignedValue;
  unsignedValue.kind = FbValue::Kind::Unsigned;
  unsignedValue.unsignedInteger = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    FbValue value;
    const char* text;
  };
  const Case cases[] = {
      {Integer(-42), "-42"},
      {unsignedValue, "18446744073709551615"},
      {Real(2.5), "2.5"},
      {Real(0.1), "0.1"},
      {Real(1e300), "1e+300"},
      {boolean, "True"},
      {Stamp({2024, 2, 29, 13, 45, 30, 250000000}), "2024-02-29 13:45:30.25"},
      {Stamp({2024, 2, 29, 0, 0, 0, 0}, true, false), "2024-02-29"},
      {Stamp({1899, 12, 30, 9, 5, 1, 1}, false, true), "09:05:01.000000001"},
      {Text("Grüße"), "Grüße"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    DBLENGTH length = 0;
    EXPECT_EQ(
        ToConsumer(c.value, DBTYPE_STR, sizeof buffer, reinterpret_cast<unsigned char*>(buffer), length),
        DBSTATUS_S_OK);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(length, std::strlen(c.text));
  }

  // Cut to the buffer, terminated; the length is the whole value's.
  char small[3];
  DBLENGTH length = 0;
  EXPECT_EQ(
      ToConsumer(Text("hello"), DBTYPE_STR, sizeof small, reinterpret_cast<unsigned char*>(small), length),
      DBSTATUS_S_TRUNCATED);
  EXPECT_STREQ(small, "he");
  EXPECT_EQ(length, 5u);
  unsigned char bytes[2];
  EXPECT_EQ(ToConsumer(Text("abc"), DBTYPE_BYTES, sizeof bytes, bytes, length), DBSTATUS_S_TRUNCATED);
  EXPECT_EQ(std::memcmp(bytes, "ab", 2), 0);
  EXPECT_EQ(length, 3u);
  // Only the length is asked for.
  EXPECT_EQ(ToConsumer(Text("hello"), DBTYPE_STR, 0, nullptr, length), DBSTATUS_S_TRUNCATED);
  EXPECT_EQ(length, 5u);

  // Wide text counts bytes of UTF-16 and keeps room for its terminator.
  char16_t wide[4];
  EXPECT_EQ(
      ToConsumer(Text("Grüße"), DBTYPE_WSTR, sizeof wide, reinterpret_cast<unsigned char*>(wide), length),
      DBSTATUS_S_TRUNCATED);
  EXPECT_EQ(std::u16string(wide), u"Grü");
  EXPECT_EQ(length, 10u);
  BSTR bstr = nullptr;
  EXPECT_EQ(
      ToConsumer(Text("Grüße"), DBTYPE_BSTR, sizeof bstr, reinterpret_cast<unsigned char*>(&bstr), length),
      DBSTATUS_S_OK);
  EXPECT_EQ(platform::com::BstrToUtf8(bstr), "Grüße");
  SysFreeString(bstr);

  FbValue missing;
  missing.kind = FbValue::Kind::Unavailable;
  EXPECT_EQ(ToConsumer(missing, DBTYPE_STR, sizeof small, reinterpret_cast<unsigned char*>(small), length),
            DBSTATUS_E_UNAVAILABLE);
  FbValue null;
  EXPECT_EQ(ToConsumer(null, DBTYPE_STR, sizeof small, reinterpret_cast<unsigned char*>(small), length),
            DBSTATUS_E_CANTCONVERTVALUE);
}

TEST(ProviderConversion, ValuesAsVariants)
{
  struct Case {
    FbValue value;
    VARTYPE type;
  };
  const Case cases[] = {
      {Integer(42), VT_I4},
      {Integer(5000000000), VT_I8},
      {Real(2.5), VT_R8},
      {Text("abc"), VT_BSTR},
      {Stamp({1899, 12, 31, 12, 0, 0, 0}), VT_DATE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    VARIANT variant;
    DBLENGTH length = 0;
    ASSERT_EQ(ToConsumer(c.value, DBTYPE_VARIANT, sizeof variant, reinterpret_cast<unsigned char*>(&variant),
                         length),
              DBSTATUS_S_OK);
    EXPECT_EQ(variant.vt, c.type);
    // And back: the consumer's variant gives the same value.
    FbValue back;
    EXPECT_EQ(
        FromConsumer(DBTYPE_VARIANT, reinterpret_cast<const unsigned char*>(&variant), ~DBLENGTH(0), 0, back),
        DBSTATUS_S_OK);
    std::string text;
    char buffer[64];
    EXPECT_EQ(ToConsumer(back, DBTYPE_STR, sizeof buffer, reinterpret_cast<unsigned char*>(buffer), length),
              DBSTATUS_S_OK);
    char original[64];
    EXPECT_EQ(
        ToConsumer(c.value, DBTYPE_STR, sizeof original, reinterpret_cast<unsigned char*>(original), length),
        DBSTATUS_S_OK);
    EXPECT_STREQ(buffer, c.type == VT_DATE ? "1899-12-31 12:00:00" : original);
    VariantClear(&variant);
  }
}

TEST(ProviderConversion, ConsumerBuffersAreReadByTheirTypeAndChecked)
{
  FbValue value;
  // A text whose length part is not bound ends at its terminator or at the
  // buffer's end, whichever comes first.
  const char terminated[] = "abc\0def";
  EXPECT_EQ(
      FromConsumer(DBTYPE_STR, reinterpret_cast<const unsigned char*>(terminated), ~DBLENGTH(0), 8, value),
      DBSTATUS_S_OK);
  EXPECT_EQ(value.text, "abc");
  EXPECT_EQ(
      FromConsumer(DBTYPE_STR, reinterpret_cast<const unsigned char*>("abcdef"), ~DBLENGTH(0), 4, value),
      DBSTATUS_S_OK);
  EXPECT_EQ(value.text, "abcd");
  EXPECT_EQ(FromConsumer(DBTYPE_STR, reinterpret_cast<const unsigned char*>(terminated), 7, 8, value),
            DBSTATUS_S_OK);
  EXPECT_EQ(value.text, std::string_view(terminated, 7));
  const char16_t wide[] = u"Grüße\0x";
  EXPECT_EQ(FromConsumer(DBTYPE_WSTR, reinterpret_cast<const unsigned char*>(wide), ~DBLENGTH(0), sizeof wide,
                         value),
            DBSTATUS_S_OK);
  EXPECT_EQ(value.text, "Grüße");
  EXPECT_EQ(FromConsumer(DBTYPE_WSTR, reinterpret_cast<const unsigned char*>(wide), 4, sizeof wide, value),
            DBSTATUS_S_OK);
  EXPECT_EQ(value.text, "Gr");

  // Dates and times outside the calendar are refused.
  struct StampCase {
    DBTIMESTAMP stamp;
    DBSTATUS status;
  };
  const StampCase stamps[] = {
      {{2024, 2, 29, 23, 59, 59, 999999999}, DBSTATUS_S_OK},
      {{2023, 2, 29, 0, 0, 0, 0}, DBSTATUS_E_CANTCONVERTVALUE},
      {{2024, 13, 1, 0, 0, 0, 0}, DBSTATUS_E_CANTCONVERTVALUE},
      {{2024, 1, 0, 0, 0, 0, 0}, DBSTATUS_E_CANTCONVERTVALUE},
      {{2024, 1, 1, 24, 0, 0, 0}, DBSTATUS_E_CANTCONVERTVALUE},
      {{2024, 1, 1, 0, 0, 0, 1000000000}, DBSTATUS_E_CANTCONVERTVALUE},
  };
  for (const StampCase& c : stamps) {
    SCOPED_TRACE(::testing::PrintToString(c.stamp));
    EXPECT_EQ(FromConsumer(DBTYPE_DBTIMESTAMP, reinterpret_cast<const unsigned char*>(&c.stamp), ~DBLENGTH(0),
                           0, value),
              c.status);
  }
  const DBTIME badTime{12, 60, 0};
  EXPECT_EQ(
      FromConsumer(DBTYPE_DBTIME, reinterpret_cast<const unsigned char*>(&badTime), ~DBLENGTH(0), 0, value),
      DBSTATUS_E_CANTCONVERTVALUE);
  const DBDATE badDate{2023, 2, 29};
  EXPECT_EQ(
      FromConsumer(DBTYPE_DBDATE, reinterpret_cast<const unsigned char*>(&badDate), ~DBLENGTH(0), 0, value),
      DBSTATUS_E_CANTCONVERTVALUE);
  const double oleDate = 1.5;
  EXPECT_EQ(
      FromConsumer(DBTYPE_DATE, reinterpret_cast<const unsigned char*>(&oleDate), ~DBLENGTH(0), 0, value),
      DBSTATUS_S_OK);
  EXPECT_EQ(value.stamp, (DBTIMESTAMP{1899, 12, 31, 12, 0, 0, 0}));
  EXPECT_EQ(
      FromConsumer(DBTYPE_GUID, reinterpret_cast<const unsigned char*>(&oleDate), ~DBLENGTH(0), 0, value),
      DBSTATUS_E_CANTCONVERTVALUE);
}

// Values into and out of a Firebird message: the field's type, scale,
// length and null indicator decide.
TEST(ProviderConversion, MessageFieldsTakeAndGiveTheirEncodings)
{
  unsigned char message[64];
  const auto field = [](unsigned type, int scale = 0, unsigned length = 0) {
    FbField f;
    f.type = type;
    f.scale = scale;
    f.length = length;
    f.offset = 8;
    f.nullOffset = 0;
    return f;
  };
  const auto stored32 = [&] {
    std::int32_t value;
    std::memcpy(&value, message + 8, sizeof value);
    return value;
  };
  const auto nullIndicator = [&] {
    std::int16_t indicator;
    std::memcpy(&indicator, message, sizeof indicator);
    return indicator;
  };

  // NUMERIC(9,2) holds hundredths in an integer.
  const FbField numeric = field(SQL_LONG, -2);
  struct NumberCase {
    FbValue value;
    DBSTATUS status;
    std::int32_t stored;
  };
  const NumberCase numbers[] = {
      {Real(12.34), DBSTATUS_S_OK, 1234},
      {Text("12.35"), DBSTATUS_S_OK, 1235},
      {Integer(-7), DBSTATUS_S_OK, -700},
      {Text("21474837"), DBSTATUS_E_DATAOVERFLOW, 0},
      {Text("n/a"), DBSTATUS_E_CANTCONVERTVALUE, 0},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(std::string(c.value.text) + " / " + std::to_string(c.value.real));
    EXPECT_EQ(WriteField(c.value, numeric, message), c.status);
    if (c.status == DBSTATUS_S_OK) {
      EXPECT_EQ(stored32(), c.stored);
      EXPECT_EQ(nullIndicator(), 0);
    }
  }
  FbValue read;
  ASSERT_EQ(WriteField(Text("12.35"), numeric, message), DBSTATUS_S_OK);
  ReadField(numeric, message, read);
  EXPECT_EQ(read.kind, FbValue::Kind::Real);
  EXPECT_DOUBLE_EQ(read.real, 12.35);
  EXPECT_EQ(WriteField(Integer(2147483647), field(SQL_LONG), message), DBSTATUS_S_OK);
  EXPECT_EQ(WriteField(Integer(2147483648), field(SQL_LONG), message), DBSTATUS_E_DATAOVERFLOW);
  EXPECT_EQ(WriteField(Integer(32768), field(SQL_SHORT), message), DBSTATUS_E_DATAOVERFLOW);

  // NULL sets the indicator only.
  EXPECT_EQ(WriteField(FbValue{}, numeric, message), DBSTATUS_S_OK);
  EXPECT_EQ(nullIndicator(), -1);
  ReadField(numeric, message, read);
  EXPECT_EQ(read.kind, FbValue::Kind::Null);

  // Dates count days from 1858-11-17 and time in 1/10000 s.
  const FbField timestamp = field(SQL_TIMESTAMP);
  ASSERT_EQ(WriteField(Text("2024-02-29 13:45:30.25"), timestamp, message), DBSTATUS_S_OK);
  EXPECT_EQ(stored32(), 60369);
  std::uint32_t ticks = 0;
  std::memcpy(&ticks, message + 12, sizeof ticks);
  EXPECT_EQ(ticks, ((13u * 60 + 45) * 60 + 30) * 10000 + 2500);
  ReadField(timestamp, message, read);
  EXPECT_EQ(read.stamp, (DBTIMESTAMP{2024, 2, 29, 13, 45, 30, 250000000}));
  EXPECT_EQ(WriteField(Text("13:45"), timestamp, message), DBSTATUS_E_CANTCONVERTVALUE) << "no date";
  EXPECT_EQ(WriteField(Text("13:45"), field(SQL_TYPE_TIME), message), DBSTATUS_S_OK);
  ReadField(field(SQL_TYPE_TIME), message, read);
  EXPECT_FALSE(read.hasDate);
  EXPECT_EQ(read.stamp.hour, 13);
  EXPECT_EQ(WriteField(Text("1858-11-17"), field(SQL_TYPE_DATE), message), DBSTATUS_S_OK);
  EXPECT_EQ(stored32(), 0);
  EXPECT_EQ(WriteField(Integer(1), field(SQL_TYPE_DATE), message), DBSTATUS_E_CANTCONVERTVALUE);

  // Texts: a VARCHAR keeps its length, a CHAR is padded with blanks, and
  // neither takes more than its length.
  const FbField varying = field(SQL_VARYING, 0, 5);
  ASSERT_EQ(WriteField(Text("abc"), varying, message), DBSTATUS_S_OK);
  ReadField(varying, message, read);
  EXPECT_EQ(read.text, "abc");
  EXPECT_EQ(WriteField(Text("abcdef"), varying, message), DBSTATUS_E_DATAOVERFLOW);
  ASSERT_EQ(WriteField(Integer(42), field(SQL_TEXT, 0, 4), message), DBSTATUS_S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(message + 8), 4), "42  ");
  ASSERT_EQ(WriteField(Stamp({2024, 2, 29, 0, 0, 0, 0}, true, false), field(SQL_VARYING, 0, 20), message),
            DBSTATUS_S_OK);
  ReadField(field(SQL_VARYING, 0, 20), message, read);
  EXPECT_EQ(read.text, "2024-02-29");
  // A field type the provider does not move is unavailable to consumers.
  ReadField(field(SQL_BLOB), message, read);
  EXPECT_EQ(read.kind, FbValue::Kind::Unavailable);
}

}  // namespace
