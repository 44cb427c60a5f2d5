// Named parameter markers in a statement text. The client library knows only
// positional "?" markers; statements here name theirs (":SERIAL_NUMBER"), so
// the text is rewritten before it is prepared. Pure function; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::firebird {

struct NamedParameterText {
  // The statement with every ":NAME" marker replaced by "?".
  std::string text;
  // One entry per "?" of text, in order of appearance: the marker's name as
  // written (without the colon), or an empty name for a "?" that was already
  // in the statement. A name used twice appears twice.
  std::vector<std::string> names;
};

// A marker is a colon followed by a name: a letter or "_", then letters,
// digits, "_" and "$". Markers and "?" are only recognised outside
// single-quoted strings (including q'{...}' strings), double-quoted
// identifiers, "--" line comments and "/* */" block comments; a colon not
// followed by a name stays as it is.
NamedParameterText ParseNamedParameters(std::string_view statement);

}  // namespace platform::firebird
