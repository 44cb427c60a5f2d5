// The desktop console: the log first, then the data module (which reads the
// settings), then the main window, then the event loop until the window
// closes, and 0. --help and --version answer without a window; every other
// argument is left to Qt.
#include "app/Application.h"
#include "app/EarlyLogRecords.h"
#include "app/MainForm.h"
#include "app/Repository.h"
#include "app/ScriptedRun.h"
#include "app/TerminationSignals.h"
#include "backends/BenchmarkBackends.h"
#include "backends/ProgramAbout.h"
#include "platform/TerminationSignals.h"

#include "support/FaultHandler.h"
#include "support/LogManager.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const char* const ConsoleUsage =
    "usage: tarvoque [--help] [--version] [Qt options]\n"
    "\n"
    "The desktop console of the Tarvoque benchmark for the Firebird database.\n"
    "\n"
    "  -h, --help  show this text and where the program keeps its files\n"
    "  --version   show the versions of the program and of the Firebird client library\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, -display NAME, ...) are taken as well.\n";

const char* const LogName = "Skorval.log";

// Answers --help and --version on standard output; nothing when neither is asked.
bool AnswerInformationOption(int argc, char** argv, const KcProgramFiles& files)
{
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(ConsoleUsage, stdout);
      const std::string text =
          "\n" +
          ProgramFilesText(files, {"DataSource.xml", "NativeConnection.xml", "Credentials.xml"}, LogName);
      std::fputs(text.c_str(), stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(ProgramVersionText("tarvoque").c_str(), stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv)
{
  // Before any thread starts (Qt's, the client library's): every thread
  // inherits the blocked signals, which only TTerminationSignals takes.
  platform::BlockTerminationSignals();
  KcFaultHandler::Install();
  const KcProgramFiles files = GetProgramFiles();
  if (AnswerInformationOption(argc, argv, files))
    return 0;
  // Without its folders the settings and the log are lost; the program goes on.
  std::string filesProblem;
  if (!files.Prepare(filesProblem))
    std::fprintf(stderr, "tarvoque: %s\n", filesProblem.c_str());
  GetLogManager().SetHeaderNotes(ProgramFilesNotes(files, LogName));
  // Before any thread starts and before the client library is first used.
  std::string backendProblem;
  const bool backendsReady = PrepareBackends(backendProblem);
  try {
    TTerminationSignals terminationSignals;
    TApplication application(argc, argv);
    try {
      // The log first: reading the settings may have something to tell.
      TApplication::StartLog(files.LogFile(LogName));
      TEarlyLogRecords earlyRecords;
      if (!backendsReady)
        KC_LOG("tarvoque", KcLogLevel::Warning, FormatString("Backend set-up: %s", backendProblem.c_str()));
      std::unique_ptr<TScriptedRun> scripted = TScriptedRun::FromEnvironment();
      TRepository repository(MakeBenchmarkDatabase, files.SettingsFolder);
      Repository = &repository;
      {
        earlyRecords.Stop();
        TForm1 form(repository, scripted.get());
        Form1 = &form;
        // The status bar shows what went wrong before the window was there.
        earlyRecords.HandTo(form);
        terminationSignals.CloseOnSignal(&form);
        form.show();
        if (scripted)
          scripted->Start(form);
        TApplication::exec();
        terminationSignals.CloseOnSignal(nullptr);
        Form1 = nullptr;
      }
      Repository = nullptr;
    } catch (...) {
      Form1 = nullptr;
      Repository = nullptr;
      TApplication::ShowException(std::current_exception());
    }
    // Every worker has detached with the repository; a second signal still
    // ends the program while the client stops.
    ShutdownBackends();
  } catch (...) {
    // Not even the application object could be made: nothing to show it in.
  }
  return 0;
}
