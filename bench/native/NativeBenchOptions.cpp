#include "NativeBenchOptions.h"

#include <cstdlib>
#include <string>

namespace native_bench {

void PrintUsage(std::FILE* to)
{
  std::fprintf(to,
               "usage: bench-native [--records N] [--rounds N] [--no-memory]\n"
               "  --records N   records per measured run (default 100000, whole passes over 1000 devices)\n"
               "  --read N      records each read covers (default: what the last write left; more fills the\n"
               "                table server-side first)\n"
               "  --rounds N    measured write runs of each path, alternating (default 5; reads: three times "
               "as many)\n"
               "  --no-memory   skip the resident-size check (reads of 100000 and 1000000 records)\n"
               "  --b-first     B writes first in the first round (default A)\n"
               "  --fresh-attach  both sides attach anew for every write run (default: one attachment each)\n"
               "  --fresh-db    a new database file for every round\n"
               "  --async       forced writes off\n"
               "  --no-warm-up  no unmeasured write of each side before the rounds\n"
               "  --fixed-order the same side writes first in every round (default: it changes)\n"
               "  --a-vs-a      B's runs go through the worker as well (the noise floor)\n"
               "  --b-thread    B attaches and writes on a thread of its own\n"
               "  --same-calls  B also describes the bind for every record (the earlier yardstick)\n"
               "  --count       2000- and 4000-record runs of each side with callgrind marks (see\n"
               "                bench/count-instructions.py)\n");
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
  Options options;
  auto number = [](const char* text, std::int32_t minimum, std::int32_t& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < minimum || parsed > 100000000)
      return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--records" && i + 1 < argc) {
      if (!number(argv[++i], options.devices, options.records))
        return std::nullopt;
    } else if (argument == "--read" && i + 1 < argc) {
      if (!number(argv[++i], 0, options.readRecords))
        return std::nullopt;
    } else if (argument == "--rounds" && i + 1 < argc) {
      if (!number(argv[++i], 1, options.rounds))
        return std::nullopt;
    } else if (argument == "--no-memory") {
      options.memory = false;
    } else if (argument == "--b-first") {
      options.bFirst = true;
    } else if (argument == "--fresh-attach") {
      options.freshAttachments = true;
    } else if (argument == "--fresh-db") {
      options.freshDatabase = true;
    } else if (argument == "--async") {
      options.asyncWrites = true;
    } else if (argument == "--fixed-order") {
      options.alternate = false;
    } else if (argument == "--a-vs-a") {
      options.selfCheck = true;
    } else if (argument == "--b-thread") {
      options.bThread = true;
    } else if (argument == "--same-calls") {
      options.sameCalls = true;
    } else if (argument == "--count") {
      options.count = true;
    } else if (argument == "--no-warm-up") {
      options.warmUp = false;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace native_bench
