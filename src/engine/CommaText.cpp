#include "engine/CommaText.h"

namespace {

constexpr char Delimiter = ',';
constexpr char Quote = '"';

bool IsBlank(char c)
{
  return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(const std::string& item)
{
  for (char c : item) {
    if (static_cast<unsigned char>(c) <= ' ' || c == Quote || c == Delimiter)
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> KcCommaText::Split(std::string_view text)
{
  std::vector<std::string> items;
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && IsBlank(text[i])) ++i;
  while (i < size) {
    std::string item;
    if (text[i] == Quote) {
      ++i;
      while (i < size) {
        if (text[i] == Quote) {
          if (i + 1 < size && text[i + 1] == Quote) {
            item += Quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      const std::size_t start = i;
      while (i < size && !IsBlank(text[i]) && text[i] != Delimiter && text[i] != '\0') ++i;
      item.assign(text.substr(start, i - start));
    }
    items.push_back(std::move(item));

    while (i < size && IsBlank(text[i])) ++i;
    if (i < size && text[i] == Delimiter) {
      ++i;
      if (i == size)
        items.emplace_back();
      while (i < size && IsBlank(text[i])) ++i;
    } else if (i < size && text[i] == '\0') {
      break;
    }
  }
  return items;
}

std::string KcCommaText::Join(const std::vector<std::string>& items)
{
  if (items.size() == 1 && items.front().empty())
    return std::string(2, Quote);
  std::string text;
  for (std::size_t n = 0; n < items.size(); ++n) {
    if (n > 0)
      text += Delimiter;
    const std::string& item = items[n];
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += Quote;
    for (char c : item) {
      text += c;
      if (c == Quote)
        text += Quote;
    }
    text += Quote;
  }
  return text;
}

std::string KcCommaText::NameOf(std::string_view item)
{
  const std::size_t equals = item.find('=');
  return std::string(equals == std::string_view::npos ? item : item.substr(0, equals));
}

std::string KcCommaText::ValueOf(std::string_view item)
{
  const std::size_t equals = item.find('=');
  return equals == std::string_view::npos ? std::string() : std::string(item.substr(equals + 1));
}
