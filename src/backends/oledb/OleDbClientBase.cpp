#include "backends/oledb/OleDbClientBase.h"

#include "platform/AsciiCase.h"
#include "platform/FileTimeApi.h"
#include "platform/oledb/OleDbErrors.h"

#include <cmath>
#include <cstring>

namespace oledb_lib {

namespace oledb_lib_utils {

HRESULT t_oledb_type_service::Store(const DBVARIANT&, unsigned char*) const
{
  return DB_E_UNSUPPORTEDCONVERSION;
}

HRESULT t_oledb_type_service::StoreBytes(const DBVARIANT&, std::string&) const
{
  return DB_E_UNSUPPORTEDCONVERSION;
}

namespace {

template <typename T>
T LoadRaw(const unsigned char* data)
{
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <typename T>
void StoreRaw(unsigned char* data, const T& value)
{
  std::memcpy(data, &value, sizeof value);
}

// A value converted to the variant type, then copied as T.
template <typename T>
HRESULT StoreAs(const DBVARIANT& value, VARTYPE type, unsigned char* data)
{
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT status = VariantChangeType(&converted, value.Ptr(), 0, type);
  if (FAILED(status))
    return status;
  std::memcpy(data, &converted.llVal, sizeof(T));
  return S_OK;
}

DATE DateOf(const SYSTEMTIME& fields)
{
  double date = 0;
  platform::SystemTimeToOleDate(fields, date);
  return date;
}

// Calendar fields of a value convertible to an OLE date.
HRESULT FieldsOf(const DBVARIANT& value, SYSTEMTIME& fields)
{
  DATE date = 0;
  const HRESULT status = value.ToDate(date);
  if (status != S_OK)
    return FAILED(status) ? status : DB_E_CANTCONVERTVALUE;
  return platform::OleDateToSystemTime(date, fields) ? S_OK : DISP_E_OVERFLOW;
}

}  // namespace

// Generic fixed-size numbers: the variant type that carries them.
template <DBTYPE TypeId, typename T, VARTYPE Vt>
class t_oledb_type_service_number : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return TypeId; }
  DBLENGTH BufferSize(const t_db_field_info&) const override { return sizeof(T); }
  HRESULT Load(const unsigned char* data, DBLENGTH, DBVARIANT& value) const override
  {
    value.Clear();
    VARIANT& raw = *value.Ptr();
    raw.vt = Vt;
    std::memcpy(&raw.llVal, data, sizeof(T));
    return S_OK;
  }
  HRESULT Store(const DBVARIANT& value, unsigned char* data) const override
  {
    return StoreAs<T>(value, Vt, data);
  }
};

using t_oledb_type_service_I2 = t_oledb_type_service_number<DBTYPE_I2, std::int16_t, VT_I2>;
using t_oledb_type_service_I4 = t_oledb_type_service_number<DBTYPE_I4, std::int32_t, VT_I4>;
using t_oledb_type_service_I8 = t_oledb_type_service_number<DBTYPE_I8, std::int64_t, VT_I8>;
using t_oledb_type_service_R4 = t_oledb_type_service_number<DBTYPE_R4, float, VT_R4>;
using t_oledb_type_service_R8 = t_oledb_type_service_number<DBTYPE_R8, double, VT_R8>;

class t_oledb_type_service_BOOL : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_BOOL; }
  DBLENGTH BufferSize(const t_db_field_info&) const override { return sizeof(VARIANT_BOOL); }
  HRESULT Load(const unsigned char* data, DBLENGTH, DBVARIANT& value) const override
  {
    value.Clear();
    value.Ptr()->vt = VT_BOOL;
    value.Ptr()->boolVal = LoadRaw<VARIANT_BOOL>(data) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT Store(const DBVARIANT& value, unsigned char* data) const override
  {
    return StoreAs<VARIANT_BOOL>(value, VT_BOOL, data);
  }
};

class t_oledb_type_service_DBTIMESTAMP : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_DBTIMESTAMP; }
  DBLENGTH BufferSize(const t_db_field_info&) const override { return sizeof(DBTIMESTAMP); }
  HRESULT Load(const unsigned char* data, DBLENGTH, DBVARIANT& value) const override
  {
    const auto stamp = LoadRaw<DBTIMESTAMP>(data);
    SYSTEMTIME fields{};
    fields.wYear = static_cast<std::uint16_t>(stamp.year);
    fields.wMonth = stamp.month;
    fields.wDay = stamp.day;
    fields.wHour = stamp.hour;
    fields.wMinute = stamp.minute;
    fields.wSecond = stamp.second;
    fields.wMilliseconds = static_cast<std::uint16_t>(stamp.fraction / 1000000);
    value.SetDate(DateOf(fields));
    return S_OK;
  }
  HRESULT Store(const DBVARIANT& value, unsigned char* data) const override
  {
    SYSTEMTIME fields;
    if (const HRESULT status = FieldsOf(value, fields); FAILED(status))
      return status;
    DBTIMESTAMP stamp{static_cast<SHORT>(fields.wYear),
                      fields.wMonth,
                      fields.wDay,
                      fields.wHour,
                      fields.wMinute,
                      fields.wSecond,
                      static_cast<ULONG>(fields.wMilliseconds) * 1000000u};
    StoreRaw(data, stamp);
    return S_OK;
  }
};

class t_oledb_type_service_DBDATE : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_DBDATE; }
  DBLENGTH BufferSize(const t_db_field_info&) const override { return sizeof(DBDATE); }
  HRESULT Load(const unsigned char* data, DBLENGTH, DBVARIANT& value) const override
  {
    const auto date = LoadRaw<DBDATE>(data);
    SYSTEMTIME fields{};
    fields.wYear = static_cast<std::uint16_t>(date.year);
    fields.wMonth = date.month;
    fields.wDay = date.day;
    value.SetDate(DateOf(fields));
    return S_OK;
  }
  HRESULT Store(const DBVARIANT& value, unsigned char* data) const override
  {
    SYSTEMTIME fields;
    if (const HRESULT status = FieldsOf(value, fields); FAILED(status))
      return status;
    StoreRaw(data, DBDATE{static_cast<SHORT>(fields.wYear), fields.wMonth, fields.wDay});
    return S_OK;
  }
};

// A time of day is the fraction of a day, on 1899-12-30.
class t_oledb_type_service_DBTIME : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_DBTIME; }
  DBLENGTH BufferSize(const t_db_field_info&) const override { return sizeof(DBTIME); }
  HRESULT Load(const unsigned char* data, DBLENGTH, DBVARIANT& value) const override
  {
    const auto time = LoadRaw<DBTIME>(data);
    value.SetDate((time.hour * 3600.0 + time.minute * 60.0 + time.second) / 86400.0);
    return S_OK;
  }
  HRESULT Store(const DBVARIANT& value, unsigned char* data) const override
  {
    SYSTEMTIME fields;
    if (const HRESULT status = FieldsOf(value, fields); FAILED(status))
      return status;
    StoreRaw(data, DBTIME{fields.wHour, fields.wMinute, fields.wSecond});
    return S_OK;
  }
};

// Narrow texts are UTF-8; the column size counts bytes.
class t_oledb_type_service_STR : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_STR; }
  bool IsVariable() const override { return true; }
  DBLENGTH BufferSize(const t_db_field_info& info) const override { return info.size + 1; }
  HRESULT Load(const unsigned char* data, DBLENGTH length, DBVARIANT& value) const override
  {
    value = std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return S_OK;
  }
  HRESULT StoreBytes(const DBVARIANT& value, std::string& bytes) const override
  {
    const HRESULT status = value.ToText(bytes);
    return FAILED(status) ? status : S_OK;
  }
};

class t_oledb_type_service_BYTES : public t_oledb_type_service {
public:
  DBTYPE Type() const override { return DBTYPE_BYTES; }
  bool IsVariable() const override { return true; }
  DBLENGTH BufferSize(const t_db_field_info& info) const override { return info.size; }
  HRESULT Load(const unsigned char* data, DBLENGTH length, DBVARIANT& value) const override
  {
    value.Clear();
    value.Ptr()->vt = VT_BSTR;
    value.Ptr()->bstrVal =
        SysAllocStringByteLen(reinterpret_cast<const char*>(data), static_cast<UINT>(length));
    return S_OK;
  }
  HRESULT StoreBytes(const DBVARIANT& value, std::string& bytes) const override
  {
    bytes.clear();
    if (value.Type() != VT_BSTR)
      return value.HasValue() ? DB_E_UNSUPPORTEDCONVERSION : S_OK;
    BSTR text = value.Get().bstrVal;
    bytes.assign(reinterpret_cast<const char*>(text), SysStringByteLen(text));
    return S_OK;
  }
};

const t_oledb_type_service* t_db_type_traits::Service(DBTYPE type)
{
  static const t_oledb_type_service_I2 i2;
  static const t_oledb_type_service_I4 i4;
  static const t_oledb_type_service_I8 i8;
  static const t_oledb_type_service_R4 r4;
  static const t_oledb_type_service_R8 r8;
  static const t_oledb_type_service_BOOL boolean;
  static const t_oledb_type_service_DBTIMESTAMP stamp;
  static const t_oledb_type_service_DBDATE date;
  static const t_oledb_type_service_DBTIME time;
  static const t_oledb_type_service_STR text;
  static const t_oledb_type_service_BYTES bytes;
  switch (type) {
    case DBTYPE_I2:
      return &i2;
    case DBTYPE_I4:
      return &i4;
    case DBTYPE_I8:
      return &i8;
    case DBTYPE_R4:
      return &r4;
    case DBTYPE_R8:
      return &r8;
    case DBTYPE_BOOL:
      return &boolean;
    case DBTYPE_DBTIMESTAMP:
      return &stamp;
    case DBTYPE_DBDATE:
      return &date;
    case DBTYPE_DBTIME:
      return &time;
    case DBTYPE_STR:
      return &text;
    case DBTYPE_BYTES:
      return &bytes;
    default:
      return nullptr;
  }
}

}  // namespace oledb_lib_utils

namespace {

constexpr DBLENGTH Align(DBLENGTH size)
{
  return (size + 7) & ~DBLENGTH(7);
}

// Values longer than this are long data, which the library does not move.
constexpr DBLENGTH LongDataSize = 1u << 20;

}  // namespace

void t_db_field_data_bindings_maker::Make(const std::vector<t_db_field_info>& fields, DBPARAMIO io,
                                          t_db_column_bindings& bindings,
                                          const std::vector<DBLENGTH>* valueSizes)
{
  bindings.Clear();
  auto& list = bindings.Bindings();
  auto& entries = bindings.Entries();
  list.reserve(fields.size());
  entries.reserve(fields.size());
  DBLENGTH offset = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const t_db_field_info& field = fields[i];
    const auto* service = oledb_lib_utils::t_db_type_traits::Service(field.type);
    DBLENGTH valueSize = 0;
    if (service != nullptr)
      valueSize =
          valueSizes != nullptr && service->IsVariable() ? (*valueSizes)[i] : service->BufferSize(field);
    if (valueSize > LongDataSize) {
      service = nullptr;
      valueSize = 0;
    }
    DBBINDING binding{};
    binding.iOrdinal = field.ordinal;
    binding.obStatus = offset;
    binding.obLength = offset + 8;
    binding.obValue = offset + 16;
    binding.dwPart = DBPART_STATUS | DBPART_LENGTH | (service != nullptr ? DBPART(DBPART_VALUE) : DBPART(0));
    binding.dwMemOwner = DBMEMOWNER_CLIENTOWNED;
    binding.eParamIO = io;
    binding.cbMaxLen = valueSize;
    binding.wType = service != nullptr ? field.type : DBTYPE(DBTYPE_BYTES);
    binding.bPrecision = field.precision;
    binding.bScale = field.scale;
    list.push_back(binding);
    entries.push_back({service});
    offset += 16 + Align(valueSize);
  }
  bindings.SetRowSize(offset);
}

t_db_row::t_db_row(std::size_t initialSlots)
{
  fields_.reserve(initialSlots);
  values_.reserve(initialSlots);
  loadedIn_.reserve(initialSlots);
}

void t_db_row::Describe(std::vector<t_db_field_info> fields)
{
  fields_ = std::move(fields);
  found_.clear();
  nextFound_ = 0;
  values_.clear();
  values_.resize(fields_.size());
  loadedIn_.resize(fields_.size());
  MarkAllLoaded();
  directKnown_ = false;
  holdsData_ = false;
}

void t_db_row::DescribeAs(const std::vector<t_db_field_info>& fields)
{
  if (fields != fields_) {
    Describe(fields);
    return;
  }
  for (DBVARIANT& value : values_) value.Clear();
  MarkAllLoaded();
  holdsData_ = false;
}

void t_db_row::MarkAllLoaded()
{
  std::fill(loadedIn_.begin(), loadedIn_.end(), generation_);
}

void t_db_row::RestartGenerations()
{
  std::fill(loadedIn_.begin(), loadedIn_.end(), 0);
  generation_ = 1;
}

void t_db_row::FindDirectColumns()
{
  const auto& bindings = bindings_.Bindings();
  const auto& entries = bindings_.Entries();
  directColumns_.assign(fields_.size(), DirectColumn{});
  for (std::size_t i = 0; i < fields_.size() && i < bindings.size() && i < entries.size(); ++i) {
    const DBBINDING& binding = bindings[i];
    if (entries[i].service != nullptr && binding.wType == fields_[i].type)
      directColumns_[i] = {fields_[i].type, binding.obValue, binding.obLength, binding.obStatus,
                           binding.cbMaxLen};
  }
  directKnown_ = true;
}

bool t_db_column_bindings::SameAs(const t_db_column_bindings& other) const
{
  if (rowSize_ != other.rowSize_ || bindings_.size() != other.bindings_.size())
    return false;
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const DBBINDING& a = bindings_[i];
    const DBBINDING& b = other.bindings_[i];
    if (a.iOrdinal != b.iOrdinal || a.obValue != b.obValue || a.obLength != b.obLength ||
        a.obStatus != b.obStatus || a.pTypeInfo != b.pTypeInfo || a.pObject != b.pObject ||
        a.pBindExt != b.pBindExt || a.dwPart != b.dwPart || a.dwMemOwner != b.dwMemOwner ||
        a.eParamIO != b.eParamIO || a.cbMaxLen != b.cbMaxLen || a.dwFlags != b.dwFlags ||
        a.wType != b.wType || a.bPrecision != b.bPrecision || a.bScale != b.bScale ||
        entries_[i].service != other.entries_[i].service)
      return false;
  }
  return true;
}

void t_db_row::Clear()
{
  Describe({});
  bindings_.Clear();
}

const DBVARIANT& t_db_row::Value(std::size_t position) const
{
  if (!Loaded(position)) {
    loadedIn_[position] = generation_;
    DBVARIANT& value = values_[position];
    const DBBINDING& binding = bindings_.Bindings()[position];
    const auto* service = bindings_.Entries()[position].service;
    const unsigned char* data = buffer_.Data();
    const auto status = *reinterpret_cast<const DBSTATUS*>(data + binding.obStatus);
    if (status == DBSTATUS_S_ISNULL) {
      value.SetNull();
    } else if (service == nullptr) {
      value.Clear();
    } else if (status != DBSTATUS_S_OK && status != DBSTATUS_S_TRUNCATED) {
      // A value the provider could not hand over: any conversion of it fails.
      value.Clear();
      value.Ptr()->vt = VT_ERROR;
      value.Ptr()->scode = DB_E_CANTCONVERTVALUE;
    } else {
      DBLENGTH length = *reinterpret_cast<const DBLENGTH*>(data + binding.obLength);
      if (length > binding.cbMaxLen)
        length = binding.cbMaxLen;
      service->Load(data + binding.obValue, length, value);
    }
  }
  return values_[position];
}

HRESULT t_db_row::Text(std::size_t position, std::string& text) const
{
  if (holdsData_ && directColumns_[position].type == DBTYPE_STR && !Loaded(position)) {
    const DirectColumn& column = directColumns_[position];
    const unsigned char* data = buffer_.Data();
    DBSTATUS status;
    std::memcpy(&status, data + column.status, sizeof status);
    if (status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED) {
      DBLENGTH length;
      std::memcpy(&length, data + column.length, sizeof length);
      if (length >= column.maxLength)
        length = column.maxLength - 1;
      text.assign(reinterpret_cast<const char*>(data + column.value), static_cast<std::size_t>(length));
      return S_OK;
    }
  }
  return Value(position).ToText(text);
}

const unsigned char* t_db_row::Direct(std::size_t position, DBTYPE type, bool& isNull) const
{
  isNull = false;
  if (!holdsData_ || directColumns_[position].type != type || Loaded(position))
    return nullptr;
  const DirectColumn& column = directColumns_[position];
  const unsigned char* data = buffer_.Data();
  DBSTATUS status;
  std::memcpy(&status, data + column.status, sizeof status);
  if (status == DBSTATUS_S_ISNULL) {
    isNull = true;
    return nullptr;
  }
  return status == DBSTATUS_S_OK ? data + column.value : nullptr;
}

HRESULT t_db_row::Stamp(std::size_t position, DBTIMESTAMP& stamp) const
{
  bool isNull = false;
  const unsigned char* value = Direct(position, DBTYPE_DBTIMESTAMP, isNull);
  if (isNull)
    return S_FALSE;
  if (value == nullptr)
    return E_NOTIMPL;
  std::memcpy(&stamp, value, sizeof stamp);
  return S_OK;
}

HRESULT t_db_row::Long(std::size_t position, std::int32_t& result) const
{
  bool isNull = false;
  const unsigned char* value = Direct(position, DBTYPE_I4, isNull);
  if (isNull) {
    result = 0;
    return S_FALSE;
  }
  if (value == nullptr)
    return E_NOTIMPL;
  std::memcpy(&result, value, sizeof result);
  return S_OK;
}

long t_db_row::FindKnown(std::string_view name) const
{
  const std::size_t count = found_.size();
  for (std::size_t tried = 0, i = nextFound_; tried < count; ++tried, i = i + 1 == count ? 0 : i + 1) {
    const auto& [known, position] = found_[i];
    if (known == name) {
      nextFound_ = i + 1 == count ? 0 : i + 1;
      return position;
    }
  }
  const long position = Search(name);
  // A caller that makes up names as it goes cannot grow the list for ever.
  if (found_.size() < 32)
    found_.emplace_back(name, position);
  return position;
}

long t_db_row::Search(std::string_view name) const
{
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return Find(std::u16string_view(platform::com::Utf8ToUtf16(name)));
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::u16string& field = fields_[i].name;
    if (field.size() != name.size())
      continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = platform::LowerAscii(field[k]) == platform::LowerAscii(static_cast<char16_t>(name[k]));
    if (same)
      return static_cast<long>(i);
  }
  return -1;
}

long t_db_row::Find(std::u16string_view name) const
{
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (platform::EqualsIgnoringAsciiCase(fields_[i].name, name))
      return static_cast<long>(i);
  }
  return -1;
}

}  // namespace oledb_lib
