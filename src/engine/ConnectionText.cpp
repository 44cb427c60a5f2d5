#include "engine/ConnectionText.h"

#include "platform/AsciiCase.h"

#include <algorithm>

namespace {

bool IsBlank(char c)
{
  return c == ' ' || (static_cast<unsigned char>(c) < 32);
}

std::string Trimmed(const std::string& text)
{
  const auto first = std::find_if(text.begin(), text.end(), [](char c) { return !IsBlank(c); });
  const auto last = std::find_if(text.rbegin(), text.rend(), [](char c) { return !IsBlank(c); }).base();
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace

bool KcConnectionText::SameName(std::string_view left, std::string_view right)
{
  return platform::EqualsIgnoringAsciiCase(left, right);
}

KcConnectionText KcConnectionText::Parse(std::string_view text)
{
  KcConnectionText result;
  std::string name;
  std::string value;
  bool inValue = false;

  // A name counts as empty while it holds only blanks, so that " =x" and
  // " ;" behave like "=x" and ";".
  const auto flush = [&] {
    const std::string itemName = Trimmed(name);
    if (!itemName.empty())
      result.Set(itemName, Trimmed(value));
    name.clear();
    value.clear();
    inValue = false;
  };

  for (char c : text) {
    if (IsBlank(c))
      c = ' ';
    if (c == ';') {
      flush();
    } else if (c == '=') {
      if (!inValue && !Trimmed(name).empty())
        inValue = true;
      // Otherwise dropped: no name before it, or already inside the value.
    } else if (inValue) {
      value += c;
    } else {
      name += c;
    }
  }
  flush();
  return result;
}

std::vector<KcConnectionText::Item>::iterator KcConnectionText::Find(std::string_view name)
{
  return std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return SameName(item.first, name); });
}

std::vector<KcConnectionText::Item>::const_iterator KcConnectionText::Find(std::string_view name) const
{
  return std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return SameName(item.first, name); });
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

std::string KcConnectionText::Compose() const
{
  std::string text;
  for (const auto& [name, value] : items_) {
    if (!text.empty())
      text += ';';
    text += name;
    text += '=';
    text += value;
  }
  return text;
}
