// tarvoque-bench: the benchmark without a window. Parses the command line,
// makes sure the database exists, runs every requested access path through
// the same worker and backends as the desktop program, and reports.
#include "backends/BenchmarkBackends.h"
#include "backends/ProgramAbout.h"
#include "cli/BenchOptions.h"
#include "cli/BenchOutputs.h"
#include "cli/BenchResults.h"
#include "cli/BenchRunner.h"
#include "cli/BenchSetup.h"
#include "cli/GraphOutput.h"
#include "platform/TerminationSignals.h"
#include "support/FaultHandler.h"
#include "support/LogManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};

// On the signal watcher's thread. The first SIGINT, SIGTERM or SIGHUP ends
// the run gracefully (the exit status is then 128 + its number); a second
// one ends the program at once.
void OnTerminationSignal(int signalNumber)
{
  int none = 0;
  if (stopSignal.compare_exchange_strong(none, signalNumber)) {
    stopRequested = true;
    return;
  }
  KC_LOG("tarvoque-bench", KcLogLevel::Warning,
         FormatString("A second signal (SIG%s): the program ends at once.", ::sigabbrev_np(signalNumber)));
  static const char message[] = "\ntarvoque-bench: interrupted\n";
  (void)!::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(128 + signalNumber);
}

// Stops the Firebird client once every worker has detached.
struct ClientShutdownAtEnd {
  ClientShutdownAtEnd() = default;
  ClientShutdownAtEnd(const ClientShutdownAtEnd&) = delete;
  ClientShutdownAtEnd& operator=(const ClientShutdownAtEnd&) = delete;
  ~ClientShutdownAtEnd() { ShutdownBackends(); }
};

// Where the failure lines send the reader: the log, when its last record
// (the failure's details) reached it. Asked at the failure: a log can stop
// being writable during a run.
std::string DetailsNote(const std::string& logPath)
{
  if (GetLogManager().LastRecordWritten())
    return "details in " + logPath;
  return "no log could be written to " + logPath;
}

// The client's messages come in several lines; the failure is told in one.
std::string OneLine(std::string text)
{
  for (char& c : text)
    if (c == '\n' || c == '\r')
      c = ' ';
  return text;
}

bool WriteFile(const std::string& path, void (*writer)(std::ostream&, const std::vector<HcBenchRun>&),
               const std::vector<HcBenchRun>& runs)
{
  std::ostringstream out;
  writer(out, runs);
  std::string error;
  if (!WriteOutputFile(path, out.str(), error)) {
    std::fprintf(stderr, "tarvoque-bench: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  // Before any thread starts: every thread inherits the blocked signals.
  platform::BlockTerminationSignals();
  KcFaultHandler::Install();
  // A closed standard output would give its number to the next file opened
  // (the log, a database) and the summary would land there: the number is
  // held by /dev/null instead, and the summary is reported as not written.
  const bool outputClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
  if (outputClosed && ::open("/dev/null", O_WRONLY | O_CLOEXEC) != STDOUT_FILENO)
    return 1;
  std::setlocale(LC_ALL, "");
  ClaimQtMainThread();
  std::string backendProblem;
  const bool backendsReady = PrepareBackends(backendProblem);
  const HcBenchParse parse = ParseBenchOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parse.error.empty()) {
    std::fprintf(stderr, "tarvoque-bench: %s\n\n%s", parse.error.c_str(), BenchUsage);
    return 2;
  }
  const char* const logName = "tarvoque-bench.log";
  const KcProgramFiles files = GetProgramFiles();
  if (parse.options.help) {
    std::fputs(BenchUsage, stdout);
    std::fputs(("\n" + ProgramFilesText(files, {"Credentials.xml"}, logName)).c_str(), stdout);
    return 0;
  }
  if (parse.options.version) {
    std::fputs(ProgramVersionText("tarvoque-bench").c_str(), stdout);
    return 0;
  }
  const HcBenchOptions& options = parse.options;

  // Without its folder the log is lost; the run goes on and says so.
  std::string filesProblem;
  if (!files.Prepare(filesProblem))
    std::fprintf(stderr, "tarvoque-bench: %s\n", filesProblem.c_str());
  GetLogManager().SetHeaderNotes(ProgramFilesNotes(files, logName));
  GetLogManager().Init(files.LogFile(logName), true, 1048576, false, true);
  const std::string logPath = GetLogManager().GetFilePath();
  if (!backendsReady)
    KC_LOG("tarvoque-bench", KcLogLevel::Warning, FormatString("Backend set-up: %s", backendProblem.c_str()));

  std::optional<platform::TerminationSignalWatcher> signalWatcher;
  try {
    signalWatcher.emplace(OnTerminationSignal);
  } catch (const std::exception& failure) {
    KC_LOG("tarvoque-bench", KcLogLevel::Warning,
           FormatString("Signals are not watched: %s", failure.what()));
    platform::UnblockTerminationSignals();
  }
  const ClientShutdownAtEnd clientShutdown;

  std::string error;
  // Every output is checked before the measurement spends its time.
  for (const std::string* output : {&options.csvFile, &options.jsonFile, &options.graphFile}) {
    if (!output->empty() && !CheckOutputFile(*output, error)) {
      std::fprintf(stderr, "tarvoque-bench: %s\n", error.c_str());
      return 1;
    }
  }
  std::vector<HcBenchTarget> targets;
  if (!PrepareTargets(options, targets, error)) {
    std::fprintf(stderr, "tarvoque-bench: %s (%s)\n", OneLine(error).c_str(), DetailsNote(logPath).c_str());
    return 1;
  }

  HcBenchRunner runner(options, MakeBenchmarkDatabase, stderr);
  runner.SetStopFlag(&stopRequested);
  bool failed = false;
  for (const HcBenchTarget& target : targets) {
    if (runner.Stopped())
      break;
    if (!runner.RunPath(target)) {
      std::fprintf(stderr, "tarvoque-bench: %s (%s)\n", OneLine(runner.Error()).c_str(),
                   DetailsNote(logPath).c_str());
      failed = true;
      break;
    }
  }

  if (!runner.Runs().empty()) {
    std::fputs("\n", stdout);
    WriteSummaryTable(std::cout, runner.Runs());
    WriteScalingTable(std::cout, runner.Runs());
    WriteLatencyTable(std::cout, runner.Runs());
    if (options.pageSize != 0 || options.buffers != 0 || options.forcedWrites)
      WriteDatabaseConditions(std::cout, runner.Runs());
    std::cout.flush();
    if (outputClosed || !std::cout) {
      std::fprintf(stderr, "tarvoque-bench: cannot write the summary to standard output: %s\n",
                   outputClosed ? "it is closed" : std::strerror(errno));
      failed = true;
    }
  }
  if (!options.csvFile.empty() && !WriteFile(options.csvFile, WriteCsv, runner.Runs()))
    failed = true;
  if (!options.jsonFile.empty() && !WriteFile(options.jsonFile, WriteJson, runner.Runs()))
    failed = true;
  if (!options.graphFile.empty()) {
    // Qt starts only here, after the measuring, and only for the picture.
    std::string graphError;
    if (!WriteGraph(options.graphFile, runner.Runs(), graphError, options.intervalMs)) {
      std::fprintf(stderr, "tarvoque-bench: %s\n", graphError.c_str());
      failed = true;
    }
  }
  if (failed)
    return 1;
  return runner.Stopped() ? 128 + stopSignal.load() : 0;
}
