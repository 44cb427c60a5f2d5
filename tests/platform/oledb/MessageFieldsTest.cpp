// Values into and out of Firebird message fields.
#include "ConversionTestValues.h"

#include "platform/oledb/MessageFields.h"

namespace {

using namespace conversion_test;
using platform::oledb::provider::FbField;
using platform::oledb::provider::ReadField;
using platform::oledb::provider::WriteField;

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
