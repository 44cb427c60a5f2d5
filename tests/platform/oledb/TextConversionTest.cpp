// Values given to consumers as texts, and how they are cut to the buffer.
#include "ConversionTestValues.h"

#include "platform/com/Bstr.h"

#include <limits>

namespace {

using namespace conversion_test;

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

}  // namespace
