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
                  {{"Provider", "Tarvoque.Firebird"},
                   {"Data Source", "/data/bench.fdb"},
                   {"User ID", "SYSDBA"},
                   {"Password", "pw"}}},
        ParseCase{"empty text", "", {}},
        ParseCase{"blanks around names and values",
                  "  Provider =  X ;\tUser ID\t=\tme\t",
                  {{"Provider", "X"}, {"User ID", "me"}}},
        ParseCase{"control characters are blanks, also inside a name",
                  "Data\x01Source=a\x1f"
                  "b",
                  {{"Data Source", "a b"}}},
        ParseCase{"semicolons without a name are ignored", ";;  ;a=1;;b=2;", {{"a", "1"}, {"b", "2"}}},
        ParseCase{"equals without a name is dropped", "=x;a=1", {{"x", ""}, {"a", "1"}}},
        ParseCase{"a doubled equals is part of the name",
                  "a==b=c;==;x===y",
                  {{"a=b", "c"}, {"=", ""}, {"x=", "y"}}},
        ParseCase{"equals inside a value is part of it", "Password=a=b==c", {{"Password", "a=b==c"}}},
        ParseCase{
            "double quotes keep what they enclose", "a=\" x;y=z \";b=2", {{"a", " x;y=z "}, {"b", "2"}}},
        ParseCase{"single quotes too", "a = 'it''s \"q\"' ;b='", {{"a", "it's \"q\""}, {"b", ""}}},
        ParseCase{"a doubled quote inside is one quote", "a=\"say \"\"hi\"\"\"", {{"a", "say \"hi\""}}},
        ParseCase{"control characters inside quotes are kept", "a=\"x\ty\"", {{"a", "x\ty"}}},
        ParseCase{"an unclosed quote runs to the end", "a=\"x;b=2", {{"a", "x;b=2"}}},
        ParseCase{"text after the closing quote is appended", "a=\"x\"y z ;b=1", {{"a", "xy z"}, {"b", "1"}}},
        ParseCase{
            "a quote inside an unquoted value is plain", "a=it's;b=x\"y", {{"a", "it's"}, {"b", "x\"y"}}},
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
      " Provider = Tarvoque.Firebird ; Data Source = localhost/3050:/data/a b.fdb ;User ID=SYSDBA;Password=p "
      "w");
  EXPECT_EQ(
      text.Compose(),
      "Provider=Tarvoque.Firebird;Data Source=localhost/3050:/data/a b.fdb;User ID=SYSDBA;Password=p w");
  EXPECT_EQ(KcConnectionText::Parse(text.Compose()).Items(), text.Items());
  EXPECT_EQ(KcConnectionText().Compose(), "");

  // Every value a file name may be, and names with "=", read back as set.
  const std::vector<std::string> values = {"x=y.fdb",
                                           "b;Provider=Nope.fdb",
                                           "a,user_name=NOBODY.fdb",
                                           "say \"hi\"",
                                           "it's",
                                           "'both' \"kinds\"",
                                           "\"",
                                           "'",
                                           "\"\"",
                                           " lead",
                                           "trail ",
                                           " ; ",
                                           "tab\there",
                                           "line\nbreak",
                                           "",
                                           "=",
                                           "==",
                                           ";",
                                           "a;'b\";c",
                                           "\x01",
                                           "\xc3\xa9t\xc3\xa9 caf\xc3\xa9.fdb"};
  for (const std::string& value : values) {
    KcConnectionText written;
    written.Set("Provider", "Tarvoque.Firebird");
    written.Set("Data Source", value);
    written.Set("odd=name", value);
    written.Set("User ID", "SYSDBA");
    ASSERT_EQ(written.Unexpressible(), "") << value;
    EXPECT_EQ(KcConnectionText::Parse(written.Compose()).Items(), written.Items())
        << value << " as " << written.Compose();
  }
  KcConnectionText plain;
  plain.Set("a", "it's");
  plain.Set("b", "say \"hi\"");
  plain.Set("c", "x;y");
  plain.Set("d=e", "'");
  EXPECT_EQ(plain.Compose(), "a=\"it's\";b='say \"hi\"';c=\"x;y\";d==e=\"'\"");
}

TEST(ConnectionText, WhatCannotBeWrittenIsNamed)
{
  KcConnectionText text;
  text.Set("Data Source", std::string("a\0b", 3));
  EXPECT_NE(text.Unexpressible().find("NUL"), std::string::npos);
  EXPECT_NE(text.Unexpressible().find("Data Source"), std::string::npos);
  for (const char* name : {"", " lead", "trail ", "a;b", "tab\tname"}) {
    KcConnectionText named;
    named.Set(name, "v");
    EXPECT_NE(named.Unexpressible(), "") << name;
  }
}

}  // namespace
