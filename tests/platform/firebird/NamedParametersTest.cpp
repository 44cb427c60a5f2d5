#include "platform/firebird/NamedParameters.h"

#include <gtest/gtest.h>

namespace {

using platform::firebird::ParseNamedParameters;

struct Case {
  const char* statement;
  const char* text;
  std::vector<std::string> names;
};

TEST(NamedParametersTest, ReplacesMarkersOutsideLiteralsAndComments)
{
  const Case cases[] = {
      {"", "", {}},
      {"SELECT 1 FROM RDB$DATABASE", "SELECT 1 FROM RDB$DATABASE", {}},
      {"INSERT INTO T (A, B) VALUES (:A, :B_2)", "INSERT INTO T (A, B) VALUES (?, ?)", {"A", "B_2"}},
      // Line breaks of the stored statements, and a name used twice.
      {"VALUES (\r\n  :SERIAL_NUMBER,\r\n  :DATA)\r\n",
       "VALUES (\r\n  ?,\r\n  ?)\r\n",
       {"SERIAL_NUMBER", "DATA"}},
      {"WHERE A = :x OR B = :x", "WHERE A = ? OR B = ?", {"x", "x"}},
      // Markers at the very start and end, and one right after another.
      {":A", "?", {"A"}},
      {"(:A :B)", "(? ?)", {"A", "B"}},
      {"(:A,:B)", "(?,?)", {"A", "B"}},
      {"x:A:B",
       "x?"
       "?",
       {"A", "B"}},
      {"SET A = :a$b1", "SET A = ?", {"a$b1"}},
      // Positional markers already in the text keep their place in the order.
      {"VALUES (?, :B, ?)", "VALUES (?, ?, ?)", {"", "B", ""}},
      {"WHERE A = ':NOT' AND B = :YES", "WHERE A = ':NOT' AND B = ?", {"YES"}},
      {"WHERE A = 'it''s :NOT' AND B = :YES", "WHERE A = 'it''s :NOT' AND B = ?", {"YES"}},
      {"SELECT \":NOT\" FROM T WHERE B = :YES", "SELECT \":NOT\" FROM T WHERE B = ?", {"YES"}},
      {"SELECT A -- :NOT ?\nFROM T WHERE B = :YES", "SELECT A -- :NOT ?\nFROM T WHERE B = ?", {"YES"}},
      {"SELECT /* :NOT\n ? */ A FROM T WHERE B = :YES",
       "SELECT /* :NOT\n ? */ A FROM T WHERE B = ?",
       {"YES"}},
      {"WHERE A = q'{it's :NOT}' AND B = :YES", "WHERE A = q'{it's :NOT}' AND B = ?", {"YES"}},
      {"WHERE A = Q'!x:NOT!' AND B = :YES", "WHERE A = Q'!x:NOT!' AND B = ?", {"YES"}},
      // A colon without a name after it is not a marker.
      {"SELECT '12:30', : , :1 FROM T", "SELECT '12:30', : , :1 FROM T", {}},
      {"A = :", "A = :", {}},
      // Unterminated literals and comments run to the end of the text.
      {"WHERE A = ':NOT", "WHERE A = ':NOT", {}},
      {"WHERE /* :NOT", "WHERE /* :NOT", {}},
      {"WHERE A = :B -- :NOT", "WHERE A = ? -- :NOT", {"B"}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseNamedParameters(c.statement);
    EXPECT_EQ(parsed.text, c.text) << "statement: " << c.statement;
    EXPECT_EQ(parsed.names, c.names) << "statement: " << c.statement;
  }
}

}  // namespace
