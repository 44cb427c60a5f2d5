#include "backends/oledb/OleAuto.h"

#include <cmath>
#include <cstdio>

namespace ole_lib {

TVariant& TVariant::operator=(double value)
{
  VariantClear(&value_);
  value_.vt = VT_R8;
  value_.dblVal = value;
  return *this;
}

TVariant& TVariant::operator=(std::int32_t value)
{
  VariantClear(&value_);
  value_.vt = VT_I4;
  value_.lVal = value;
  return *this;
}

TVariant& TVariant::operator=(std::uint32_t value)
{
  VariantClear(&value_);
  value_.vt = VT_UI4;
  value_.ulVal = value;
  return *this;
}

TVariant& TVariant::operator=(std::string_view utf8)
{
  VariantClear(&value_);
  value_.vt = VT_BSTR;
  value_.bstrVal = platform::com::AllocBstr(utf8);
  return *this;
}

void TVariant::SetDate(DATE date)
{
  VariantClear(&value_);
  value_.vt = VT_DATE;
  value_.date = date;
}

void TVariant::SetNull()
{
  VariantClear(&value_);
  value_.vt = VT_NULL;
}

HRESULT TVariant::ChangeTo(VARTYPE type, VARIANT& result) const
{
  VariantInit(&result);
  if (!HasValue())
    return S_FALSE;
  return VariantChangeType(&result, &value_, 0, type);
}

HRESULT TVariant::ToDouble(double& result) const
{
  result = 0;
  if (value_.vt == VT_R8) {
    result = value_.dblVal;
    return S_OK;
  }
  VARIANT converted;
  const HRESULT status = ChangeTo(VT_R8, converted);
  if (status == S_OK)
    result = converted.dblVal;
  return status;
}

HRESULT TVariant::ToLong(std::int32_t& result) const
{
  result = 0;
  if (value_.vt == VT_I4) {
    result = value_.lVal;
    return S_OK;
  }
  VARIANT converted;
  const HRESULT status = ChangeTo(VT_I4, converted);
  if (status == S_OK)
    result = converted.lVal;
  return status;
}

HRESULT TVariant::ToUShort(std::uint16_t& result) const
{
  result = 0;
  VARIANT converted;
  const HRESULT status = ChangeTo(VT_UI2, converted);
  if (status == S_OK)
    result = converted.uiVal;
  return status;
}

HRESULT TVariant::ToULong(std::uint32_t& result) const
{
  result = 0;
  VARIANT converted;
  const HRESULT status = ChangeTo(VT_UI4, converted);
  if (status == S_OK)
    result = converted.ulVal;
  return status;
}

HRESULT TVariant::ToDate(DATE& result) const
{
  result = 0;
  if (value_.vt == VT_DATE) {
    result = value_.date;
    return S_OK;
  }
  VARIANT converted;
  const HRESULT status = ChangeTo(VT_DATE, converted);
  if (status == S_OK)
    result = converted.date;
  return status;
}

std::string TVariant::DateText(DATE date)
{
  SYSTEMTIME fields;
  if (!VariantTimeToSystemTime(date, &fields))
    return DoubleText(date);
  char text[64];
  if (fields.wHour == 0 && fields.wMinute == 0 && fields.wSecond == 0)
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", fields.wDay, fields.wMonth, fields.wYear);
  else
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", fields.wDay, fields.wMonth,
                  fields.wYear, fields.wHour, fields.wMinute, fields.wSecond);
  return text;
}

std::string TVariant::DoubleText(double value)
{
  char text[40];
  std::snprintf(text, sizeof text, "%.16lg", value);
  return text;
}

HRESULT TVariant::ToText(std::string& result) const
{
  result.clear();
  switch (value_.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return S_FALSE;
    case VT_BSTR:
      result = platform::com::BstrToUtf8(value_.bstrVal);
      return S_OK;
    case VT_DATE:
      result = DateText(value_.date);
      return S_OK;
    case VT_R8:
      result = DoubleText(value_.dblVal);
      return S_OK;
    case VT_BOOL:
      result = value_.boolVal != VARIANT_FALSE ? "true" : "false";
      return S_OK;
    default: {
      VARIANT converted;
      const HRESULT status = ChangeTo(VT_BSTR, converted);
      if (status == S_OK) {
        result = platform::com::BstrToUtf8(converted.bstrVal);
        VariantClear(&converted);
      }
      return status;
    }
  }
}

}  // namespace ole_lib
