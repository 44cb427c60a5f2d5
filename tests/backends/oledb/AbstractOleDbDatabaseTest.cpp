#include "KcAssertions.h"
#include "OleDbTestSupport.h"
#include "TimeFields.h"

#include "engine/AttachmentQueries.h"
#include "engine/DatabaseErrors.h"
#include "platform/FileTimeApi.h"
#include "support/FileTime.h"

namespace {

using namespace oledb_test;

using OleDbDatabaseTest = OleDbFixture;

TEST_F(OleDbDatabaseTest, StatementTextsAreJoinedWithoutSeparator)
{
  auto backend = Connected();
  backend->AddSql("SELECT 7 AS SEVEN");
  backend->AddSql(" FROM RDB$DATABASE");
  EXPECT_EQ(backend->Command().Text(), "SELECT 7 AS SEVEN FROM RDB$DATABASE");
  backend->Open();
  ASSERT_FALSE(backend->IsEof());
  backend->First();
  std::int32_t seven = 0;
  backend->GetLong(seven, "SEVEN");
  EXPECT_EQ(seven, 7);

  backend->ClearSql();
  backend->AddSql("SELECT 7");
  backend->AddSql("FROM RDB$DATABASE");
  EXPECT_EQ(backend->Command().Text(), "SELECT 7FROM RDB$DATABASE") << "the second text needs its own blank";
}

TEST_F(OleDbDatabaseTest, FieldsNeedTheRowThatFirstFetches)
{
  auto backend = Connected();
  std::int32_t value = 0;
  backend->OpenSql("SELECT 1 AS A, 2 AS B FROM RDB$DATABASE");
  EXPECT_KC_THROW(backend->GetLong(value, 0), KcDatabaseException, DatabaseError::NoRowData)
      << "Open does not fetch";
  backend->First();
  backend->GetLong(value, std::string("b"));
  EXPECT_EQ(value, 2);
  backend->Next();
  EXPECT_TRUE(backend->IsEof());
  EXPECT_KC_THROW(backend->GetLong(value, 0), KcDatabaseException, DatabaseError::NoRowData)
      << "past the end";
  EXPECT_EQ(UncaughtRecords(), 0u);
}

TEST_F(OleDbDatabaseTest, UnsignedReadsTheFullRangeAndUnconvertibleValuesFail)
{
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE U (ID INTEGER, V BIGINT, S VARCHAR(10))");
  backend->ExecuteSql(
      "INSERT INTO U SELECT 1, 70000, '70000' FROM RDB$DATABASE UNION ALL "
      "SELECT 2, 65535, 'abc' FROM RDB$DATABASE UNION ALL "
      "SELECT 3, 4000000000, NULL FROM RDB$DATABASE UNION ALL "
      "SELECT 4, -1, '' FROM RDB$DATABASE UNION ALL "
      "SELECT 5, NULL, NULL FROM RDB$DATABASE");
  struct Case {
    std::int32_t id;
    long unsignedError;
    std::uint32_t unsignedValue;
    long longError;
    std::int32_t longValue;
  };
  const Case cases[] = {
      {1, -1, 70000, -1, 70000},
      {2, -1, 65535, -1, 65535},
      {3, -1, 4000000000u, DatabaseError::FieldReadFailed, 0},
      {4, DatabaseError::FieldReadFailed, 0, -1, -1},
      {5, -1, 0, -1, 0},  // NULL reads as 0
  };
  backend->OpenSql("SELECT V, S FROM U ORDER BY ID");
  backend->First();
  for (const Case& c : cases) {
    ASSERT_FALSE(backend->IsEof()) << c.id;
    std::uint32_t unsignedValue = 99;
    std::int32_t longValue = 99;
    const auto readUnsigned = [&] { backend->GetUnsigned(unsignedValue, 0); };
    const auto readLong = [&] { backend->GetLong(longValue, "V"); };
    if (c.unsignedError < 0)
      EXPECT_NO_THROW(readUnsigned()) << c.id;
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>(readUnsigned, c.unsignedError)) << c.id;
    EXPECT_EQ(unsignedValue, c.unsignedValue) << c.id;
    if (c.longError < 0)
      EXPECT_NO_THROW(readLong()) << c.id;
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>(readLong, c.longError)) << c.id;
    EXPECT_EQ(longValue, c.longValue) << c.id;
    backend->Next();
  }
  EXPECT_TRUE(backend->IsEof());

  // Texts convert when they hold a number, and fail otherwise.
  backend->OpenSql("SELECT S FROM U WHERE ID IN (1, 2) ORDER BY ID");
  backend->First();
  std::uint32_t fromText = 0;
  backend->GetUnsigned(fromText, 0);
  EXPECT_EQ(fromText, 70000u);
  backend->Next();
  EXPECT_KC_THROW(backend->GetUnsigned(fromText, 0), KcDatabaseException, DatabaseError::FieldReadFailed);
}

TEST_F(OleDbDatabaseTest, EveryExecutionPreparesAndPassesOnlyNewBindings)
{
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE P (N INTEGER)");
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (:N)");
  const unsigned long before = backend->Command().PrepareCount();
  backend->SetLong(5, "N");
  EXPECT_EQ(backend->Command().PrepareCount(), before + 1) << "prepared on the first bind";
  backend->Execute();
  EXPECT_EQ(backend->Command().PrepareCount(), before + 1);

  const std::string text =
      kc_test::ThrownText<KcDatabaseException>([&] { backend->Execute(); }, DatabaseError::Unclassified);
  EXPECT_EQ(backend->Command().PrepareCount(), before + 2) << "prepared again";
  EXPECT_NE(text.find("Result code=DB_E_PARAMNOTOPTIONAL"), std::string::npos) << text;
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM P"), 1);

  backend->SetLong(6, 0);
  backend->Execute();
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (7)");
  backend->Execute();
  backend->Execute();
  EXPECT_EQ(backend->Command().PrepareCount(), before + 5);
  EXPECT_EQ(database.QueryLong("SELECT SUM(N) FROM P"), 5 + 6 + 7 + 7);
}

TEST_F(OleDbDatabaseTest, QuestionMarksBindByPositionAndDatesReadAsVariantText)
{
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE VALS (S VARCHAR(20), T TIMESTAMP)");
  const FILETIME stamp = At(2023, 12, 24, 18, 1, 30);
  backend->ClearSql();
  backend->AddSql("INSERT INTO VALS (S, T) VALUES (?, ?)");
  backend->SetString("second", 0);
  backend->SetFileTime(stamp, 1);
  backend->Execute();
  // A binding to a parameter the text does not have fails; the next text
  // runs as written, not the one prepared for that binding.
  EXPECT_KC_THROW(backend->SetLong(1, "MISSING"), KcDatabaseException, DatabaseError::FieldOutOfRange);

  backend->OpenSql("SELECT S, T FROM VALS");
  backend->First();
  ASSERT_FALSE(backend->IsEof());
  std::string text;
  backend->GetString(text, "S");
  EXPECT_EQ(text, "second");
  backend->GetString(text, "T");
  EXPECT_EQ(text, "24.12.2023 18:01:30");

  // A date without a time of day is that day's midnight.
  backend->OpenSql("SELECT CAST('2023-12-24' AS DATE) AS DAY_ONLY FROM RDB$DATABASE");
  backend->First();
  ASSERT_FALSE(backend->IsEof());
  FILETIME time{};
  backend->GetFileTime(time, "DAY_ONLY");
  EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(At(2023, 12, 24)));
}

// Timestamps are read straight from the row when they can be; the result
// must be what the OLE date-time gives (milliseconds kept, its day zero
// read as no time, years before 1601 as no time).
TEST_F(OleDbDatabaseTest, TimestampsReadAsTheirOleDateTimeGivesThem)
{
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE STAMPS (K INTEGER, T TIMESTAMP)");
  backend->ExecuteSql(
      "INSERT INTO STAMPS SELECT 1, TIMESTAMP '2023-12-24 18:01:30.789' FROM RDB$DATABASE UNION ALL "
      "SELECT 2, TIMESTAMP '1850-06-01 12:00:00.250' FROM RDB$DATABASE UNION ALL "
      "SELECT 3, TIMESTAMP '1899-12-30 00:00:00' FROM RDB$DATABASE UNION ALL "
      "SELECT 4, TIMESTAMP '1500-01-01 00:00:00' FROM RDB$DATABASE UNION ALL "
      "SELECT 5, TIMESTAMP '1900-01-01 00:00:00.001' FROM RDB$DATABASE");
  const std::uint64_t expected[] = {platform::ToTicks(At(2023, 12, 24, 18, 1, 30, 789)),
                                    platform::ToTicks(At(1850, 6, 1, 12, 0, 0, 250)), 0, 0,
                                    platform::ToTicks(At(1900, 1, 1, 0, 0, 0, 1))};
  backend->OpenSql("SELECT K, T FROM STAMPS ORDER BY K");
  backend->First();
  for (std::uint64_t ticks : expected) {
    ASSERT_FALSE(backend->IsEof());
    std::int32_t key = 0;
    FILETIME time{};
    backend->GetLong(key, 0);
    backend->GetFileTime(time, "T");
    EXPECT_EQ(platform::ToTicks(time), ticks) << "row " << key;
    backend->Next();
  }
  EXPECT_TRUE(backend->IsEof());
}

TEST_F(OleDbDatabaseTest, LibraryFailuresCarryTheStepProviderTextAndStatusName)
{
  auto backend = Connected();
  std::string text = kc_test::ThrownText<KcDatabaseException>(
      [&] { backend->ExecuteSql("SELECT * FROM NO_SUCH_TABLE"); }, DatabaseError::Unclassified);
  EXPECT_EQ(text.rfind("Preparing a command\n", 0), 0u) << text;
  EXPECT_NE(text.find("Table unknown"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Result code=DB_E_NOTABLE") << text;
  const auto records = log.Matching({"GENERIC OLEDB", "DEBUG", "UNCOUGHT: Preparing a command"});
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(UncaughtRecords(), 1u);
  // The command works again after a failure.
  backend->OpenSql("SELECT 1 FROM RDB$DATABASE");
  backend->First();
  EXPECT_FALSE(backend->IsEof());

  // A fetch that fails in First: its rowset's transaction has ended.
  backend->BeginTransaction();
  backend->OpenSql("SELECT 1 FROM RDB$DATABASE");
  backend->Commit();
  text = kc_test::ThrownText<KcDatabaseException>([&] { backend->First(); }, DatabaseError::FirstFailed);
  EXPECT_EQ(text.rfind("Fetching of rows\n", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Result code=E_UNEXPECTED") << text;
}

TEST_F(OleDbDatabaseTest, ConstructionFailuresReachTheCreatorWithoutThePassword)
{
  struct Case {
    std::string connection;
    std::string start;
    std::string end;
  };
  const std::string missing = database.Folder().File("missing.fdb");
  const Case cases[] = {
      {"Provider=Tarvoque.Firebird;Data Source=" + missing + ";User ID=SYSDBA;Password=" + Password,
       "Data Source initialization\n", "\nUnspecified error\nResult code=E_FAIL"},
      {"Provider=No.Such.Provider;Data Source=x;Password=" + Password,
       "Definition of a provider class \"provider: No.Such.Provider\"", "\nResult code=0x800401F3"},
      {"Data Source=x;Password=" + Password, "OLEDB Provider is not created", "Result code=E_INVALIDARG"},
      // A quoted NUL would otherwise open the file named before it.
      {"Provider=Tarvoque.Firebird;Data Source=\"" + database.Path() + std::string("\0x", 2) +
           "\";Password=" + Password,
       "Data Source initialization\nThe data source holds a NUL character", "Result code=E_INVALIDARG"},
  };
  for (const Case& c : cases) {
    const std::string text = kc_test::ThrownText<KcDatabaseException>(
        [&] { KcGenericOleDbDatabase backend(0, c.connection); }, DatabaseError::Unclassified);
    EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.end.size())), c.end) << text;
    EXPECT_EQ(text.find(Password), std::string::npos) << text;
  }
  EXPECT_EQ(UncaughtRecords(), 0u);
  EXPECT_TRUE(log.Matching({Password}).empty());
}

TEST_F(OleDbDatabaseTest, DatabaseFileOpensThroughTheProviderOfItsClass)
{
  KcGenericOleDbDatabase backend(0, "File Name=" + database.Path() + ";User ID=SYSDBA");
  backend.Connect();
  backend.OpenSql(NetworkProtocolQuery);
  backend.First();
  std::string protocol = "?";
  backend.GetString(protocol, 0);
  EXPECT_EQ(protocol, "") << "a bare file is attached by the embedded engine";
}

}  // namespace

namespace {

// 1601-01-01 as days since 1970-01-01, for ticks of a civil date.
std::uint64_t TicksOf(std::int64_t year, unsigned month, unsigned day, std::uint64_t milliseconds)
{
  return static_cast<std::uint64_t>((platform::DaysFromCivil(year, month, day) + 134774) *
                                    static_cast<std::int64_t>(platform::TicksPerDay)) +
         milliseconds * platform::TicksPerMillisecond;
}

}  // namespace

// The library takes rows from the provider in growing batches: every row of
// a long scan arrives once, in order, with its own values, across the
// batches' edges (1, 2, 4, ... 64 rows a call).
TEST_F(OleDbDatabaseTest, ALongScanReadsEveryRowOnceInOrderAcrossBatches)
{
  auto backend = Connected();
  constexpr std::int32_t count = 300;
  // Each row is 37 hours and 1 ms after the one before, from the last
  // millisecond of 2023-12-30: the times cross midnights, a leap day and a
  // new year.
  backend->OpenSql(
      "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < " +
      std::to_string(count) +
      ") SELECT N, 'S' || N AS S, DATEADD(MILLISECOND, N * 133200001, TIMESTAMP '2023-12-30 23:59:59.999') "
      "AS T, "
      "IIF(MOD(N, 7) = 0, NULL, N * 3) AS M FROM R");
  backend->First();
  const std::uint64_t base = TicksOf(2023, 12, 30, 86399999);
  for (std::int32_t n = 1; n <= count; ++n) {
    ASSERT_FALSE(backend->IsEof()) << n;
    std::int32_t number = 0, maybe = -1;
    std::string text;
    FILETIME time{};
    backend->GetLong(number, "N");
    backend->GetString(text, "S");
    backend->GetFileTime(time, "T");
    backend->GetLong(maybe, 3);
    ASSERT_EQ(number, n);
    EXPECT_EQ(text, "S" + std::to_string(n));
    EXPECT_EQ(platform::ToTicks(time),
              base + static_cast<std::uint64_t>(n) * 133200001u * platform::TicksPerMillisecond)
        << n;
    EXPECT_EQ(maybe, n % 7 == 0 ? 0 : n * 3) << n;
    backend->Next();
  }
  EXPECT_TRUE(backend->IsEof());
  backend->Next();
  EXPECT_TRUE(backend->IsEof());

  // A query run again starts with a batch of its own.
  backend->OpenSql("SELECT 5 FROM RDB$DATABASE");
  backend->First();
  std::int32_t five = 0;
  backend->GetLong(five, 0);
  EXPECT_EQ(five, 5);
  backend->Next();
  EXPECT_TRUE(backend->IsEof());
}

// Rows the library holds ahead of the caller are not handed out once the
// transaction has ended, just as they could not have been fetched then.
TEST_F(OleDbDatabaseTest, RowsFetchedAheadAreNotReadAfterTheTransactionEnds)
{
  auto backend = Connected();
  backend->BeginTransaction();
  backend->OpenSql(
      "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 100) "
      "SELECT N FROM R");
  backend->First();
  // Batches of 1, 2, 4 and 8: after ten rows the eleventh is held already.
  for (std::int32_t n = 1; n < 10; ++n) backend->Next();
  std::int32_t number = 0;
  backend->GetLong(number, 0);
  EXPECT_EQ(number, 10);
  backend->Commit();
  std::string text;
  try {
    backend->Next();
    ADD_FAILURE() << "a row held ahead was read after the commit";
  } catch (const KcDatabaseException& error) {
    text = error.GetMessageText();
  }
  EXPECT_NE(text.find("The transaction of this rowset has ended"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Result code=E_UNEXPECTED") << text;

  // A scan whose last batch reached the end in an automatic transaction
  // keeps its rows: the transaction was the rowset's own.
  backend->OpenSql(
      "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 5) "
      "SELECT N FROM R");
  backend->First();
  for (std::int32_t n = 1; n <= 5; ++n) {
    ASSERT_FALSE(backend->IsEof());
    backend->GetLong(number, 0);
    EXPECT_EQ(number, n);
    backend->Next();
  }
  EXPECT_TRUE(backend->IsEof());
}

// The direct timestamp read keeps the day number of the last date it saw;
// every value must still be what the general conversion (calendar fields to
// an OLE date-time to FILETIME) gives, whether its date repeats the last
// one, differs from it in the day, month or year alone, or comes after a
// value the direct read cannot take.
TEST_F(OleDbDatabaseTest, TimestampsWithRepeatedDatesReadAsTheGeneralConversionGivesThem)
{
  struct Case {
    int year, month, day, hour, minute, second, tenThousandths;
  };
  const Case cases[] = {
      {2024, 2, 28, 23, 59, 59, 9999},  // the last tick of the day before a leap day
      {2024, 2, 29, 0, 0, 0, 0},        // a leap day's midnight
      {2024, 2, 29, 12, 34, 56, 7890},  // the same day again
      {2024, 2, 29, 23, 59, 59, 9999},  {2024, 1, 29, 8, 0, 0, 0},  // another month, the same day of month
      {2023, 1, 29, 8, 0, 0, 0},                                    // another year, the same month and day
      {2024, 3, 1, 0, 0, 0, 0},         {1601, 1, 1, 0, 0, 0, 0},   // the general way only
      {2024, 3, 1, 0, 0, 0, 10},                                    // the same date as before that one
      {1899, 12, 30, 0, 0, 0, 0},                                   // the OLE date-time's day zero
      {2024, 3, 1, 23, 59, 59, 9990},   {1900, 2, 28, 23, 59, 59, 9999},  // 1900 was no leap year
      {1900, 3, 1, 0, 0, 0, 0},         {2000, 2, 29, 6, 30, 0, 5},       // 2000 was one
      {2100, 2, 28, 23, 59, 59, 9999},  {2100, 3, 1, 0, 0, 0, 0},        {1970, 1, 1, 0, 0, 0, 0},
      {9999, 12, 31, 23, 59, 59, 9999}, {9999, 12, 31, 0, 0, 0, 0},
  };
  auto backend = Connected();
  backend->ExecuteSql("CREATE TABLE REPEATS (K INTEGER, T TIMESTAMP)");
  std::string insert = "INSERT INTO REPEATS ";
  int key = 0;
  for (const Case& c : cases) {
    char literal[64];
    std::snprintf(literal, sizeof literal, "%04d-%02d-%02d %02d:%02d:%02d.%04d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.tenThousandths);
    if (key > 0)
      insert += " UNION ALL ";
    insert += "SELECT " + std::to_string(++key) + ", TIMESTAMP '" + literal + "' FROM RDB$DATABASE";
  }
  backend->ExecuteSql(insert);
  // Twice over, so that the second pass starts on a day the first one left.
  for (int pass = 0; pass < 2; ++pass) {
    backend->OpenSql("SELECT T, K FROM REPEATS ORDER BY K");
    backend->First();
    for (const Case& c : cases) {
      ASSERT_FALSE(backend->IsEof());
      std::int32_t row = 0;
      backend->GetLong(row, "K");
      FILETIME time{};
      backend->GetFileTime(time, "T");
      SYSTEMTIME fields{};
      fields.wYear = static_cast<std::uint16_t>(c.year);
      fields.wMonth = static_cast<std::uint16_t>(c.month);
      fields.wDay = static_cast<std::uint16_t>(c.day);
      fields.wHour = static_cast<std::uint16_t>(c.hour);
      fields.wMinute = static_cast<std::uint16_t>(c.minute);
      fields.wSecond = static_cast<std::uint16_t>(c.second);
      fields.wMilliseconds = static_cast<std::uint16_t>(c.tenThousandths / 10);
      double date = 0;
      ASSERT_TRUE(platform::SystemTimeToOleDate(fields, date)) << row;
      const FILETIME general = KcFileTime().FromDateTime(date).GetFileTime();
      EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(general)) << "pass " << pass << " row " << row;
      if (c.year >= 1900) {
        EXPECT_EQ(platform::ToTicks(time),
                  TicksOf(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day),
                          ((c.hour * 60ull + c.minute) * 60 + c.second) * 1000 + c.tenThousandths / 10))
            << "pass " << pass << " row " << row;
      }
      backend->Next();
    }
    EXPECT_TRUE(backend->IsEof());
  }
}

// Names are found by trying the one after the name found last first: names
// of one length that differ in a single byte (first, middle, last, past the
// first word) must never be taken for each other, whatever the order asked.
TEST_F(OleDbDatabaseTest, NamesOfOneLengthDifferingInOneByteAreToldApart)
{
  auto backend = Connected();
  const std::string names[] = {"COLUMN_NAME_OF_18A",
                               "COLUMN_NAME_OF_18B",
                               "XOLUMN_NAME_OF_18A",
                               "COLUMN_NAME_XF_18A",
                               "SHORT_A",
                               "SHORT_B",
                               "ABCDEFGH",
                               "ABCDEFGX"};
  std::string select = "SELECT ";
  for (std::size_t i = 0; i < std::size(names); ++i)
    select += (i > 0 ? ", " : "") + std::to_string(i + 1) + " AS " + names[i];
  backend->OpenSql(select + " FROM RDB$DATABASE");
  backend->First();
  ASSERT_FALSE(backend->IsEof());
  const std::size_t orders[][8] = {{0, 1, 2, 3, 4, 5, 6, 7},
                                   {7, 6, 5, 4, 3, 2, 1, 0},
                                   {1, 0, 3, 2, 5, 4, 7, 6},
                                   {0, 1, 2, 3, 4, 5, 6, 7},
                                   {0, 0, 1, 1, 6, 7, 7, 6}};
  for (const auto& order : orders) {
    for (const std::size_t i : order) {
      std::int32_t value = 0;
      backend->GetLong(value, names[i]);
      EXPECT_EQ(value, static_cast<std::int32_t>(i + 1)) << names[i];
      // The same name in lower case is the same column.
      std::string lower = names[i];
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      backend->GetLong(value, lower);
      EXPECT_EQ(value, static_cast<std::int32_t>(i + 1)) << lower;
    }
  }
}

// A row whose fetch fails in the middle of a batch: the rows before it are
// read as they would have been one at a time, and the failure comes with
// the next fetch (here the fifth row divides by zero, in the third batch).
TEST_F(OleDbDatabaseTest, AFetchFailureInsideABatchComesAfterTheRowsBeforeIt)
{
  auto backend = Connected();
  backend->OpenSql(
      "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 10) "
      "SELECT N, 100 / (5 - N) AS Q FROM R");
  backend->First();
  const std::int32_t expected[] = {25, 33, 50, 100};
  for (std::int32_t n = 1; n <= 4; ++n) {
    ASSERT_FALSE(backend->IsEof()) << n;
    std::int32_t number = 0, quotient = 0;
    backend->GetLong(number, "N");
    backend->GetLong(quotient, "Q");
    EXPECT_EQ(number, n);
    EXPECT_EQ(quotient, expected[n - 1]) << n;
    if (n < 4)
      backend->Next();
  }
  std::string text;
  try {
    backend->Next();
    ADD_FAILURE() << "the failing row was read";
  } catch (const KcDatabaseException& error) {
    text = error.GetMessageText();
  }
  EXPECT_EQ(text.rfind("Fetching of rows\n", 0), 0u) << text;
  EXPECT_NE(text.find("divide by zero"), std::string::npos) << text;
}
