#include "engine/ConnectionText.h"

#include "platform/AsciiCase.h"
#include "platform/TextTrim.h"

#include <algorithm>

namespace {

bool IsBlank(char c)
{
  return c == ' ' || (static_cast<unsigned char>(c) < 32);
}

std::string Trimmed(std::string_view text)
{
  return std::string(platform::TrimmedBy(text, IsBlank));
}

}  // namespace

bool KcConnectionText::SameName(std::string_view left, std::string_view right)
{
  return platform::EqualsIgnoringAsciiCase(left, right);
}

KcConnectionText KcConnectionText::Parse(std::string_view text)
{
  KcConnectionText result;
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // The name, up to a single "=" or the end of the item.
    std::string name;
    bool hasValue = false;
    for (; i < size; ++i) {
      const char c = text[i];
      if (c == ';')
        break;
      if (c == '=') {
        if (i + 1 < size && text[i + 1] == '=') {
          name += '=';
          ++i;
          continue;
        }
        // A name counts as empty while it holds only blanks, so that " =x"
        // behaves like "=x".
        if (Trimmed(name).empty())
          continue;
        hasValue = true;
        ++i;
        break;
      }
      name += IsBlank(c) ? ' ' : c;
    }

    std::string value;
    if (hasValue) {
      while (i < size && IsBlank(text[i])) ++i;
      if (i < size && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        for (; i < size; ++i) {
          if (text[i] == quote) {
            if (i + 1 < size && text[i + 1] == quote) {
              value += quote;
              ++i;
              continue;
            }
            ++i;
            break;
          }
          value += text[i];
        }
        // Anything glued to the closing quote stays part of the value.
        std::string rest;
        for (; i < size && text[i] != ';'; ++i) rest += IsBlank(text[i]) ? ' ' : text[i];
        const std::string tail = Trimmed(rest);
        if (!tail.empty())
          value += rest.substr(0, rest.find_last_not_of(' ') + 1);
      } else {
        for (; i < size && text[i] != ';'; ++i) value += IsBlank(text[i]) ? ' ' : text[i];
        value = Trimmed(value);
      }
    }

    const std::string itemName = Trimmed(name);
    if (!itemName.empty())
      result.Set(itemName, value);
    if (i < size && text[i] == ';')
      ++i;
  }
  return result;
}

std::vector<KcConnectionText::Item>::iterator KcConnectionText::Find(std::string_view name)
{
  return std::find_if(items_.begin(), items_.end(),
                      [&](const Item& item) { return SameName(item.first, name); });
}

std::vector<KcConnectionText::Item>::const_iterator KcConnectionText::Find(std::string_view name) const
{
  return std::find_if(items_.begin(), items_.end(),
                      [&](const Item& item) { return SameName(item.first, name); });
}

bool KcConnectionText::Has(std::string_view name) const
{
  return Find(name) != items_.end();
}

std::string KcConnectionText::Value(std::string_view name) const
{
  const auto item = Find(name);
  return item != items_.end() ? item->second : std::string();
}

void KcConnectionText::Set(std::string_view name, std::string_view value)
{
  const auto item = Find(name);
  if (item != items_.end())
    item->second = std::string(value);
  else
    items_.emplace_back(std::string(name), std::string(value));
}

bool KcConnectionText::Remove(std::string_view name)
{
  const auto item = Find(name);
  if (item == items_.end())
    return false;
  items_.erase(item);
  return true;
}

std::string KcConnectionText::QuotedValue(std::string_view value)
{
  // A leading "=" would be read as the second half of a doubled "=" in the name.
  bool needsQuotes =
      !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '=');
  bool hasDouble = false;
  bool hasSingle = false;
  for (char c : value) {
    hasDouble = hasDouble || c == '"';
    hasSingle = hasSingle || c == '\'';
    needsQuotes = needsQuotes || c == ';' || static_cast<unsigned char>(c) < 32;
  }
  // A quote only matters at the start of a value, but a value quoted
  // wherever it holds one reads back the same in any reader of the form.
  if (!needsQuotes && !hasDouble && !hasSingle)
    return std::string(value);
  const char quote = hasDouble && !hasSingle ? '\'' : '"';
  std::string quoted(1, quote);
  for (char c : value) {
    quoted += c;
    if (c == quote)
      quoted += quote;
  }
  quoted += quote;
  return quoted;
}

std::string KcConnectionText::Compose() const
{
  std::string text;
  for (const auto& [name, value] : items_) {
    if (!text.empty())
      text += ';';
    for (char c : name) {
      text += c;
      if (c == '=')
        text += '=';
    }
    text += '=';
    text += QuotedValue(value);
  }
  return text;
}

std::string KcConnectionText::Unexpressible() const
{
  for (const auto& [name, value] : items_) {
    if (value.find('\0') != std::string::npos)
      return "the value of \"" + std::string(name.c_str()) + "\" holds a NUL character";
    const bool badName = name.empty() || IsBlank(name.front()) || IsBlank(name.back()) ||
                         std::any_of(name.begin(), name.end(),
                                     [](char c) { return c == ';' || static_cast<unsigned char>(c) < 32; });
    if (badName)
      return "the item name \"" + std::string(name.c_str()) +
             "\" cannot be written: names may not be empty, start or end with a blank, or hold \";\" "
             "or a control character";
  }
  return std::string();
}
