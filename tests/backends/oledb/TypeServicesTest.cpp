// The client library's type services: how a DBVARIANT goes into the
// transfer buffer of each OLE DB type the library binds, and comes back out,
// with the conversions' failures.
#include "backends/oledb/OleDbClientBase.h"
#include "platform/oledb/OleDbErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

using oledb_lib::DBVARIANT;
using oledb_lib::oledb_lib_utils::t_db_type_traits;

const oledb_lib::oledb_lib_utils::t_oledb_type_service& ServiceOf(DBTYPE type)
{
  const auto* service = t_db_type_traits::Service(type);
  EXPECT_NE(service, nullptr) << type;
  static const auto* none = t_db_type_traits::Service(DBTYPE_I4);
  return service != nullptr ? *service : *none;
}

DBVARIANT Of(const std::function<void(DBVARIANT&)>& assign)
{
  DBVARIANT value;
  assign(value);
  return value;
}

template <typename T>
T Stored(const unsigned char* buffer)
{
  T value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

TEST(TypeServices, FixedTypesStoreConvertedValuesOrRefuse)
{
  struct Case {
    const char* name;
    DBTYPE type;
    DBVARIANT value;
    HRESULT status;
    // The buffer read back as the type, compared as text.
    std::string stored;
  };
  const Case cases[] = {
      {"int to I2", DBTYPE_I2, Of([](DBVARIANT& v) { v = std::int32_t{-7}; }), S_OK, "-7"},
      {"too big for I2", DBTYPE_I2, Of([](DBVARIANT& v) { v = std::int32_t{70000}; }), DISP_E_OVERFLOW, ""},
      {"text to I2", DBTYPE_I2, Of([](DBVARIANT& v) { v = "12"; }), S_OK, "12"},
      {"no number", DBTYPE_I4, Of([](DBVARIANT& v) { v = "twelve"; }), DISP_E_TYPEMISMATCH, ""},
      {"half to even", DBTYPE_I4, Of([](DBVARIANT& v) { v = 2.5; }), S_OK, "2"},
      {"half to even, up", DBTYPE_I4, Of([](DBVARIANT& v) { v = 3.5; }), S_OK, "4"},
      {"unsigned too big for I4", DBTYPE_I4, Of([](DBVARIANT& v) { v = std::uint32_t{4000000000u}; }),
       DISP_E_OVERFLOW, ""},
      {"unsigned to I8", DBTYPE_I8, Of([](DBVARIANT& v) { v = std::uint32_t{4000000000u}; }), S_OK,
       "4000000000"},
      {"NULL is no number", DBTYPE_I4, Of([](DBVARIANT& v) { v.SetNull(); }), DISP_E_TYPEMISMATCH, ""},
      {"double to R4", DBTYPE_R4, Of([](DBVARIANT& v) { v = 0.5; }), S_OK, "0.5"},
      {"text to R8", DBTYPE_R8, Of([](DBVARIANT& v) { v = "-2.25"; }), S_OK, "-2.25"},
      {"one is true", DBTYPE_BOOL, Of([](DBVARIANT& v) { v = std::int32_t{1}; }), S_OK, "-1"},
      {"zero is false", DBTYPE_BOOL, Of([](DBVARIANT& v) { v = std::int32_t{0}; }), S_OK, "0"},
      {"date to stamp", DBTYPE_DBTIMESTAMP, Of([](DBVARIANT& v) { v.SetDate(45351.5); }), S_OK,
       "2024-2-29 12:0:0.0"},
      {"text to stamp", DBTYPE_DBTIMESTAMP, Of([](DBVARIANT& v) { v = "2024-02-29 13:45:30"; }), S_OK,
       "2024-2-29 13:45:30.0"},
      {"no date", DBTYPE_DBTIMESTAMP, Of([](DBVARIANT& v) { v = "soon"; }), DISP_E_TYPEMISMATCH, ""},
      {"NULL is no date", DBTYPE_DBTIMESTAMP, Of([](DBVARIANT& v) { v.SetNull(); }), DB_E_CANTCONVERTVALUE,
       ""},
      {"beyond year 9999", DBTYPE_DBTIMESTAMP, Of([](DBVARIANT& v) { v.SetDate(3000000.0); }),
       DISP_E_OVERFLOW, ""},
      {"date part", DBTYPE_DBDATE, Of([](DBVARIANT& v) { v.SetDate(45351.75); }), S_OK, "2024-2-29"},
      {"time part", DBTYPE_DBTIME, Of([](DBVARIANT& v) { v.SetDate(45351.75); }), S_OK, "18:0:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& service = ServiceOf(c.type);
    EXPECT_FALSE(service.IsVariable());
    unsigned char buffer[32] = {};
    ASSERT_LE(service.BufferSize({}), sizeof buffer);
    EXPECT_EQ(service.Store(c.value, buffer), c.status);
    if (c.status != S_OK)
      continue;
    std::string stored;
    switch (c.type) {
      case DBTYPE_I2:
        stored = std::to_string(Stored<std::int16_t>(buffer));
        break;
      case DBTYPE_I4:
        stored = std::to_string(Stored<std::int32_t>(buffer));
        break;
      case DBTYPE_I8:
        stored = std::to_string(Stored<std::int64_t>(buffer));
        break;
      case DBTYPE_R4:
        stored = DBVARIANT::DoubleText(Stored<float>(buffer));
        break;
      case DBTYPE_R8:
        stored = DBVARIANT::DoubleText(Stored<double>(buffer));
        break;
      case DBTYPE_BOOL:
        stored = std::to_string(Stored<VARIANT_BOOL>(buffer));
        break;
      case DBTYPE_DBTIMESTAMP: {
        const auto s = Stored<DBTIMESTAMP>(buffer);
        stored = std::to_string(s.year) + "-" + std::to_string(s.month) + "-" + std::to_string(s.day) + " " +
                 std::to_string(s.hour) + ":" + std::to_string(s.minute) + ":" + std::to_string(s.second) +
                 "." + std::to_string(s.fraction);
        break;
      }
      case DBTYPE_DBDATE: {
        const auto d = Stored<DBDATE>(buffer);
        stored = std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
        break;
      }
      default: {
        const auto t = Stored<DBTIME>(buffer);
        stored = std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
        break;
      }
    }
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(TypeServices, BuffersLoadIntoVariantsTheBackendReads)
{
  const DBTIMESTAMP stamp{2024, 2, 29, 13, 45, 30, 250000000};
  const DBDATE date{2024, 2, 29};
  const DBTIME time{18, 0, 0};
  const std::int32_t number = -42;
  const VARIANT_BOOL truth = 1;  // any non-zero value is true
  struct Case {
    const char* name;
    DBTYPE type;
    const void* data;
    DBLENGTH length;
    std::string text;  // TVariant's text of the loaded value
  };
  const Case cases[] = {
      {"I4", DBTYPE_I4, &number, 4, "-42"},
      {"BOOL", DBTYPE_BOOL, &truth, 2, "true"},
      {"DBTIMESTAMP", DBTYPE_DBTIMESTAMP, &stamp, sizeof stamp, "29.02.2024 13:45:30"},
      {"DBDATE", DBTYPE_DBDATE, &date, sizeof date, "29.02.2024"},
      {"DBTIME", DBTYPE_DBTIME, &time, sizeof time, "30.12.1899 18:00:00"},
      {"STR", DBTYPE_STR, "Grüße and more", 7, "Grüße"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBVARIANT value;
    EXPECT_EQ(ServiceOf(c.type).Load(static_cast<const unsigned char*>(c.data), c.length, value), S_OK);
    std::string text;
    EXPECT_EQ(value.ToText(text), S_OK);
    EXPECT_EQ(text, c.text);
  }
  // The loaded date keeps its milliseconds.
  DBVARIANT loaded;
  ServiceOf(DBTYPE_DBTIMESTAMP).Load(reinterpret_cast<const unsigned char*>(&stamp), sizeof stamp, loaded);
  DATE oleDate = 0;
  EXPECT_EQ(loaded.ToDate(oleDate), S_OK);
  EXPECT_NEAR(oleDate, 45351.0 + (13 * 3600 + 45 * 60 + 30.25) / 86400.0, 1e-9);
}

TEST(TypeServices, VariableTypesGiveTheirBytes)
{
  struct Case {
    const char* name;
    DBTYPE type;
    DBVARIANT value;
    HRESULT status;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", DBTYPE_STR, Of([](DBVARIANT& v) { v = "Grüße"; }), S_OK, "Grüße"},
      {"integer as text", DBTYPE_STR, Of([](DBVARIANT& v) { v = std::int32_t{42}; }), S_OK, "42"},
      {"double as text", DBTYPE_STR, Of([](DBVARIANT& v) { v = 0.1; }), S_OK, "0.1"},
      {"date as text", DBTYPE_STR, Of([](DBVARIANT& v) { v.SetDate(45351.5); }), S_OK, "29.02.2024 12:00:00"},
      {"NULL as text", DBTYPE_STR, Of([](DBVARIANT& v) { v.SetNull(); }), S_OK, ""},
      // Bytes travel in a BSTR as they are: what Load took, StoreBytes gives.
      {"bytes", DBTYPE_BYTES, Of([](DBVARIANT& v) {
         ServiceOf(DBTYPE_BYTES).Load(reinterpret_cast<const unsigned char*>("a\x01z"), 3, v);
       }),
       S_OK, "a\x01z"},
      {"no bytes", DBTYPE_BYTES, Of([](DBVARIANT&) {}), S_OK, ""},
      {"a number is no bytes", DBTYPE_BYTES, Of([](DBVARIANT& v) { v = std::int32_t{1}; }),
       DB_E_UNSUPPORTEDCONVERSION, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& service = ServiceOf(c.type);
    EXPECT_TRUE(service.IsVariable());
    std::string bytes = "left over";
    EXPECT_EQ(service.StoreBytes(c.value, bytes), c.status);
    if (c.status == S_OK) {
      EXPECT_EQ(bytes, c.bytes);
    }
    // Variable types have no fixed-size form, and fixed types no bytes.
    unsigned char buffer[16];
    EXPECT_EQ(service.Store(c.value, buffer), DB_E_UNSUPPORTEDCONVERSION);
  }
  std::string bytes;
  EXPECT_EQ(ServiceOf(DBTYPE_I4).StoreBytes(Of([](DBVARIANT& v) { v = std::int32_t{1}; }), bytes),
            DB_E_UNSUPPORTEDCONVERSION);
  // A column's text buffer keeps room for the terminator.
  oledb_lib::t_db_field_info info;
  info.size = 10;
  EXPECT_EQ(ServiceOf(DBTYPE_STR).BufferSize(info), 11u);
  EXPECT_EQ(ServiceOf(DBTYPE_BYTES).BufferSize(info), 10u);
  // Types the library does not transfer have no service.
  for (const DBTYPE type : {DBTYPE_GUID, DBTYPE_WSTR, DBTYPE_VARIANT, DBTYPE_UI4})
    EXPECT_EQ(t_db_type_traits::Service(type), nullptr) << type;
}

}  // namespace
