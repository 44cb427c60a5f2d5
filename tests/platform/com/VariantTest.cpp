#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

VARIANT Make(VARTYPE type, std::function<void(VARIANT&)> fill = {})
{
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  if (fill)
    fill(value);
  return value;
}

VARIANT Text(const char* text)
{
  return Make(VT_BSTR, [text](VARIANT& v) { v.bstrVal = platform::com::AllocBstr(text); });
}

// The value as "type:value", to compare whole results in one string.
std::string Render(const VARIANT& v)
{
  char text[96];
  switch (v.vt) {
    case VT_EMPTY:
      return "EMPTY";
    case VT_NULL:
      return "NULL";
    case VT_I2:
      std::snprintf(text, sizeof text, "I2:%d", v.iVal);
      break;
    case VT_I4:
      std::snprintf(text, sizeof text, "I4:%d", v.lVal);
      break;
    case VT_I8:
      std::snprintf(text, sizeof text, "I8:%lld", static_cast<long long>(v.llVal));
      break;
    case VT_UI2:
      std::snprintf(text, sizeof text, "UI2:%u", v.uiVal);
      break;
    case VT_UI4:
      std::snprintf(text, sizeof text, "UI4:%u", v.ulVal);
      break;
    case VT_R8:
      std::snprintf(text, sizeof text, "R8:%.17g", v.dblVal);
      break;
    case VT_DATE:
      std::snprintf(text, sizeof text, "DATE:%.17g", v.date);
      break;
    case VT_BOOL:
      std::snprintf(text, sizeof text, "BOOL:%d", v.boolVal);
      break;
    case VT_BSTR:
      return "BSTR:" + platform::com::BstrToUtf8(v.bstrVal);
    default:
      std::snprintf(text, sizeof text, "vt%u", v.vt);
      break;
  }
  return text;
}

struct ConversionCase {
  const char* name;
  std::function<VARIANT()> source;
  VARTYPE target;
  USHORT flags;
  HRESULT result;
  const char* expected;  // rendered result on success
};

TEST(Variant, ChangeTypeConvertsOrRefuses)
{
  auto i4 = [](LONG x) { return [x] { return Make(VT_I4, [x](VARIANT& v) { v.lVal = x; }); }; };
  auto r8 = [](double x) { return [x] { return Make(VT_R8, [x](VARIANT& v) { v.dblVal = x; }); }; };
  auto date = [](double x) { return [x] { return Make(VT_DATE, [x](VARIANT& v) { v.date = x; }); }; };
  auto text = [](const char* x) { return [x] { return Text(x); }; };
  auto boolean = [](bool x) {
    return [x] { return Make(VT_BOOL, [x](VARIANT& v) { v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; }); };
  };
  auto i8 = [](LONGLONG x) { return [x] { return Make(VT_I8, [x](VARIANT& v) { v.llVal = x; }); }; };
  auto ui4 = [](ULONG x) { return [x] { return Make(VT_UI4, [x](VARIANT& v) { v.ulVal = x; }); }; };
  auto null = [] { return Make(VT_NULL); };
  auto empty = [] { return Make(VT_EMPTY); };

  const ConversionCase cases[] = {
      {"I4 to I2 in range", i4(-32768), VT_I2, 0, S_OK, "I2:-32768"},
      {"I4 to I2 overflow", i4(32768), VT_I2, 0, DISP_E_OVERFLOW, ""},
      {"I4 negative to UI2", i4(-1), VT_UI2, 0, DISP_E_OVERFLOW, ""},
      {"I4 to UI2 top", i4(65535), VT_UI2, 0, S_OK, "UI2:65535"},
      {"I4 70000 to UI2", i4(70000), VT_UI2, 0, DISP_E_OVERFLOW, ""},
      {"I8 beyond I4", i8(1LL << 31), VT_I4, 0, DISP_E_OVERFLOW, ""},
      {"UI4 top to I4", ui4(0xFFFFFFFFu), VT_I4, 0, DISP_E_OVERFLOW, ""},
      {"UI4 top to I8", ui4(0xFFFFFFFFu), VT_I8, 0, S_OK, "I8:4294967295"},
      {"R8 rounds half to even (down)", r8(2.5), VT_I4, 0, S_OK, "I4:2"},
      {"R8 rounds half to even (up)", r8(3.5), VT_I4, 0, S_OK, "I4:4"},
      {"R8 negative half", r8(-2.5), VT_I4, 0, S_OK, "I4:-2"},
      {"R8 beyond I8", r8(1e19), VT_I8, 0, DISP_E_OVERFLOW, ""},
      {"R8 to BSTR", r8(0.1), VT_BSTR, 0, S_OK, "BSTR:0.1"},
      {"I8 to BSTR", i8(-9223372036854775807LL - 1), VT_BSTR, 0, S_OK, "BSTR:-9223372036854775808"},
      {"BSTR integer to I4", text(" 42 "), VT_I4, 0, S_OK, "I4:42"},
      {"BSTR decimal to I4 rounds", text("1.5"), VT_I4, 0, S_OK, "I4:2"},
      {"BSTR to R8", text("-1.25e2"), VT_R8, 0, S_OK, "R8:-125"},
      {"BSTR not a number", text("12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"BSTR empty to I4", text(""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"BSTR too big for I2", text("40000"), VT_I2, 0, DISP_E_OVERFLOW, ""},
      {"BSTR hex is not a number", text("0x10"), VT_R8, 0, DISP_E_TYPEMISMATCH, ""},
      {"BSTR date to DATE", text("2023-12-24 18:00:00"), VT_DATE, 0, S_OK, "DATE:45284.75"},
      {"BSTR dotted date to DATE", text("24.12.2023"), VT_DATE, 0, S_OK, "DATE:45284"},
      {"BSTR impossible date", text("2023-02-30"), VT_DATE, 0, DISP_E_TYPEMISMATCH, ""},
      {"DATE to BSTR with time", date(45284.75), VT_BSTR, 0, S_OK, "BSTR:2023-12-24 18:00:00"},
      {"DATE to BSTR midnight", date(2.0), VT_BSTR, 0, S_OK, "BSTR:1900-01-01"},
      {"DATE to R8", date(1.5), VT_R8, 0, S_OK, "R8:1.5"},
      {"R8 out of the date range", r8(3e6), VT_DATE, 0, DISP_E_OVERFLOW, ""},
      {"I4 to DATE", i4(1), VT_DATE, 0, S_OK, "DATE:1"},
      {"BOOL to I4", boolean(true), VT_I4, 0, S_OK, "I4:-1"},
      {"BOOL to UI2 sets all bits", boolean(true), VT_UI2, 0, S_OK, "UI2:65535"},
      {"BOOL to BSTR numeric", boolean(true), VT_BSTR, 0, S_OK, "BSTR:-1"},
      {"BOOL to BSTR alpha", boolean(false), VT_BSTR, VARIANT_ALPHABOOL, S_OK, "BSTR:False"},
      {"BSTR true to BOOL", text("TRUE"), VT_BOOL, 0, S_OK, "BOOL:-1"},
      {"BSTR zero to BOOL", text("0"), VT_BOOL, 0, S_OK, "BOOL:0"},
      {"BSTR word to BOOL", text("yes"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
      {"I4 to BOOL", i4(7), VT_BOOL, 0, S_OK, "BOOL:-1"},
      {"EMPTY to I4", empty, VT_I4, 0, S_OK, "I4:0"},
      {"EMPTY to BSTR", empty, VT_BSTR, 0, S_OK, "BSTR:"},
      {"EMPTY to NULL", empty, VT_NULL, 0, S_OK, "NULL"},
      {"NULL to I4", null, VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
      {"NULL to BSTR", null, VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
      {"NULL to EMPTY", null, VT_EMPTY, 0, S_OK, "EMPTY"},
      {"I4 to NULL", i4(1), VT_NULL, 0, DISP_E_TYPEMISMATCH, ""},
      {"I4 to unknown type", i4(1), VT_UNKNOWN, 0, DISP_E_BADVARTYPE, ""},
      {"same type copies", text("same"), VT_BSTR, 0, S_OK, "BSTR:same"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT source = c.source();
    VARIANT result = Make(VT_I2, [](VARIANT& v) { v.iVal = 99; });
    EXPECT_EQ(VariantChangeType(&result, &source, c.flags, c.target), c.result);
    if (SUCCEEDED(c.result))
      EXPECT_EQ(Render(result), c.expected);
    else
      EXPECT_EQ(Render(result), "I2:99") << "destination unchanged on failure";
    VariantClear(&result);
    VariantClear(&source);
  }
}

TEST(Variant, ChangeTypeInPlaceAndCopyOwnTheirText)
{
  VARIANT value = Text("123");
  ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I4), S_OK);
  EXPECT_EQ(Render(value), "I4:123");

  VARIANT original = Text("copied");
  VARIANT copy = Make(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&copy, &original), S_OK);
  EXPECT_NE(copy.bstrVal, original.bstrVal);
  VariantClear(&original);
  EXPECT_EQ(Render(copy), "BSTR:copied");
  VariantClear(&copy);
  EXPECT_EQ(copy.vt, VT_EMPTY);

  VARIANT bad = Make(0x7777);
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

struct CountedUnknown : IUnknown {
  int references = 1;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return static_cast<ULONG>(++references); }
  ULONG Release() override { return static_cast<ULONG>(--references); }
};

TEST(Variant, InterfacesAreReferencedByCopyAndReleasedByClear)
{
  CountedUnknown object;
  VARIANT value = Make(VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = &object; });
  VARIANT copy = Make(VT_EMPTY);
  ASSERT_EQ(VariantCopy(&copy, &value), S_OK);
  EXPECT_EQ(object.references, 2);
  VariantClear(&copy);
  VariantClear(&value);
  EXPECT_EQ(object.references, 0);
}

TEST(Variant, OleDatesRoundToWholeSeconds)
{
  SYSTEMTIME fields;
  // 2023-12-24 12:00:00.600 rounds up to the next second.
  ASSERT_EQ(VariantTimeToSystemTime(45284.5 + 0.6 / 86400.0, &fields), 1);
  EXPECT_EQ(fields.wYear, 2023);
  EXPECT_EQ(fields.wHour, 12);
  EXPECT_EQ(fields.wSecond, 1);
  EXPECT_EQ(fields.wMilliseconds, 0);

  // Half a second before midnight carries into the next day.
  ASSERT_EQ(VariantTimeToSystemTime(45284.0 - 0.4 / 86400.0 + 1.0, &fields), 1);
  EXPECT_EQ(fields.wDay, 25);
  EXPECT_EQ(fields.wHour, 0);

  // Before 1899-12-30 the time counts away from zero: -1.25 is 12-29 06:00.
  ASSERT_EQ(VariantTimeToSystemTime(-1.25, &fields), 1);
  EXPECT_EQ(fields.wYear, 1899);
  EXPECT_EQ(fields.wDay, 29);
  EXPECT_EQ(fields.wHour, 6);

  EXPECT_EQ(VariantTimeToSystemTime(3e6, &fields), 0);

  SYSTEMTIME input{};
  input.wYear = 2000;
  input.wMonth = 1;
  input.wDay = 1;
  input.wHour = 12;
  input.wMilliseconds = 999;
  double date = 0;
  ASSERT_EQ(SystemTimeToVariantTime(&input, &date), 1);
  EXPECT_DOUBLE_EQ(date, 36526.5) << "milliseconds are ignored";
  input.wMonth = 13;
  EXPECT_EQ(SystemTimeToVariantTime(&input, &date), 0);
}

}  // namespace
