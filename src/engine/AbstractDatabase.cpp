#include "engine/AbstractDatabase.h"

namespace {

std::string QuoteText(const std::string& value)
{
  std::string quoted;
  quoted.reserve(value.size() + 2);
  quoted += '\'';
  for (char c : value) {
    quoted += c;
    if (c == '\'')
      quoted += '\'';
  }
  quoted += '\'';
  return quoted;
}

}  // namespace

std::string KcAbstractDatabase::RecordExistsQuery(const std::string& table, const std::string& column,
                                                  const std::string& value)
{
  return "SELECT " + column + " FROM " + table + " WHERE " + column + " = " + QuoteText(value);
}

std::string KcAbstractDatabase::RecordExistsQuery(const std::string& table, const std::string& column,
                                                  std::int32_t value)
{
  return "SELECT " + column + " FROM " + table + " WHERE " + column + " = " + std::to_string(value);
}

bool KcAbstractDatabase::RecordExists(const std::string& table, const std::string& column,
                                      const std::string& value)
{
  OpenSql(RecordExistsQuery(table, column, value));
  return !IsEof();
}

bool KcAbstractDatabase::RecordExists(const std::string& table, const std::string& column, std::int32_t value)
{
  OpenSql(RecordExistsQuery(table, column, value));
  return !IsEof();
}
