// Case that only the letters A to Z have: names of columns, parameters,
// connection items and classes compare this way, whatever the locale, in
// narrow and in UTF-16 text alike. Other characters compare as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

template <typename Char>
constexpr Char LowerAscii(Char c)
{
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

namespace detail {

template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> left, std::basic_string_view<Char> right)
{
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (LowerAscii(left[i]) != LowerAscii(right[i]))
      return false;
  }
  return true;
}

}  // namespace detail

constexpr bool EqualsIgnoringAsciiCase(std::string_view left, std::string_view right)
{
  return detail::EqualsIgnoringAsciiCase(left, right);
}

constexpr bool EqualsIgnoringAsciiCase(std::u16string_view left, std::u16string_view right)
{
  return detail::EqualsIgnoringAsciiCase(left, right);
}

}  // namespace platform
