// The desktop console: the log first, then the data module (which reads the
// settings), then the main window, then the event loop until the window
// closes. Takes no arguments and returns 0.
#include "app/Application.h"
#include "app/EarlyLogRecords.h"
#include "app/MainForm.h"
#include "app/Repository.h"
#include "app/ScriptedRun.h"
#include "app/TerminationSignals.h"
#include "backends/BenchmarkBackends.h"

#include "support/LogManager.h"

#include <memory>
#include <string>

int main(int argc, char** argv)
{
  // Before any thread starts and before the client library is first used.
  std::string backendProblem;
  const bool backendsReady = PrepareBackends(backendProblem);
  try {
    TTerminationSignals terminationSignals;
    TApplication application(argc, argv);
    try {
      // The log first: reading the settings may have something to tell.
      TApplication::StartLog();
      TEarlyLogRecords earlyRecords;
      if (!backendsReady)
        KC_LOG("tarvoque", KcLogLevel::Warning, FormatString("Backend set-up: %s", backendProblem.c_str()));
      std::unique_ptr<TScriptedRun> scripted = TScriptedRun::FromEnvironment();
      TRepository repository(MakeBenchmarkDatabase);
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
  } catch (...) {
    // Not even the application object could be made: nothing to show it in.
  }
  return 0;
}
