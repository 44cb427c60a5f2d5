// The statement type and the parameters' types of a prepared statement, from
// one short info request (isc_dsql_sql_info or IStatement::getInfo): a full
// description of the parameters costs the embedded engine about as much as
// the prepare itself, and the program prepares a statement for every record.
// Pure functions; any thread.
#pragma once

#include <ibase.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::firebird {

// The items to request, in this order.
inline constexpr unsigned char StatementInfoItems[] = {
    isc_info_sql_stmt_type, isc_info_sql_bind,   isc_info_sql_describe_vars,
    isc_info_sql_sqlda_seq, isc_info_sql_type,   isc_info_sql_sub_type,
    isc_info_sql_scale,     isc_info_sql_length, isc_info_sql_describe_end};
inline constexpr std::size_t StatementInfoItemCount = sizeof StatementInfoItems;

// A buffer that holds the answer for a statement with this many parameters.
constexpr std::size_t StatementInfoBufferSize(std::size_t parameters)
{
  return 64 + 48 * parameters;
}

struct ParameterShape {
  std::int64_t type = 0;  // SQL_* with the null bit
  std::int64_t subType = 0;
  std::int64_t scale = 0;
  std::int64_t length = 0;
  bool operator==(const ParameterShape&) const = default;
};

struct StatementInfo {
  unsigned statementType = 0;
  std::vector<ParameterShape> parameters;
};

// Reads the answer to StatementInfoItems; false when it was cut short (the
// buffer was too small) or holds anything unexpected.
bool ParseStatementInfo(const unsigned char* buffer, std::size_t size, StatementInfo& info);

}  // namespace platform::firebird
