#include "platform/firebird/StatementInfo.h"

namespace platform::firebird {

bool ParseStatementInfo(const unsigned char* buffer, std::size_t size, StatementInfo& info)
{
  info.statementType = 0;
  info.parameters.clear();
  bool typed = false;
  bool counted = false;
  std::size_t index = 0;
  const unsigned char* p = buffer;
  const unsigned char* end = buffer + size;
  while (p < end) {
    const unsigned char item = *p++;
    if (item == isc_info_end)
      break;
    if (item == isc_info_truncated)
      return false;
    if (item == isc_info_sql_bind || item == isc_info_sql_describe_end)
      continue;
    // Each other item: a two-byte length, then a little-endian signed value.
    if (end - p < 2)
      return false;
    const int length = p[0] | (p[1] << 8);
    p += 2;
    if (length > 8 || end - p < length)
      return false;
    std::int64_t value = 0;
    if (length == 4) {
      // The engine answers every item of this request four bytes wide.
      value = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    } else {
      for (int i = 0; i < length; ++i) value |= static_cast<std::int64_t>(p[i]) << (8 * i);
      if (length > 0 && length < 8 && (p[length - 1] & 0x80) != 0)
        value -= static_cast<std::int64_t>(1) << (8 * length);
    }
    p += length;
    switch (item) {
      case isc_info_sql_stmt_type:
        info.statementType = static_cast<unsigned>(value);
        typed = true;
        break;
      case isc_info_sql_describe_vars:
        if (value < 0 || value > 65535)
          return false;
        info.parameters.resize(static_cast<std::size_t>(value));
        counted = true;
        break;
      case isc_info_sql_sqlda_seq:
        if (value < 1 || static_cast<std::size_t>(value) > info.parameters.size())
          return false;
        index = static_cast<std::size_t>(value - 1);
        break;
      case isc_info_sql_type:
      case isc_info_sql_sub_type:
      case isc_info_sql_scale:
      case isc_info_sql_length: {
        if (index >= info.parameters.size())
          return false;
        ParameterShape& shape = info.parameters[index];
        (item == isc_info_sql_type       ? shape.type
         : item == isc_info_sql_sub_type ? shape.subType
         : item == isc_info_sql_scale    ? shape.scale
                                         : shape.length) = value;
        break;
      }
      default:
        return false;
    }
  }
  return typed && counted;
}

}  // namespace platform::firebird
