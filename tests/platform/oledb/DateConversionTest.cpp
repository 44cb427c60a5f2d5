// Dates and times given to consumers: texts parsed into stamps, OLE dates,
// dates and times of day, and the texts refused.
#include "ConversionTestValues.h"

namespace {

using namespace conversion_test;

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

}  // namespace
