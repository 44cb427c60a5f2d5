#include "engine/ConnectionText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<KcConnectionText::Item>;

struct ParseCase {
  const char* label;
  std::string text;
  Items expected;
};

class ConnectionTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionTextParse, ReadsItemsInOrder)
{
  const ParseCase& c = GetParam();
  EXPECT_EQ(KcConnectionText::Parse(c.text).Items(), c.expected) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTextParse,
    ::testing::Values(
        ParseCase{"typical",
                  "Provider=Tarvoque.Firebird;Data Source=/data/bench.fdb;User ID=SYSDBA;Password=pw",
                  {{"Provider", "Tarvoque.Firebird"}, {"Data Source", "/data/bench.fdb"}, {"User ID", "SYSDBA"},
                   {"Password", "pw"}}},
        ParseCase{"empty text", "", {}},
        ParseCase{"blanks around names and values", "  Provider =  X ;\tUser ID\t=\tme\t", {{"Provider", "X"}, {"User ID", "me"}}},
        ParseCase{"control characters are blanks, also inside a name", "Data\x01Source=a\x1f" "b",
                  {{"Data Source", "a b"}}},
        ParseCase{"semicolons without a name are ignored", ";;  ;a=1;;b=2;", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"equals without a name is dropped", "=x;==;a=1", {{"x", ""}, {"a", "1"}}},
        ParseCase{"equals inside a value is dropped", "Password=a=b==c", {{"Password", "abc"}}},
        ParseCase{"a name without equals has an empty value", "Flag;a=1", {{"Flag", ""}, {"a", "1"}}},
        ParseCase{"pending item at the end is kept", "a=1;b=2", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"empty value", "a=;b= ", {{"a", ""}, {"b", ""}}},
        ParseCase{"a repeated name replaces the value in place", "a=1;B=2;A=3", {{"a", "3"}, {"B", "2"}}},
        ParseCase{"a blank-only name is no name", "  =x;  ;a=1", {{"x", ""}, {"a", "1"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return "Case" + std::to_string(info.index); });

TEST(ConnectionText, LooksUpNamesWithoutRegardToCase)
{
  KcConnectionText text = KcConnectionText::Parse("PROVIDER=p;data source=d");
  EXPECT_TRUE(text.Has("Provider"));
  EXPECT_EQ(text.Value("Data Source"), "d");
  EXPECT_EQ(text.Value("User ID"), "");
  EXPECT_FALSE(text.Has("Data"));

  text.Set("provider", "q");
  text.Set("Password", "s");
  EXPECT_TRUE(text.Remove("DATA SOURCE"));
  EXPECT_FALSE(text.Remove("Data Source"));
  EXPECT_EQ(text.Compose(), "PROVIDER=q;Password=s");
}

TEST(ConnectionText, ComposeReadsBackToTheSameItems)
{
  const KcConnectionText text = KcConnectionText::Parse(
      " Provider = Tarvoque.Firebird ; Data Source = localhost/3050:/data/a b.fdb ;User ID=SYSDBA;Password=p w");
  EXPECT_EQ(text.Compose(), "Provider=Tarvoque.Firebird;Data Source=localhost/3050:/data/a b.fdb;User ID=SYSDBA;Password=p w");
  EXPECT_EQ(KcConnectionText::Parse(text.Compose()).Items(), text.Items());
  EXPECT_EQ(KcConnectionText().Compose(), "");
}

}  // namespace
