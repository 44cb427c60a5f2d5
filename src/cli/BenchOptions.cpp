#include "cli/BenchOptions.h"

#include "backends/BenchmarkBackends.h"
#include "cli/GraphOutput.h"
#include "engine/ConnectionText.h"

#include <charconv>

const char* const BenchUsage =
    "usage: tarvoque-bench [--path native|ado|oledb[,...]] [--database NAME] [--data-source TEXT]\n"
    "                      [--user NAME] [--devices N] [--records N] [--commit N]\n"
    "                      [--no-read] [--keep-tables] [--progress SECONDS] [--interval MS]\n"
    "                      [--seed N] [--clients N[,N...]] [--statement per-record|prepared]\n"
    "                      [--duration SECONDS] [--repeat K] [--page-size N]\n"
    "                      [--forced-writes on|off] [--buffers N]\n"
    "                      [--csv FILE] [--json FILE] [--graph FILE]\n"
    "       tarvoque-bench --help | --version\n"
    "\n"
    "  --path         access paths to measure, one after the other (default native)\n"
    "  --database     database file (embedded engine) or host:/path (server);\n"
    "                 default tarvoque-bench.fdb in the current folder, created if missing\n"
    "  --data-source  OLE DB initialization string for the ado and oledb paths\n"
    "  --user         user name (default: the credentials setting, SYSDBA);\n"
    "                 the password comes from ISC_PASSWORD or the credentials setting\n"
    "  --devices      simulated printers, 1 to 100000 (default 1000)\n"
    "  --records      status records to write, 1 to 2100000000 (default 100000)\n"
    "  --commit       records per transaction, 1 to 100000 (default 1000)\n"
    "  --no-read      do not read the records back\n"
    "  --keep-tables  keep the existing tables, their devices and rows (the stored\n"
    "                 devices must be the ones --devices makes)\n"
    "  --progress     seconds between progress lines when not on a terminal (default 5)\n"
    "  --interval     milliseconds between samples, 10 to 60000 (default 500, as the desktop)\n"
    "  --seed         seed of the records' data values, 1 to 2147483646 (default 1):\n"
    "                 the same request stores the same rows\n"
    "  --clients      clients at once, 1 to 64, each with its own attachment, transaction\n"
    "                 and thread over its own slice of the devices (default 1); a list\n"
    "                 (1,2,4,8) runs each count in turn and shows the scaling\n"
    "  --statement    per-record: load and prepare the insert for every record (default);\n"
    "                 prepared: prepare it once per client and run\n"
    "  --duration     write whole passes for this many seconds instead of --records\n"
    "  --repeat       run each measurement K times on fresh tables (1 to 100, default 1);\n"
    "                 the summary shows median, min and max\n"
    "  --page-size    page size of a database the runner creates: 4096, 8192, 16384 or 32768\n"
    "  --forced-writes on|off: set the database's forced writes for the run\n"
    "  --buffers      page cache of the database in pages, 50 to 131072, set for the run\n"
    "                 (default: the database's own)\n"
    "  --csv, --json  write the summary and the samples of every run\n"
    "  --graph        write the performance graph (SVG, PNG or PDF by extension)\n"
    "  --help         show this text and where the program keeps its files\n"
    "  --version      show the versions of the program and of the Firebird client library\n";

namespace {

const char* const pathNames[] = {"native", "ado", "oledb"};

bool ParseNumber(const std::string& text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty() && value >= minimum && value <= maximum;
}

bool ParseClients(const std::string& text, std::vector<std::int32_t>& clients, std::string& error)
{
  clients.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos)
      comma = text.size();
    std::int64_t count = 0;
    if (!ParseNumber(text.substr(start, comma - start), 1, 64, count)) {
      error = "--clients takes whole numbers from 1 to 64, separated by commas, not '" + text + "'";
      return false;
    }
    clients.push_back(static_cast<std::int32_t>(count));
    start = comma + 1;
  }
  return true;
}

bool ParsePaths(const std::string& text, std::vector<std::int32_t>& paths, std::string& error)
{
  paths.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos)
      comma = text.size();
    const std::string name = text.substr(start, comma - start);
    std::int32_t number = -1;
    for (std::int32_t i = 0; i < 3; ++i)
      if (name == pathNames[i])
        number = i;
    if (number < 0) {
      error = "unknown access path '" + name + "' (native, ado or oledb)";
      return false;
    }
    if (!IsPathAvailable(number)) {
      error = "the " + name + " access path is not available in this build yet";
      return false;
    }
    paths.push_back(number);
    start = comma + 1;
  }
  return true;
}

}  // namespace

const char* PathName(std::int32_t path)
{
  return path >= 0 && path < 3 ? pathNames[path] : "unknown";
}

bool IsPathAvailable(std::int32_t path)
{
  return HasBackend(path);
}

HcBenchParse ParseBenchOptions(const std::vector<std::string>& arguments)
{
  HcBenchParse result;
  HcBenchOptions& options = result.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        result.error = argument + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    auto number = [&](std::int64_t minimum, std::int64_t maximum, std::int64_t& out) {
      std::string text;
      if (!value(text))
        return false;
      if (!ParseNumber(text, minimum, maximum, out)) {
        result.error = argument + " takes a whole number from " + std::to_string(minimum) + " to " +
                       std::to_string(maximum) + ", not '" + text + "'";
        return false;
      }
      return true;
    };
    std::string text;
    std::int64_t n = 0;
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--path") {
      if (!value(text) || !ParsePaths(text, options.paths, result.error))
        return result;
    } else if (argument == "--database") {
      if (!value(options.database))
        return result;
      if (options.database.empty()) {
        result.error = "--database needs a non-empty name";
        return result;
      }
    } else if (argument == "--data-source") {
      if (!value(options.dataSource))
        return result;
      if (KcConnectionText::Parse(options.dataSource).Has("Password")) {
        result.error =
            "passwords are not taken on the command line: leave Password out of --data-source and set "
            "ISC_PASSWORD or the credentials setting";
        return result;
      }
    } else if (argument == "--user") {
      if (!value(text))
        return result;
      options.user = text;
    } else if (argument == "--devices") {
      if (!number(1, 100000, n))
        return result;
      options.devices = static_cast<std::int32_t>(n);
    } else if (argument == "--records") {
      if (!number(1, 2100000000, n))
        return result;
      options.records = static_cast<std::int32_t>(n);
    } else if (argument == "--commit") {
      if (!number(1, 100000, n))
        return result;
      options.commitInterval = static_cast<std::int32_t>(n);
    } else if (argument == "--no-read") {
      options.read = false;
    } else if (argument == "--keep-tables") {
      options.keepTables = true;
    } else if (argument == "--progress") {
      if (!number(1, 86400, n))
        return result;
      options.progressSeconds = static_cast<std::uint32_t>(n);
    } else if (argument == "--interval") {
      if (!number(10, 60000, n))
        return result;
      options.intervalMs = static_cast<std::uint32_t>(n);
    } else if (argument == "--seed") {
      // minstd takes its seed modulo 2147483647 and 0 as 1: this range keeps
      // different seeds different.
      if (!number(1, 2147483646, n))
        return result;
      options.seed = static_cast<std::uint32_t>(n);
    } else if (argument == "--clients") {
      if (!value(text) || !ParseClients(text, options.clients, result.error))
        return result;
    } else if (argument == "--statement") {
      if (!value(text))
        return result;
      if (text != "per-record" && text != "prepared") {
        result.error = "--statement takes per-record or prepared, not '" + text + "'";
        return result;
      }
      options.preparedStatement = text == "prepared";
    } else if (argument == "--duration") {
      if (!number(1, 86400, n))
        return result;
      options.durationSeconds = static_cast<std::uint32_t>(n);
    } else if (argument == "--repeat") {
      if (!number(1, 100, n))
        return result;
      options.repeat = static_cast<std::int32_t>(n);
    } else if (argument == "--page-size") {
      if (!number(4096, 32768, n))
        return result;
      if (n != 4096 && n != 8192 && n != 16384 && n != 32768) {
        result.error = "--page-size takes 4096, 8192, 16384 or 32768, not '" + std::to_string(n) + "'";
        return result;
      }
      options.pageSize = static_cast<std::int32_t>(n);
    } else if (argument == "--forced-writes") {
      if (!value(text))
        return result;
      if (text != "on" && text != "off") {
        result.error = "--forced-writes takes on or off, not '" + text + "'";
        return result;
      }
      options.forcedWrites = text == "on";
    } else if (argument == "--buffers") {
      if (!number(50, 131072, n))
        return result;
      options.buffers = static_cast<std::int32_t>(n);
    } else if (argument == "--csv" || argument == "--json") {
      std::string& file = argument == "--csv" ? options.csvFile : options.jsonFile;
      if (!value(file))
        return result;
      if (file.empty()) {
        result.error = argument + " needs a file name";
        return result;
      }
    } else if (argument == "--graph") {
      if (!value(options.graphFile))
        return result;
      if (!GraphFormatOf(options.graphFile)) {
        result.error =
            "--graph takes a file name ending in .svg, .png or .pdf, not '" + options.graphFile + "'";
        return result;
      }
    } else if (argument == "--password" || argument.rfind("--password=", 0) == 0) {
      result.error =
          "passwords are not taken on the command line: set ISC_PASSWORD or the credentials setting";
      return result;
    } else {
      result.error = "unknown argument '" + argument + "'";
      return result;
    }
  }
  for (std::int32_t clients : options.clients) {
    if (clients > options.devices) {
      result.error = "--clients " + std::to_string(clients) +
                     " needs at least as many devices; give --devices " + std::to_string(clients) +
                     " or more";
      return result;
    }
  }
  // A write makes whole passes over the devices: fewer records than devices
  // would write none and look like a measured run.
  if (options.durationSeconds == 0 && options.records < options.devices) {
    result.error = "--records " + std::to_string(options.records) + " is less than one pass over the " +
                   std::to_string(options.devices) + " devices; give --records " +
                   std::to_string(options.devices) + " or more, or fewer --devices";
    return result;
  }
  if (options.repeat > 1 && options.keepTables) {
    result.error = "--repeat runs on fresh tables; leave out --keep-tables";
    return result;
  }
  return result;
}
