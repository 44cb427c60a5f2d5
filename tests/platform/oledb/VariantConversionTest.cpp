// Values given to consumers as variants, and read back from them.
#include "ConversionTestValues.h"

namespace {

using namespace conversion_test;
using platform::oledb::provider::FromConsumer;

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

}  // namespace
