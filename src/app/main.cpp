// The desktop console: the data module first, then the main window, then the
// event loop until the window closes. Takes no arguments and returns 0.
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/Repository.h"
#include "app/ScriptedRun.h"
#include "app/TerminationSignals.h"
#include "backends/BenchmarkBackends.h"
#include "platform/TerminationSignals.h"

#include "support/FaultHandler.h"
#include "support/LogManager.h"

#include <memory>
#include <string>

int main(int argc, char** argv)
{
  // Before any thread starts (Qt's, the client library's): every thread
  // inherits the blocked signals, which only TTerminationSignals takes.
  platform::BlockTerminationSignals();
  KcFaultHandler::Install();
  // Before any thread starts and before the client library is first used.
  std::string backendProblem;
  const bool backendsReady = PrepareBackends(backendProblem);
  try {
    TTerminationSignals terminationSignals;
    TApplication application(argc, argv);
    try {
      std::unique_ptr<TScriptedRun> scripted = TScriptedRun::FromEnvironment();
      TRepository repository(MakeBenchmarkDatabase);
      Repository = &repository;
      {
        TForm1 form(repository, scripted.get());
        Form1 = &form;
        // The window has started the log.
        if (!backendsReady)
          KC_LOG("tarvoque", KcLogLevel::Warning, FormatString("Backend set-up: %s", backendProblem.c_str()));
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
