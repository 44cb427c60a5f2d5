// Turns SIGTERM, SIGINT and SIGHUP into closing the main window, exactly as
// its close button does (run stopped after its current record, worker
// detached, settings written, log footer), instead of the default end that
// would skip all of that. A second signal ends the program at once (exit
// status 128 + its number). The signals are blocked in every thread from the
// start of main (platform::BlockTerminationSignals) and read by a
// platform::TerminationSignalWatcher, whose thread writes the number into a
// pipe; a socket notifier reads it on the UI thread. One object per program,
// constructed on the main thread before the window exists, so that an early
// signal waits in the pipe.
#pragma once

#include "platform/TerminationSignals.h"

#include <QObject>

#include <atomic>
#include <memory>

class QSocketNotifier;
class QWidget;

class TTerminationSignals : public QObject {
  Q_OBJECT

public:
  // Starts watching (when no watcher can start, the signals are unblocked in
  // the calling thread instead). Throws std::runtime_error when the pipe
  // cannot be made.
  TTerminationSignals();
  // Stops watching and closes the pipe; the signals stay blocked.
  ~TTerminationSignals() override;
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // From now on a caught signal closes window (needs the application object).
  void CloseOnSignal(QWidget* window);

  // The number of the last signal caught; 0 before any.
  int LastSignal() const { return lastSignal_; }

private:
  void OnSignal(int signalNumber);
  void ReadSignal();

  int pipe_[2] = {-1, -1};
  std::atomic<int> received_{0};
  QSocketNotifier* notifier_ = nullptr;
  QWidget* window_ = nullptr;
  int lastSignal_ = 0;
  std::unique_ptr<platform::TerminationSignalWatcher> watcher_;
};
