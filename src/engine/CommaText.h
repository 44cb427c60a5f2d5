// The comma text of a string list: items separated by commas, an item that
// is empty, or holds a blank, a control character, a comma or a double quote,
// written in double quotes with inner quotes doubled. The native connection
// string is such a text of name=value items. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class KcCommaText {
public:
  // The items of a comma text. Outside quotes, blanks and control characters
  // separate items just as commas do, and are dropped around them; a quoted
  // part ends at its closing quote and anything glued to it starts the next
  // item. An empty or blank text has no items; a trailing comma adds an empty
  // item.
  static std::vector<std::string> Split(std::string_view text);

  // The comma text of the items; Split(Join(items)) == items, except that a
  // list of one empty item is written as "\"\"" and reads back as such.
  static std::string Join(const std::vector<std::string>& items);

  // The part of a "name=value" item before its first "=", and the rest after
  // it; an item without "=" is a name with an empty value.
  static std::string NameOf(std::string_view item);
  static std::string ValueOf(std::string_view item);
};
