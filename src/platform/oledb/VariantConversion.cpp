#include "platform/oledb/VariantConversion.h"

#include "platform/com/Bstr.h"
#include "platform/oledb/DateConversion.h"

#include <limits>

namespace platform::oledb::provider {

namespace {

using Kind = FbValue::Kind;

}  // namespace

DBSTATUS ToVariant(const FbValue& value, VARIANT& variant)
{
  VariantInit(&variant);
  switch (value.kind) {
    case Kind::Integer:
      if (value.integer >= std::numeric_limits<std::int32_t>::min() &&
          value.integer <= std::numeric_limits<std::int32_t>::max()) {
        variant.vt = VT_I4;
        variant.lVal = static_cast<LONG>(value.integer);
      } else {
        variant.vt = VT_I8;
        variant.llVal = value.integer;
      }
      return DBSTATUS_S_OK;
    case Kind::Unsigned:
      variant.vt = VT_UI8;
      variant.ullVal = value.unsignedInteger;
      return DBSTATUS_S_OK;
    case Kind::Real:
      variant.vt = VT_R8;
      variant.dblVal = value.real;
      return DBSTATUS_S_OK;
    case Kind::Boolean:
      variant.vt = VT_BOOL;
      variant.boolVal = value.boolean ? VARIANT_TRUE : VARIANT_FALSE;
      return DBSTATUS_S_OK;
    case Kind::Timestamp:
      variant.vt = VT_DATE;
      variant.date = OleDateOf(value.stamp, value.hasDate);
      return DBSTATUS_S_OK;
    case Kind::Text:
    case Kind::Bytes:
      variant.vt = VT_BSTR;
      variant.bstrVal = platform::com::AllocBstr(value.text);
      return variant.bstrVal != nullptr || value.text.empty() ? DBSTATUS_S_OK : DBSTATUS_E_CANTCREATE;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

DBSTATUS FromVariant(const VARIANT& variant, FbValue& value)
{
  switch (variant.vt) {
    case VT_EMPTY:
    case VT_NULL:
      value.kind = Kind::Null;
      return DBSTATUS_S_OK;
    case VT_I1:
      value.kind = Kind::Integer;
      value.integer = static_cast<signed char>(variant.cVal);
      return DBSTATUS_S_OK;
    case VT_I2:
      value.kind = Kind::Integer;
      value.integer = variant.iVal;
      return DBSTATUS_S_OK;
    case VT_I4:
      value.kind = Kind::Integer;
      value.integer = variant.lVal;
      return DBSTATUS_S_OK;
    case VT_INT:
      value.kind = Kind::Integer;
      value.integer = variant.intVal;
      return DBSTATUS_S_OK;
    case VT_I8:
      value.kind = Kind::Integer;
      value.integer = variant.llVal;
      return DBSTATUS_S_OK;
    case VT_UI1:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.bVal;
      return DBSTATUS_S_OK;
    case VT_UI2:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.uiVal;
      return DBSTATUS_S_OK;
    case VT_UI4:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.ulVal;
      return DBSTATUS_S_OK;
    case VT_UINT:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.uintVal;
      return DBSTATUS_S_OK;
    case VT_UI8:
      value.kind = Kind::Unsigned;
      value.unsignedInteger = variant.ullVal;
      return DBSTATUS_S_OK;
    case VT_R4:
      value.kind = Kind::Real;
      value.real = variant.fltVal;
      return DBSTATUS_S_OK;
    case VT_R8:
      value.kind = Kind::Real;
      value.real = variant.dblVal;
      return DBSTATUS_S_OK;
    case VT_BOOL:
      value.kind = Kind::Boolean;
      value.boolean = variant.boolVal != VARIANT_FALSE;
      return DBSTATUS_S_OK;
    case VT_DATE:
      value.kind = Kind::Timestamp;
      return StampOfOleDate(variant.date, value.stamp) ? DBSTATUS_S_OK : DBSTATUS_E_CANTCONVERTVALUE;
    case VT_BSTR:
      value.kind = Kind::Text;
      value.storage = platform::com::BstrToUtf8(variant.bstrVal);
      value.text = value.storage;
      return DBSTATUS_S_OK;
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

}  // namespace platform::oledb::provider
