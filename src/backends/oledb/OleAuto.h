// TVariant: an owning VARIANT with the conversions the OLE DB client library
// offers (to double, 32-bit integer, 16- and 32-bit unsigned integer, text
// and OLE date-time; from the same) and the library's texts of values.
// A value type; one thread at a time.
#pragma once

#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ole_lib {

class TVariant {
public:
  TVariant() { VariantInit(&value_); }
  TVariant(const TVariant& other) : TVariant() { VariantCopy(&value_, &other.value_); }
  TVariant(TVariant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
  TVariant& operator=(const TVariant& other)
  {
    if (this != &other)
      VariantCopy(&value_, &other.value_);
    return *this;
  }
  TVariant& operator=(TVariant&& other) noexcept
  {
    if (this != &other) {
      VariantClear(&value_);
      value_ = other.value_;
      VariantInit(&other.value_);
    }
    return *this;
  }
  ~TVariant() { VariantClear(&value_); }

  TVariant& operator=(double value);
  TVariant& operator=(std::int32_t value);
  TVariant& operator=(std::uint32_t value);
  TVariant& operator=(std::string_view utf8);
  TVariant& operator=(const std::string& utf8) { return *this = std::string_view(utf8); }
  TVariant& operator=(const char* utf8) { return *this = std::string_view(utf8); }
  void SetDate(DATE date);
  void SetNull();
  void Clear() { VariantClear(&value_); }

  VARTYPE Type() const { return value_.vt; }
  bool IsNull() const { return value_.vt == VT_NULL; }
  bool IsEmpty() const { return value_.vt == VT_EMPTY; }
  // Neither empty nor NULL.
  bool HasValue() const { return !IsNull() && !IsEmpty(); }

  // Conversions through VariantChangeType. S_OK with the value; a NULL or
  // empty value gives S_FALSE and 0 (or an empty text); a value that cannot
  // be converted gives the conversion's failure status, leaving result 0.
  HRESULT ToDouble(double& result) const;
  HRESULT ToLong(std::int32_t& result) const;
  HRESULT ToUShort(std::uint16_t& result) const;
  HRESULT ToULong(std::uint32_t& result) const;
  HRESULT ToDate(DATE& result) const;
  // Texts: a date "dd.mm.yyyy", with " hh:mm:ss" when it has a time of day;
  // a double "%.16lg"; a boolean "true" or "false"; a text as it is; any
  // other value as VariantChangeType writes it.
  HRESULT ToText(std::string& result) const;

  VARIANT* Ptr() { return &value_; }
  const VARIANT* Ptr() const { return &value_; }
  const VARIANT& Get() const { return value_; }

  // The library's text of a date: see ToText.
  static std::string DateText(DATE date);
  static std::string DoubleText(double value);

private:
  HRESULT ChangeTo(VARTYPE type, VARIANT& result) const;

  VARIANT value_;
};

}  // namespace ole_lib
