// The value side of the OLE DB client library: DBVARIANT (the library's
// variant for OLE DB values), the column and parameter descriptions, the type
// services that move values between a transfer buffer and a DBVARIANT, the
// binding makers, and t_db_row, a row of values addressable by zero-based
// position or by name. Values; one thread at a time.
#pragma once

#include "backends/oledb/OleAuto.h"
#include "platform/oledb/OleDbInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oledb_lib {

class DBVARIANT : public ole_lib::TVariant {
public:
  using TVariant::TVariant;
  using TVariant::operator=;
};

// One column of a result or one parameter of a command.
struct t_db_field_info {
  std::u16string name;
  DBORDINAL ordinal = 0;
  DBTYPE type = DBTYPE_EMPTY;
  DBLENGTH size = 0;
  BYTE precision = 0;
  BYTE scale = 0;
  DWORD flags = 0;

  bool operator==(const t_db_field_info&) const = default;
};

namespace oledb_lib_utils {

// How values of one OLE DB type sit in a transfer buffer. A fixed-size type
// has a buffer size of its own; a variable one (texts, bytes) is sized from
// the column's description when read and from the value when written.
class t_oledb_type_service {
public:
  virtual ~t_oledb_type_service() = default;
  virtual DBTYPE Type() const = 0;
  virtual bool IsVariable() const { return false; }
  // Bytes of the value part for a column of this type (results).
  virtual DBLENGTH BufferSize(const t_db_field_info& info) const = 0;
  // The buffer value (status OK, length bytes for variable types) into value.
  virtual HRESULT Load(const unsigned char* data, DBLENGTH length, DBVARIANT& value) const = 0;
  // Fixed types: value converted into data (BufferSize bytes).
  virtual HRESULT Store(const DBVARIANT& value, unsigned char* data) const;
  // Variable types: value converted into its bytes, without a terminator.
  virtual HRESULT StoreBytes(const DBVARIANT& value, std::string& bytes) const;
};

struct t_db_type_traits {
  // The service for a type; null when the library does not transfer it.
  static const t_oledb_type_service* Service(DBTYPE type);
};

}  // namespace oledb_lib_utils

// The DBBINDING array of a row and the service of each binding. Each value
// sits in the transfer buffer as status, length, value, every part aligned
// to 8 bytes.
class t_db_column_bindings {
public:
  struct t_binding {
    const oledb_lib_utils::t_oledb_type_service* service = nullptr;
  };

  void Clear()
  {
    bindings_.clear();
    entries_.clear();
    rowSize_ = 0;
  }
  const std::vector<DBBINDING>& Bindings() const { return bindings_; }
  std::vector<DBBINDING>& Bindings() { return bindings_; }
  std::vector<t_binding>& Entries() { return entries_; }
  const std::vector<t_binding>& Entries() const { return entries_; }
  DBLENGTH RowSize() const { return rowSize_; }
  void SetRowSize(DBLENGTH size) { rowSize_ = size; }
  // The same DBBINDING array and row size (what an accessor is made of).
  bool SameAs(const t_db_column_bindings& other) const;

private:
  std::vector<DBBINDING> bindings_;
  std::vector<t_binding> entries_;
  DBLENGTH rowSize_ = 0;
};

// The raw transfer buffer of one row.
class t_db_row_buffer {
public:
  void Resize(std::size_t size)
  {
    words_.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  }
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(words_.data()); }
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(words_.data()); }

private:
  std::vector<std::uint64_t> words_;
};

class t_db_field_data_bindings_maker {
public:
  // Bindings for every described field, in order. valueSizes (optional)
  // gives the value bytes of variable fields; otherwise the service's buffer
  // size is used. Fields the library does not transfer (types without a
  // service, long data) are bound with status and length only.
  static void Make(const std::vector<t_db_field_info>& fields, DBPARAMIO io, t_db_column_bindings& bindings,
                   const std::vector<DBLENGTH>* valueSizes = nullptr);
};

// A row of values with their descriptions. A result row is bound once its
// rowset columns are described and holds data after each fetched row; a
// parameter row holds the values set since it was described.
class t_db_row {
public:
  explicit t_db_row(std::size_t initialSlots = 16);
  virtual ~t_db_row() = default;

  // The value at position (0 <= position < Count()).
  virtual const DBVARIANT& Value(std::size_t position) const;
  DBVARIANT& MutableValue(std::size_t position) { return values_[position]; }
  // Position of a name (case ignored), or -1.
  long Find(std::u16string_view name) const;
  // The same for a UTF-8 name, without converting an ASCII one. A read loop
  // asks for the same names in the same order on every row: the name after
  // the one found last is tried first.
  long Find(std::string_view name) const
  {
    if (nextFound_ < found_.size()) {
      const auto& [known, position] = found_[nextFound_];
      if (known.size() == name.size() && SameBytes(known.data(), name.data(), name.size())) {
        nextFound_ = nextFound_ + 1 == found_.size() ? 0 : nextFound_ + 1;
        return position;
      }
    }
    return FindKnown(name);
  }
  // The value's text as TVariant::ToText gives it; a narrow text column is
  // read from the transfer buffer directly.
  HRESULT Text(std::size_t position, std::string& text) const;
  // A fetched DBTIMESTAMP or I4 column straight from the transfer buffer:
  // S_OK with the value, S_FALSE for NULL, E_NOTIMPL when the column is of
  // another type or not read from the buffer (the caller takes Value()).
  HRESULT Stamp(std::size_t position, DBTIMESTAMP& stamp) const;
  HRESULT Long(std::size_t position, std::int32_t& value) const;
  std::size_t Count() const { return fields_.size(); }
  const t_db_field_info& Info(std::size_t position) const { return fields_[position]; }
  // True while the row holds the data of a fetched row.
  bool IsBound() const { return holdsData_; }

  // Replaces the descriptions; every value becomes empty, the row unbound.
  void Describe(std::vector<t_db_field_info> fields);
  // The same, keeping the descriptions (and the names looked up in them)
  // when they equal the row's own: a command prepared again for every
  // record describes the same parameters every time.
  void DescribeAs(const std::vector<t_db_field_info>& fields);
  const std::vector<t_db_field_info>& Fields() const { return fields_; }
  // No fields, no data.
  void Clear();

  // The transfer side, used by the command.
  t_db_column_bindings& Bindings()
  {
    directKnown_ = false;
    return bindings_;
  }
  t_db_row_buffer& Buffer() { return buffer_; }
  // A new row arrived in the buffer: values are read from it on demand.
  void Fetched()
  {
    if (!directKnown_)
      FindDirectColumns();
    // A new generation marks every value as not yet read from the buffer.
    if (++generation_ == 0)
      RestartGenerations();
    holdsData_ = true;
  }
  void Unbind() { holdsData_ = false; }

private:
  long FindKnown(std::string_view name) const;
  // Equal bytes, compared a word at a time without a library call: column
  // names are short.
  static bool SameBytes(const char* a, const char* b, std::size_t size)
  {
    if (size < 8)
      return size == 0 || std::memcmp(a, b, size) == 0;
    std::uint64_t left, right;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&left, a + at, 8);
      std::memcpy(&right, b + at, 8);
      if (left != right)
        return false;
    }
    std::memcpy(&left, a + size - 8, 8);
    std::memcpy(&right, b + size - 8, 8);
    return left == right;
  }
  long Search(std::string_view name) const;
  // The value part of a fetched column of the given type, or null (status
  // in nullStatus: true for NULL).
  const unsigned char* Direct(std::size_t position, DBTYPE type, bool& isNull) const;
  // Whether values_[position] holds the value of the current row (or of the
  // parameter row) already.
  bool Loaded(std::size_t position) const { return loadedIn_[position] == generation_; }
  void MarkAllLoaded();
  void RestartGenerations();
  void FindDirectColumns();

  std::vector<t_db_field_info> fields_;
  mutable std::vector<DBVARIANT> values_;
  // The generation in which each value was loaded; Fetched starts a new one.
  mutable std::vector<std::uint32_t> loadedIn_;
  std::uint32_t generation_ = 1;
  // Where the parts of a column that is read straight from the transfer
  // buffer (bound with a service, in the column's own type) sit; type is
  // DBTYPE_EMPTY for the others. Worked out again once the descriptions or
  // bindings changed.
  struct DirectColumn {
    DBTYPE type = DBTYPE_EMPTY;
    DBBYTEOFFSET value = 0;
    DBBYTEOFFSET length = 0;
    DBBYTEOFFSET status = 0;
    DBLENGTH maxLength = 0;
  };
  std::vector<DirectColumn> directColumns_;
  bool directKnown_ = false;
  // Names looked up since the last Describe, byte for byte as asked, with
  // their positions: a read loop asks for the same few names on every row.
  mutable std::vector<std::pair<std::string, long>> found_;
  mutable std::size_t nextFound_ = 0;
  t_db_column_bindings bindings_;
  t_db_row_buffer buffer_;
  bool holdsData_ = false;
};

}  // namespace oledb_lib
