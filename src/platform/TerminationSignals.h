// The signals that ask a program to end (SIGINT, SIGTERM, SIGHUP), taken in
// one place. BlockTerminationSignals, called first thing in main before any
// thread exists, blocks them in the main thread, so that every thread started
// later (Qt's, the Firebird client's and its engine's) inherits the mask and
// no signal handler ever runs for them: the client library installs handlers
// of its own when it first attaches, and its handler shuts the client down on
// its own thread while attachments are still in use. A
// TerminationSignalWatcher then reads the signals from a signalfd on a thread
// of its own and calls its handler there, in ordinary thread context.
#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace platform {

// SIGINT, SIGTERM and SIGHUP.
sigset_t TerminationSignalSet();

// Blocks the three in the calling thread (the threads it starts inherit the
// mask). A signal that the program inherited as ignored (nohup, a background
// job's SIGINT) stays ignored: the watcher drops it. Safe to call again.
void BlockTerminationSignals();

// Undoes BlockTerminationSignals in the calling thread, for a program that
// could not start its watcher: the signals then end it as by default.
void UnblockTerminationSignals();

// Owns the thread that waits for the signals; one per program, for its whole
// life (or per test). The signals must be blocked in every thread of the
// process, or one may still reach a thread that has them unblocked.
class TerminationSignalWatcher {
public:
  // Called on the watcher's thread, once per signal, in arrival order.
  using Handler = std::function<void(int signalNumber)>;

  // Blocks the signals in the calling thread, then starts watching. Throws
  // std::system_error when the descriptors or the thread cannot be made.
  explicit TerminationSignalWatcher(Handler handler);
  // Stops and joins the thread; a call of the handler in progress ends first.
  ~TerminationSignalWatcher();
  TerminationSignalWatcher(const TerminationSignalWatcher&) = delete;
  TerminationSignalWatcher& operator=(const TerminationSignalWatcher&) = delete;

  // Hands a signal to the running watcher as if it had arrived (for a
  // library that caught one itself). False when no watcher runs. Any thread.
  static bool Deliver(int signalNumber);

private:
  void Watch();
  void Call(int signalNumber) noexcept;

  Handler handler_;
  int signalDescriptor_ = -1;
  int wakePipe_[2] = {-1, -1};  // a byte: a delivered signal's number, 0 to stop
  std::thread thread_;
};

}  // namespace platform
