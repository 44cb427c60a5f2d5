// Blanks cut from both ends of a text. What counts as a blank belongs to the
// grammar being read (a number in a text, an XML value, a connection item),
// so the caller names it. Views into the caller's text; any thread.
#pragma once

#include <string_view>

namespace platform {

template <typename IsBlank>
constexpr std::string_view TrimmedBy(std::string_view text, IsBlank isBlank)
{
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Cuts every character of blanks from both ends.
constexpr std::string_view Trimmed(std::string_view text, std::string_view blanks)
{
  return TrimmedBy(text, [blanks](char c) { return blanks.find(c) != std::string_view::npos; });
}

// Blanks around a number or a date written as text, as the variant and the
// OLE DB conversions read it.
inline constexpr std::string_view ValueBlanks = " \t";

}  // namespace platform
