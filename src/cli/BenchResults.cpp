#include "cli/BenchResults.h"

#include "engine/RunStatistics.h"
#include "platform/Version.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <map>
#include <sstream>
#include <tuple>

std::string JsonString(const std::string& text)
{
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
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
  out << std::left << std::setw(7) << "path" << std::setw(7) << "op" << std::right << std::setw(12)
      << "records" << std::setw(12) << "time" << std::setw(10) << "avg/s" << std::setw(10) << "max/s"
      << "  " << std::left << std::setw(9) << "protocol" << std::setw(8) << "fw"
      << "server\n";
  for (const HcBenchRun& run : runs) {
    out << std::left << std::setw(7) << run.path << std::setw(7) << run.operation << std::right
        << std::setw(12) << run.records << std::setw(12) << FormatElapsed(run.processingMs, true)
        << std::setw(10) << run.averageRate << std::setw(10) << run.maxRate << "  " << std::left
        << std::setw(9) << run.protocol << std::setw(8) << (run.forcedWrites ? "on" : "off")
        << run.serverVersion << (run.stopped ? "  (stopped)" : "");
    if (run.failed != 0)
      out << "  (" << run.failed << " failed)";
    if (run.clients != 1)
      out << "  (" << run.clients << " clients)";
    if (run.statement != "per-record")
      out << "  (" << run.statement << ")";
    if (run.repetition != 1)
      out << "  (repetition " << run.repetition << ")";
    out << "\n";
  }
}

void WriteCsv(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  // One header, one row a sample; the run's summary repeats on every row so
  // the file can be filtered without joins. A run without samples still
  // writes one row with empty sample fields.
  out << "path,operation,devices,records,failed,commit_interval,processing_ms,average_rate,max_rate,stopped,"
         "protocol,forced_writes,server_version,sample_ms,sample_records,sample_rate,clients,statement,"
         "repetition,"
         "page_size,buffers,execute_p50_us,execute_p95_us,execute_p99_us,execute_max_us,commit_p50_us,commit_"
         "p95_us,"
         "commit_p99_us,commit_max_us,transaction_p50_us,transaction_p95_us,transaction_p99_us,transaction_"
         "max_us\n";
  for (const HcBenchRun& run : runs) {
    auto prefix = [&] {
      out << run.path << ',' << run.operation << ',' << run.devices << ',' << run.records << ',' << run.failed
          << ',' << run.commitInterval << ',' << run.processingMs << ',' << run.averageRate << ','
          << run.maxRate << ',' << (run.stopped ? "true" : "false") << ',' << run.protocol << ','
          << (run.forcedWrites ? "true" : "false") << ",\"" << run.serverVersion << "\",";
    };
    // Appended after the sample fields, so the columns of before keep their places.
    auto suffix = [&] {
      out << ',' << run.clients << ',' << run.statement << ',' << run.repetition << ',' << run.pageSize << ','
          << run.buffers;
      for (const HcBenchLatency* latency : {&run.execute, &run.commit, &run.transaction}) {
        if (run.hasLatency)
          out << ',' << latency->p50 << ',' << latency->p95 << ',' << latency->p99 << ',' << latency->max;
        else
          out << ",,,,";
      }
      out << '\n';
    };
    if (run.samples.empty()) {
      prefix();
      out << ",,";
      suffix();
    }
    for (const HcBenchSample& sample : run.samples) {
      prefix();
      out << sample.ms << ',' << sample.records << ',' << sample.rate;
      suffix();
    }
  }
}

void WriteJson(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  out << "{\"program\": \"tarvoque-bench\", \"version\": \"" TARVOQUE_VERSION_TEXT "\", \"runs\": [";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const HcBenchRun& run = runs[i];
    out << (i ? ", " : "") << "{\"path\": " << JsonString(run.path)
        << ", \"operation\": " << JsonString(run.operation) << ", \"devices\": " << run.devices
        << ", \"records\": " << run.records << ", \"failed\": " << run.failed
        << ", \"commit_interval\": " << run.commitInterval << ", \"processing_ms\": " << run.processingMs
        << ", \"average_rate\": " << run.averageRate << ", \"max_rate\": " << run.maxRate
        << ", \"stopped\": " << (run.stopped ? "true" : "false")
        << ", \"protocol\": " << JsonString(run.protocol)
        << ", \"forced_writes\": " << (run.forcedWrites ? "true" : "false")
        << ", \"server_version\": " << JsonString(run.serverVersion) << ", \"clients\": " << run.clients
        << ", \"statement\": " << JsonString(run.statement) << ", \"repetition\": " << run.repetition
        << ", \"page_size\": " << run.pageSize << ", \"buffers\": " << run.buffers << ", \"per_client\": [";
    for (std::size_t k = 0; k < run.perClient.size(); ++k) {
      const HcBenchClient& client = run.perClient[k];
      out << (k ? ", " : "") << "{\"client\": " << k << ", \"records\": " << client.records
          << ", \"failed\": " << client.failed << ", \"processing_ms\": " << client.processingMs
          << ", \"average_rate\": " << client.averageRate << "}";
    }
    out << "]";
    if (run.hasLatency) {
      out << ", \"latency_us\": {";
      const char* names[] = {"execute", "commit", "transaction"};
      const HcBenchLatency* latencies[] = {&run.execute, &run.commit, &run.transaction};
      for (int k = 0; k < 3; ++k) {
        const HcBenchLatency& latency = *latencies[k];
        out << (k ? ", " : "") << '"' << names[k] << "\": {\"count\": " << latency.count
            << ", \"p50\": " << latency.p50 << ", \"p95\": " << latency.p95 << ", \"p99\": " << latency.p99
            << ", \"max\": " << latency.max << "}";
      }
      out << "}";
    }
    out << ", \"samples\": [";
    for (std::size_t k = 0; k < run.samples.size(); ++k) {
      const HcBenchSample& sample = run.samples[k];
      out << (k ? ", " : "") << "{\"ms\": " << sample.ms << ", \"records\": " << sample.records
          << ", \"rate\": " << sample.rate << "}";
    }
    out << "]}";
  }
  out << "]}\n";
}

namespace {

// One measurement: the runs that differ only by their repetition.
using MeasurementKey = std::tuple<std::string, std::string, std::string, std::int32_t>;

std::uint32_t Median(std::vector<std::uint32_t> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0)
    return 0;
  return n % 2 == 1 ? values[n / 2]
                    : static_cast<std::uint32_t>(
                          (static_cast<std::uint64_t>(values[n / 2 - 1]) + values[n / 2] + 1) / 2);
}

}  // namespace

void WriteScalingTable(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  // In the order the measurements were first run.
  std::vector<MeasurementKey> order;
  std::map<MeasurementKey, std::vector<std::uint32_t>> rates;
  bool repeated = false;
  std::map<std::tuple<std::string, std::string, std::string>, int> counts;
  for (const HcBenchRun& run : runs) {
    const MeasurementKey key{run.path, run.operation, run.statement, run.clients};
    if (rates.find(key) == rates.end()) {
      order.push_back(key);
      ++counts[{run.path, run.operation, run.statement}];
    }
    std::vector<std::uint32_t>& list = rates[key];
    list.push_back(run.averageRate);
    repeated = repeated || list.size() > 1;
  }
  bool scaling = false;
  for (const auto& [key, count] : counts) scaling = scaling || count > 1;
  if (!repeated && !scaling)
    return;
  out << "\n"
      << std::left << std::setw(7) << "path" << std::setw(7) << "op" << std::setw(12) << "statement"
      << std::right << std::setw(8) << "clients" << std::setw(6) << "runs" << std::setw(12) << "median/s"
      << std::setw(10) << "min/s" << std::setw(10) << "max/s" << std::setw(12) << "x 1 client"
      << "\n";
  for (const MeasurementKey& key : order) {
    const auto& [path, operation, statement, clients] = key;
    const std::vector<std::uint32_t>& list = rates[key];
    const std::uint32_t median = Median(list);
    out << std::left << std::setw(7) << path << std::setw(7) << operation << std::setw(12) << statement
        << std::right << std::setw(8) << clients << std::setw(6) << list.size() << std::setw(12) << median
        << std::setw(10) << *std::min_element(list.begin(), list.end()) << std::setw(10)
        << *std::max_element(list.begin(), list.end());
    const auto one = rates.find(MeasurementKey{path, operation, statement, 1});
    if (one != rates.end() && Median(one->second) != 0) {
      std::ostringstream ratio;
      ratio << std::fixed << std::setprecision(2) << static_cast<double>(median) / Median(one->second);
      out << std::setw(12) << ratio.str();
    } else {
      out << std::setw(12) << "-";
    }
    out << "\n";
  }
}

void WriteLatencyTable(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  bool any = false;
  for (const HcBenchRun& run : runs) any = any || run.hasLatency;
  if (!any)
    return;
  out << "\nlatency in microseconds: p50 / p95 / p99 / max\n";
  const auto figures = [](const HcBenchLatency& latency) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << latency.p50 << " / " << latency.p95 << " / " << latency.p99
         << " / " << latency.max;
    return text.str();
  };
  out << std::left << std::setw(7) << "path" << std::setw(8) << "clients" << std::setw(5) << "rep"
      << std::setw(40) << "insert" << std::setw(40) << "commit"
      << "transaction\n";
  for (const HcBenchRun& run : runs) {
    if (!run.hasLatency)
      continue;
    out << std::left << std::setw(7) << run.path << std::setw(8) << run.clients << std::setw(5)
        << run.repetition << std::setw(40) << figures(run.execute) << std::setw(40) << figures(run.commit)
        << figures(run.transaction) << "\n";
  }
}

void WriteDatabaseConditions(std::ostream& out, const std::vector<HcBenchRun>& runs)
{
  std::string previous;
  out << "\n";
  for (const HcBenchRun& run : runs) {
    if (run.path == previous)
      continue;
    previous = run.path;
    out << std::left << std::setw(7) << run.path << "database page size " << run.pageSize
        << " bytes, page cache " << run.buffers << " pages, forced writes "
        << (run.forcedWrites ? "on" : "off") << "\n";
  }
}
