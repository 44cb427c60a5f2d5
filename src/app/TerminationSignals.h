// Turns SIGTERM and SIGINT into closing the main window, exactly as its close
// button does (worker stopped, settings written, log footer), instead of the
// default end that would skip all of that. The signal handler only writes
// the signal's number into a pipe; a socket notifier reads it on the UI
// thread. One object per program, constructed on the main thread before the
// window exists, so that an early signal waits in the pipe.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

class TTerminationSignals : public QObject {
  Q_OBJECT

public:
  // Installs the handlers. Throws std::runtime_error when the pipe cannot be made.
  TTerminationSignals();
  // Restores the previous handlers and closes the pipe.
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // From now on a caught signal closes window (needs the application object).
  void CloseOnSignal(QWidget* window);

  // The number of the last signal caught; 0 before any.
  int LastSignal() const { return lastSignal_; }

private:
  void ReadSignal();

  int pipe_[2] = {-1, -1};
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
  QSocketNotifier* notifier_ = nullptr;
  QWidget* window_ = nullptr;
  int lastSignal_ = 0;
};
