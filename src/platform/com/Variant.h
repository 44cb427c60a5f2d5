// VARIANT, the tagged value of OLE Automation, with its initialise, clear,
// copy and type-change operations and the OLE date conversions. A VARIANT
// owns what it holds (a BSTR is freed, an interface released by
// VariantClear). Conversions use the C locale; texts of dates are ISO
// "YYYY-MM-DD" with " HH:MM:SS" when the time is not midnight. Any thread.
#pragma once

#include "platform/FileTimeApi.h"
#include "platform/com/Bstr.h"
#include "platform/com/Hresult.h"
#include "platform/com/Unknown.h"

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// A boolean becomes "True"/"False" instead of "-1"/"0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    char cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } record;
  };
};

using VARIANTARG = VARIANT;

void VariantInit(VARIANT* value);
// Frees what the value holds and leaves it VT_EMPTY; DISP_E_BADVARTYPE for a
// type this layer does not know (the value is left as it was).
HRESULT VariantClear(VARIANT* value);
// Clears destination, then copies source deeply (BSTR duplicated, interface AddRef).
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// Converts source to type into destination (which may be source itself).
// Supported among EMPTY, NULL, I1, I2, I4, I8, UI1, UI2, UI4, UI8, INT, UINT,
// R4, R8, DATE, BSTR and BOOL. A value out of the target's range gives
// DISP_E_OVERFLOW, a conversion that cannot be made (NULL to a number, a text
// that is not a number) DISP_E_TYPEMISMATCH, another type DISP_E_BADVARTYPE;
// on failure destination is unchanged. Doubles become integers rounded half
// to even.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);

// Calendar fields of an OLE date, rounded to the whole second (milliseconds
// are always 0). 1 on success, 0 outside years 100 to 9999.
INT VariantTimeToSystemTime(DOUBLE date, SYSTEMTIME* fields);
// OLE date of calendar fields; wMilliseconds is ignored. 1 on success, 0 on
// fields out of range.
INT SystemTimeToVariantTime(const SYSTEMTIME* fields, DOUBLE* date);

namespace platform::com {

// An owning VARIANT for C++ callers: cleared on destruction.
class Variant {
public:
  Variant() { VariantInit(&value_); }
  Variant(const Variant& other) : Variant() { VariantCopy(&value_, &other.value_); }
  Variant& operator=(const Variant& other)
  {
    if (this != &other)
      VariantCopy(&value_, &other.value_);
    return *this;
  }
  ~Variant() { VariantClear(&value_); }

  VARIANT* Ptr() { return &value_; }
  const VARIANT* Ptr() const { return &value_; }
  VARIANT& Get() { return value_; }
  const VARIANT& Get() const { return value_; }

private:
  VARIANT value_;
};

}  // namespace platform::com
