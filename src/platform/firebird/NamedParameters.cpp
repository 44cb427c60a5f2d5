#include "platform/firebird/NamedParameters.h"

namespace platform::firebird {

namespace {

bool IsNameStart(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNamePart(char c)
{
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

char ClosingDelimiter(char opening)
{
  switch (opening) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return opening;
  }
}

// Index just past the literal or comment starting at position, or position
// itself when none starts there. An unterminated one runs to the end.
std::size_t SkipQuotedOrComment(std::string_view s, std::size_t position)
{
  const std::size_t size = s.size();
  const char c = s[position];
  if (c == '\'' || c == '"') {
    // Doubling the quote escapes it, so scanning to the next quote and
    // starting over is enough.
    std::size_t end = s.find(c, position + 1);
    return end == std::string_view::npos ? size : end + 1;
  }
  if (c == '-' && position + 1 < size && s[position + 1] == '-') {
    std::size_t end = s.find('\n', position + 2);
    return end == std::string_view::npos ? size : end + 1;
  }
  if (c == '/' && position + 1 < size && s[position + 1] == '*') {
    std::size_t end = s.find("*/", position + 2);
    return end == std::string_view::npos ? size : end + 2;
  }
  // q'<delimiter>...<closing delimiter>' holds quotes without doubling them;
  // the q must not be the end of a longer identifier.
  if ((c == 'q' || c == 'Q') && position + 2 < size && s[position + 1] == '\'' &&
      (position == 0 || !IsNamePart(s[position - 1]))) {
    const char closing = ClosingDelimiter(s[position + 2]);
    for (std::size_t i = position + 3; i + 1 < size; ++i) {
      if (s[i] == closing && s[i + 1] == '\'')
        return i + 2;
    }
    return size;
  }
  return position;
}

// The characters at which a literal, a comment, a marker or a "?" may begin;
// everything else is copied as it stands.
bool MayStartSomething(char c)
{
  switch (c) {
    case '\'':
    case '"':
    case '-':
    case '/':
    case 'q':
    case 'Q':
    case ':':
    case '?':
      return true;
    default:
      return false;
  }
}

}  // namespace

NamedParameterText ParseNamedParameters(std::string_view statement)
{
  NamedParameterText result;
  result.text.reserve(statement.size());
  // Text is copied in runs: literals, comments and "?" stay in the run, and
  // only a marker ends one.
  std::size_t runStart = 0;
  std::size_t i = 0;
  const std::size_t size = statement.size();
  while (i < size) {
    const char c = statement[i];
    if (!MayStartSomething(c)) {
      ++i;
      continue;
    }
    const std::size_t skipped = SkipQuotedOrComment(statement, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (c == ':' && i + 1 < size && IsNameStart(statement[i + 1])) {
      std::size_t end = i + 2;
      while (end < size && IsNamePart(statement[end])) ++end;
      result.text.append(statement.substr(runStart, i - runStart));
      result.text += '?';
      result.names.emplace_back(statement.substr(i + 1, end - i - 1));
      i = end;
      runStart = end;
      continue;
    }
    if (c == '?')
      result.names.emplace_back();
    ++i;
  }
  result.text.append(statement.substr(runStart));
  return result;
}

}  // namespace platform::firebird
