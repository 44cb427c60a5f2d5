// The provider's form of a value on its way between Firebird messages and
// consumer buffers: it refers to the message or consumer bytes it came from
// (or to its own storage when it had to be converted), so the common cases
// copy once. A value belongs to the one call that converts it.
#pragma once

#include "platform/oledb/OleDbTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::oledb::provider {

struct FbValue {
  enum class Kind : unsigned char {
    Null,
    Integer,
    Unsigned,
    Real,
    Text,
    Bytes,
    Timestamp,
    Boolean,
    Unavailable
  };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double real = 0;
  // Text and bytes; points into a message, a consumer buffer or storage.
  std::string_view text;
  DBTIMESTAMP stamp{};
  // Dates and times keep which parts they carry.
  bool hasDate = true;
  bool hasTime = true;
  bool boolean = false;
  std::string storage;
};

}  // namespace platform::oledb::provider
