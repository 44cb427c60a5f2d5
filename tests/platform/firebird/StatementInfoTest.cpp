#include "platform/firebird/StatementInfo.h"

#include <ibase.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using platform::firebird::ParameterShape;
using platform::firebird::ParseStatementInfo;
using platform::firebird::StatementInfo;

// One item with a two-byte length and a little-endian value of width bytes.
void Item(std::vector<unsigned char>& buffer, unsigned char item, long long value, int width)
{
  buffer.push_back(item);
  buffer.push_back(static_cast<unsigned char>(width));
  buffer.push_back(0);
  for (int i = 0; i < width; ++i) buffer.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// The answer the engine gives for a statement of type with these parameters.
std::vector<unsigned char> Answer(int type, std::initializer_list<ParameterShape> parameters)
{
  std::vector<unsigned char> buffer;
  Item(buffer, isc_info_sql_stmt_type, type, 4);
  buffer.push_back(isc_info_sql_bind);
  Item(buffer, isc_info_sql_describe_vars, static_cast<long long>(parameters.size()), 4);
  int sequence = 0;
  for (const ParameterShape& shape : parameters) {
    Item(buffer, isc_info_sql_sqlda_seq, ++sequence, 4);
    Item(buffer, isc_info_sql_type, shape.type, 4);
    Item(buffer, isc_info_sql_sub_type, shape.subType, 4);
    Item(buffer, isc_info_sql_scale, shape.scale, 4);
    Item(buffer, isc_info_sql_length, shape.length, 4);
    buffer.push_back(isc_info_sql_describe_end);
  }
  buffer.push_back(isc_info_end);
  return buffer;
}

TEST(StatementInfo, ReadsTheTypeAndEveryParametersShape)
{
  const std::vector<unsigned char> buffer =
      Answer(isc_info_sql_stmt_insert,
             {{SQL_VARYING | 1, 4, 0, 32}, {SQL_INT64, 0, -2, 8}, {SQL_TIMESTAMP | 1, 0, 0, 8}});
  StatementInfo info;
  ASSERT_TRUE(ParseStatementInfo(buffer.data(), buffer.size(), info));
  EXPECT_EQ(info.statementType, static_cast<unsigned>(isc_info_sql_stmt_insert));
  EXPECT_EQ(info.parameters,
            (std::vector<ParameterShape>{
                {SQL_VARYING | 1, 4, 0, 32}, {SQL_INT64, 0, -2, 8}, {SQL_TIMESTAMP | 1, 0, 0, 8}}));

  const std::vector<unsigned char> none = Answer(isc_info_sql_stmt_ddl, {});
  ASSERT_TRUE(ParseStatementInfo(none.data(), none.size(), info));
  EXPECT_EQ(info.statementType, static_cast<unsigned>(isc_info_sql_stmt_ddl));
  EXPECT_TRUE(info.parameters.empty());
}

// An answer that is cut short or not what was asked for is refused, so that
// the caller describes the statement the full way instead.
TEST(StatementInfo, RefusesAnswersThatAreCutShortOrUnexpected)
{
  const std::vector<unsigned char> whole = Answer(isc_info_sql_stmt_insert, {{SQL_LONG | 1, 0, 0, 4}});
  StatementInfo info;

  std::vector<unsigned char> truncated(whole.begin(), whole.begin() + 20);
  truncated.push_back(isc_info_truncated);
  EXPECT_FALSE(ParseStatementInfo(truncated.data(), truncated.size(), info));

  // The buffer ends inside an item.
  EXPECT_FALSE(ParseStatementInfo(whole.data(), 9, info));

  std::vector<unsigned char> noCount;
  Item(noCount, isc_info_sql_stmt_type, isc_info_sql_stmt_insert, 4);
  noCount.push_back(isc_info_end);
  EXPECT_FALSE(ParseStatementInfo(noCount.data(), noCount.size(), info));

  std::vector<unsigned char> badSequence = whole;
  badSequence[18] = 2;  // the first parameter's sequence number, beyond the count
  ASSERT_EQ(badSequence[15], isc_info_sql_sqlda_seq);
  EXPECT_FALSE(ParseStatementInfo(badSequence.data(), badSequence.size(), info));

  std::vector<unsigned char> unknown = whole;
  unknown.insert(unknown.end() - 1, {isc_info_sql_relation, 1, 0, 'T'});
  EXPECT_FALSE(ParseStatementInfo(unknown.data(), unknown.size(), info));
}

}  // namespace
