// Log records for exceptions that escaped a thread's work, and the names of
// the Windows exception and status codes. The reports run on the failing
// thread, keep no state and never throw; they write through GetLogManager().
#pragma once

#include "support/Exception.h"

#include <cstdint>

// What is known of a processor or operating-system exception: its Windows
// exception code and the address it happened at.
struct KcExceptionRecord {
  std::uint32_t code = 0;
  const void* address = nullptr;
};

// The "exception information" handed to ReportUnhandledException; the record
// may be absent.
struct KcExceptionInformation {
  const KcExceptionRecord* record = nullptr;
};

// The name of a Windows exception or status code ("STATUS_ACCESS_VIOLATION"),
// or "UNKNOWN". The text is static.
const char* ExceptionCodeName(std::uint32_t code);

// One CRITICAL record under the thread's name ("UNKNOWN" when null). Call it
// from the handler that caught the exception, so that a stale throw site of
// another exception is not taken for this one's.
void ReportUnhandledKcException(const KcException& exception, const char* name) noexcept;

// One CRITICAL record for any other escaped exception. Called from a handler,
// the exception in flight is reported as a language exception under
// "THREAD"; otherwise the information's record, if any, names the code and
// address; otherwise a throw site recorded by KC_THROW, if any; otherwise the
// exception is reported as unknown.
void ReportUnhandledException(const KcExceptionInformation* information, const char* name) noexcept;
