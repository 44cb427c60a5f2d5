// The runner's command line: the input is a list of arguments separated by
// NUL bytes. Any list is either refused with a reason or accepted with every
// number inside its range, and a password is never accepted.
#include "FuzzCheck.h"

#include "cli/BenchOptions.h"
#include "engine/ConnectionText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::vector<std::string> arguments;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (!current.empty())
    arguments.push_back(current);

  const HcBenchParse parse = ParseBenchOptions(arguments);
  if (!parse.error.empty())
    return 0;
  const HcBenchOptions& options = parse.options;
  FUZZ_CHECK(!options.paths.empty());
  for (std::int32_t path : options.paths) FUZZ_CHECK(path >= 0 && path <= 2 && IsPathAvailable(path));
  FUZZ_CHECK(!options.database.empty());
  FUZZ_CHECK(options.devices >= 1 && options.devices <= 100000);
  FUZZ_CHECK(options.records >= 1 && options.records <= 2100000000);
  FUZZ_CHECK(options.commitInterval >= 1 && options.commitInterval <= 100000);
  FUZZ_CHECK(options.progressSeconds >= 1 && options.progressSeconds <= 86400);
  FUZZ_CHECK(!KcConnectionText::Parse(options.dataSource).Has("Password"));
  return 0;
}
