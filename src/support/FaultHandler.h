// KcFaultHandler records a processor fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL)
// before the program ends: going on after one is not safe, but ending with no
// word leaves only "Start of a new thread" in the log. The handler writes one
// CRITICAL record in the log's format (the fault, its address, the thread)
// straight to the log file with async-signal-safe calls only, repeats its
// message on standard error, and then lets the fault end the program as it
// would have (killed by the signal; a handler that was there before, such as
// a sanitizer's, runs after ours).
//
// Install once from main, early; the log manager tells it the log's path at
// Init. Each thread gets an alternate signal stack through PrepareThread (the
// thread templates call it), so that a stack overflow is recorded too.
#pragma once

#include <string>

class KcFaultHandler {
public:
  // Installs the handler for the four signals (once; later calls only give
  // the calling thread its alternate stack).
  static void Install();

  // Gives the calling thread an alternate signal stack unless it has one;
  // released when the thread ends. Any thread; cheap to call again.
  static void PrepareThread();

  // The file the record goes to; empty for none. Takes the date and time
  // formats of the current locale, as the log's own time stamps use them.
  static void SetLogFile(const std::string& path);
};
