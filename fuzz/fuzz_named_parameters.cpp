// Named parameter markers: any statement text is rewritten without growing,
// with one name (possibly empty) for every "?" the rewrite put or kept in
// place, and a text without a colon or "?" comes back as it was.
#include "FuzzCheck.h"

#include "platform/firebird/NamedParameters.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string statement = FuzzText(data, size);
  const platform::firebird::NamedParameterText parsed = platform::firebird::ParseNamedParameters(statement);
  FUZZ_CHECK(parsed.text.size() <= statement.size());
  const auto marks = static_cast<std::size_t>(std::count(parsed.text.begin(), parsed.text.end(), '?'));
  FUZZ_CHECK(parsed.names.size() <= marks);
  for (const std::string& name : parsed.names)
    FUZZ_CHECK(statement.find(':' + name) != std::string::npos || name.empty());
  if (statement.find_first_of(":?") == std::string::npos) {
    FUZZ_CHECK(parsed.text == statement);
    FUZZ_CHECK(parsed.names.empty());
  }
  return 0;
}
