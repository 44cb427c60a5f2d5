#include "engine/CommaText.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Items items;
};

TEST(CommaTextTest, SplitFollowsTheStringListConvention)
{
  const SplitCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"  a ,  b  ", {"a", "b"}},
      // Unquoted blanks separate items like commas do.
      {"database_name=/tmp/my db.fdb", {"database_name=/tmp/my", "db.fdb"}},
      {"a b,c", {"a", "b", "c"}},
      {"\"database_name=/tmp/my db.fdb\",user_name=SYSDBA",
       {"database_name=/tmp/my db.fdb", "user_name=SYSDBA"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\"", {""}},
      {"\"\",\"\"", {"", ""}},
      // Text glued to a closing quote starts the next item.
      {"\"a\"b", {"a", "b"}},
      // An unterminated quote runs to the end.
      {"\"a,b", {"a,b"}},
      {"x=\"y\"", {"x=\"y\""}},
      {"a\tb\nc", {"a", "b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KcCommaText::Split(c.text), c.items) << "text: " << c.text;
}

TEST(CommaTextTest, JoinQuotesWhatSplitWouldBreakAndRoundTrips)
{
  const std::pair<Items, const char*> cases[] = {
      {{}, ""},
      {{"a", "b"}, "a,b"},
      {{""}, "\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"database_name=/tmp/my db.fdb", "password=quartzelk"},
       "\"database_name=/tmp/my db.fdb\",password=quartzelk"},
      {{"a,b"}, "\"a,b\""},
      {{"password=say \"hi\""}, "\"password=say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& [items, text] : cases) {
    EXPECT_EQ(KcCommaText::Join(items), text);
    EXPECT_EQ(KcCommaText::Split(KcCommaText::Join(items)), items) << "text: " << text;
  }
}

TEST(CommaTextTest, NameAndValueSplitAtTheFirstEquals)
{
  EXPECT_EQ(KcCommaText::NameOf("database_name=localhost:/a=b.fdb"), "database_name");
  EXPECT_EQ(KcCommaText::ValueOf("database_name=localhost:/a=b.fdb"), "localhost:/a=b.fdb");
  EXPECT_EQ(KcCommaText::NameOf("flag"), "flag");
  EXPECT_EQ(KcCommaText::ValueOf("flag"), "");
  EXPECT_EQ(KcCommaText::NameOf("=x"), "");
  EXPECT_EQ(KcCommaText::ValueOf("=x"), "x");
}

}  // namespace
