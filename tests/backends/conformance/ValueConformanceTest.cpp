// The conformance suite on values: every type written and read back, NULLs,
// numbers across column types, and fields and parameters by position and by
// name with their failures.
#include "DatabaseConformance.h"
#include "KcAssertions.h"
#include "TimeFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// ---- values ---------------------------------------------------------------

struct ValueRow {
  std::string text;
  std::int32_t number;
  double real;
  FILETIME time;
  std::uint32_t unsignedNumber;
};

TEST_P(DatabaseConformance, EveryTypeRoundTripsByNameAndByPosition)
{
  const ValueRow rows[] = {
      {"O'Brien \"quoted\"", -5, 2.5, At(2024, 3, 31, 2, 30, 0, 123), 4000000000u},  // in the zone's gap
      {"Grüße, ½ € 漢字", std::numeric_limits<std::int32_t>::min(), -0.125, At(1999, 12, 31, 23, 59, 59), 0},
      {"   blanks kept   ", std::numeric_limits<std::int32_t>::max(), 0.1, At(2024, 2, 29, 13, 45, 30, 250),
       65535},
      {"x", 0, 1e300, At(1900, 1, 1, 0, 0, 0, 1), 70000},
  };
  auto backend = Connected();
  Run(*backend,
      "CREATE TABLE VALS (ID INTEGER NOT NULL, S VARCHAR(40), L INTEGER, D DOUBLE PRECISION,"
      " T TIMESTAMP, U BIGINT)");
  backend->BeginTransaction();
  for (std::size_t id = 0; id < std::size(rows); ++id) {
    const ValueRow& row = rows[id];
    backend->ClearSql();
    backend->AddSql("INSERT INTO VALS (ID, S, L, D, T, U)");
    backend->AddSql(" VALUES (:ID, :S, :L, :D, :T, :U)");
    if (id % 2 == 0) {
      // Names match without regard to case.
      backend->SetLong(static_cast<std::int32_t>(id), std::string("id"));
      backend->SetString(row.text, std::string("S"));
      backend->SetLong(row.number, std::string("l"));
      backend->SetDouble(row.real, std::string("D"));
      backend->SetFileTime(row.time, std::string("T"));
      backend->SetUnsigned(row.unsignedNumber, std::string("U"));
    } else {
      backend->SetLong(static_cast<std::int32_t>(id), 0);
      backend->SetString(row.text, 1);
      backend->SetLong(row.number, 2);
      backend->SetDouble(row.real, 3);
      backend->SetFileTime(row.time, 4);
      backend->SetUnsigned(row.unsignedNumber, 5);
    }
    backend->Execute();
  }
  backend->Commit();
  EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM VALS WHERE T = TIMESTAMP '2024-03-31 02:30:00.1230' AND "
                               "S = 'O''Brien \"quoted\"' AND U = 4000000000"),
            1);

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT ID, S, L, D, T, U FROM VALS ORDER BY ID");
  for (std::size_t id = 0; id < std::size(rows); ++id, backend->Next()) {
    SCOPED_TRACE(id);
    ASSERT_FALSE(backend->IsEof());
    const ValueRow& row = rows[id];
    std::int32_t readId = -1;
    std::string text;
    std::int32_t number = 0;
    double real = 0;
    FILETIME time{};
    std::uint32_t unsignedNumber = 0;
    if (id % 2 == 0) {
      backend->GetLong(readId, std::string("ID"));
      backend->GetString(text, std::string("s"));
      backend->GetLong(number, std::string("L"));
      backend->GetDouble(real, std::string("d"));
      backend->GetFileTime(time, std::string("T"));
      backend->GetUnsigned(unsignedNumber, std::string("U"));
    } else {
      backend->GetLong(readId, 0);
      backend->GetString(text, 1);
      backend->GetLong(number, 2);
      backend->GetDouble(real, 3);
      backend->GetFileTime(time, 4);
      backend->GetUnsigned(unsignedNumber, 5);
    }
    EXPECT_EQ(readId, static_cast<std::int32_t>(id));
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(number, row.number);
    EXPECT_EQ(real, row.real);
    EXPECT_EQ(platform::ToTicks(time), platform::ToTicks(row.time));
    EXPECT_EQ(unsignedNumber, row.unsignedNumber);
  }
  EXPECT_TRUE(backend->IsEof());
  backend->Commit();
}

// NULL reads as the type's zero in every getter: "", 0, 0.0 and the zero
// FILETIME (which no stored time can be: the server's first day is 0001-01-01).
TEST_P(DatabaseConformance, NullReadsAsTheZeroOfEveryType)
{
  auto backend = Connected();
  Run(*backend,
      "CREATE TABLE N (ID INTEGER, S VARCHAR(10), L INTEGER, D DOUBLE PRECISION, T TIMESTAMP,"
      " U BIGINT)");
  Run(*backend, "INSERT INTO N (ID) VALUES (1)");
  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT S, L, D, T, U FROM N");
  ASSERT_FALSE(backend->IsEof());
  std::string text = "x";
  std::int32_t number = -1;
  double real = -1;
  FILETIME time = At(2000, 1, 1);
  std::uint32_t unsignedNumber = 9;
  backend->GetString(text, 0);
  backend->GetLong(number, std::string("L"));
  backend->GetDouble(real, 2);
  backend->GetFileTime(time, std::string("T"));
  backend->GetUnsigned(unsignedNumber, 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(number, 0);
  EXPECT_EQ(real, 0.0);
  EXPECT_EQ(platform::ToTicks(time), 0u);
  EXPECT_EQ(unsignedNumber, 0u);
  // Every column, read as every type.
  for (std::int32_t column = 0; column < 5; ++column) {
    SCOPED_TRACE(column);
    backend->GetString(text, column);
    backend->GetLong(number, column);
    backend->GetDouble(real, column);
    backend->GetUnsigned(unsignedNumber, column);
    EXPECT_EQ(text, "");
    EXPECT_EQ(number, 0);
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(unsignedNumber, 0u);
  }
  backend->Commit();
}

TEST_P(DatabaseConformance, NumbersReadAcrossColumnTypes)
{
  auto backend = Connected();
  backend->BeginTransaction();
  OpenFirst(*backend,
            "SELECT CAST(-7 AS SMALLINT), CAST(5000000 AS BIGINT), CAST(12.345 AS NUMERIC(9,2)), 42,"
            " CAST(3 AS DOUBLE PRECISION) FROM RDB$DATABASE");
  ASSERT_FALSE(backend->IsEof());
  std::int32_t number = 0;
  double real = 0;
  std::string text;
  backend->GetLong(number, 0);
  EXPECT_EQ(number, -7);
  backend->GetLong(number, 1);
  EXPECT_EQ(number, 5000000);
  backend->GetDouble(real, 2);
  EXPECT_DOUBLE_EQ(real, 12.35);  // rounded to the column's scale by the server
  backend->GetDouble(real, 3);
  EXPECT_EQ(real, 42.0);
  backend->GetString(text, 3);
  EXPECT_EQ(text, "42");
  backend->GetLong(number, 4);
  EXPECT_EQ(number, 3);
  backend->Commit();
}

// ---- fields and parameters: positions, names and their failures -------------

TEST_P(DatabaseConformance, FieldsAreFoundByPositionOrNameAndOthersFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  std::int32_t value = 0;
  EXPECT_KC_THROW(backend->GetLong(value, 0), KcDatabaseException, context.noRowError) << "no result yet";

  backend->BeginTransaction();
  OpenFirst(*backend, "SELECT 1 AS A, 2 AS B FROM RDB$DATABASE");
  struct Case {
    std::int32_t position;  // read by, or for a name found: where it is
    const char* name;
    bool found;
    std::int32_t value;
  };
  const Case cases[] = {
      {0, nullptr, true, 1},   {1, nullptr, true, 2},  {1, "b", true, 2},
      {0, "A", true, 1},       {2, nullptr, false, 0},  // the column count
      {-1, nullptr, false, 0}, {0, "C", false, 0},     {0, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? std::string(c.name) : std::to_string(c.position));
    value = 0;
    const auto read = [&] {
      if (c.name != nullptr)
        backend->GetLong(value, std::string(c.name));
      else
        backend->GetLong(value, c.position);
    };
    if (c.found)
      EXPECT_NO_THROW(read());
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>(read, context.unknownFieldError));
    EXPECT_EQ(value, c.value);
    if (c.name == nullptr)
      continue;
    // A name's position reads what the name reads.
    if (c.found)
      EXPECT_EQ(backend->ColumnPosition(c.name), c.position);
    else
      EXPECT_TRUE(kc_test::ThrowsKc<KcDatabaseException>([&] { backend->ColumnPosition(c.name); },
                                                         context.unknownFieldError));
  }
  // Each statement's columns are found afresh.
  OpenFirst(*backend, "SELECT 3 AS B, 4 AS D FROM RDB$DATABASE");
  backend->GetLong(value, std::string("B"));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(backend->ColumnPosition("D"), 1);
  EXPECT_KC_THROW(backend->GetLong(value, std::string("A")), KcDatabaseException, context.unknownFieldError);
  backend->Commit();
}

TEST_P(DatabaseConformance, ValuesThatDoNotFitTheTypeAskedForFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  backend->BeginTransaction();
  OpenFirst(*backend,
            "SELECT CAST(5000000000 AS BIGINT), -1, 'abc', CAST(-5000000000 AS BIGINT) FROM RDB$DATABASE");
  std::int32_t number = 0;
  std::uint32_t unsignedNumber = 0;
  double real = 0;
  EXPECT_KC_THROW(backend->GetLong(number, 0), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetLong(number, 3), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetUnsigned(unsignedNumber, 1), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetUnsigned(unsignedNumber, 3), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetDouble(real, 2), KcDatabaseException, context.fieldConversionError);
  EXPECT_KC_THROW(backend->GetLong(number, 2), KcDatabaseException, context.fieldConversionError);
  // The row is still there to be read.
  backend->GetLong(number, 1);
  EXPECT_EQ(number, -1);
  backend->Commit();
}

TEST_P(DatabaseConformance, ParametersTheStatementLacksFail)
{
  const BackendContext& context = Context();
  auto backend = Connected();
  Run(*backend, "CREATE TABLE P (N INTEGER)");
  backend->BeginTransaction();
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (:N)");
  EXPECT_KC_THROW(backend->SetLong(1, std::string("M")), KcDatabaseException, context.unknownParameterError);
  EXPECT_KC_THROW(backend->SetLong(1, 1), KcDatabaseException, context.unknownParameterError);
  EXPECT_KC_THROW(backend->SetLong(1, -1), KcDatabaseException, context.unknownParameterError);
  // The statement is still usable with the right binding.
  backend->ClearSql();
  backend->AddSql("INSERT INTO P (N) VALUES (:N)");
  backend->SetLong(5, std::string("n"));
  backend->Execute();
  backend->Commit();
  EXPECT_EQ(database.QueryLong("SELECT SUM(N) FROM P"), 5);
}

}  // namespace
