// Consumer buffers read by their type: text lengths, and the dates and
// times refused.
#include "ConversionTestValues.h"

namespace {

using namespace conversion_test;
using platform::oledb::provider::FromConsumer;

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

}  // namespace
