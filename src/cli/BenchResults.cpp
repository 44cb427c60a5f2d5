#include "cli/BenchResults.h"

#include "engine/RunStatistics.h"
#include "platform/Version.h"

#include <cstdio>
#include <iomanip>

std::string JsonString(const std::string& text)
{
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void WriteSummaryTable(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  out << std::left << std::setw(7) << "path" << std::setw(7) << "op" << std::right << std::setw(12) << "records"
      << std::setw(12) << "time" << std::setw(10) << "avg/s" << std::setw(10) << "max/s" << "  "
      << std::left << std::setw(9) << "protocol" << std::setw(8) << "fw" << "server\n";
  for (const HcBenchRun& run : runs) {
    out << std::left << std::setw(7) << run.path << std::setw(7) << run.operation << std::right << std::setw(12)
        << run.records << std::setw(12) << FormatElapsed(run.processingMs, true) << std::setw(10) << run.averageRate
        << std::setw(10) << run.maxRate << "  " << std::left << std::setw(9) << run.protocol << std::setw(8)
        << (run.forcedWrites ? "on" : "off") << run.serverVersion << (run.stopped ? "  (stopped)" : "");
    if (run.failed != 0)
      out << "  (" << run.failed << " failed)";
    out << "\n";
  }
}

void WriteCsv(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  // One header, one row a sample; the run's summary repeats on every row so
  // the file can be filtered without joins. A run without samples still
  // writes one row with empty sample fields.
  out << "path,operation,devices,records,failed,commit_interval,processing_ms,average_rate,max_rate,stopped,"
         "protocol,forced_writes,server_version,sample_ms,sample_records,sample_rate\n";
  for (const HcBenchRun& run : runs) {
    auto prefix = [&] {
      out << run.path << ',' << run.operation << ',' << run.devices << ',' << run.records << ',' << run.failed
          << ',' << run.commitInterval << ',' << run.processingMs << ',' << run.averageRate << ',' << run.maxRate << ','
          << (run.stopped ? "true" : "false") << ',' << run.protocol << ','
          << (run.forcedWrites ? "true" : "false") << ",\"" << run.serverVersion << "\",";
    };
    if (run.samples.empty()) {
      prefix();
      out << ",,\n";
    }
    for (const HcBenchSample& sample : run.samples) {
      prefix();
      out << sample.ms << ',' << sample.records << ',' << sample.rate << '\n';
    }
  }
}

void WriteJson(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  out << "{\"program\": \"tarvoque-bench\", \"version\": \"" TARVOQUE_VERSION_TEXT "\", \"runs\": [";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const HcBenchRun& run = runs[i];
    out << (i ? ", " : "") << "{\"path\": " << JsonString(run.path) << ", \"operation\": "
        << JsonString(run.operation) << ", \"devices\": " << run.devices << ", \"records\": " << run.records
        << ", \"failed\": " << run.failed << ", \"commit_interval\": " << run.commitInterval << ", \"processing_ms\": " << run.processingMs
        << ", \"average_rate\": " << run.averageRate << ", \"max_rate\": " << run.maxRate
        << ", \"stopped\": " << (run.stopped ? "true" : "false") << ", \"protocol\": " << JsonString(run.protocol)
        << ", \"forced_writes\": " << (run.forcedWrites ? "true" : "false")
        << ", \"server_version\": " << JsonString(run.serverVersion) << ", \"samples\": [";
    for (std::size_t k = 0; k < run.samples.size(); ++k) {
      const HcBenchSample& sample = run.samples[k];
      out << (k ? ", " : "") << "{\"ms\": " << sample.ms << ", \"records\": " << sample.records
          << ", \"rate\": " << sample.rate << "}";
    }
    out << "]}";
  }
  out << "]}\n";
}
