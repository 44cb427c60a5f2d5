#include "support/ExceptionReport.h"

#include "platform/ThreadIds.h"
#include "support/LogManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct CodeName {
  std::uint32_t code;
  char name[32];
};

// Windows values; the empty name ends the table.
const CodeName codeNames[] = {
    {0x00000000, "STATUS_WAIT_0"},
    {0x00000080, "STATUS_ABANDONED_WAIT_0"},
    {0x000000C0, "STATUS_USER_APC"},
    {0x00000102, "STATUS_TIMEOUT"},
    {0x00000103, "STATUS_PENDING"},
    {0x00010001, "DBG_EXCEPTION_HANDLED"},
    {0x00010002, "DBG_CONTINUE"},
    {0x40000005, "STATUS_SEGMENT_NOTIFICATION"},
    {0x40010003, "DBG_TERMINATE_THREAD"},
    {0x40010004, "DBG_TERMINATE_PROCESS"},
    {0x40010005, "DBG_CONTROL_C"},
    {0x40010008, "DBG_CONTROL_BREAK"},
    {0x80000001, "STATUS_GUARD_PAGE_VIOLATION"},
    {0x80000002, "STATUS_DATATYPE_MISALIGNMENT"},
    {0x80000003, "STATUS_BREAKPOINT"},
    {0x80000004, "STATUS_SINGLE_STEP"},
    {0x80010001, "DBG_EXCEPTION_NOT_HANDLED"},
    {0xC0000005, "STATUS_ACCESS_VIOLATION"},
    {0xC0000006, "STATUS_IN_PAGE_ERROR"},
    {0xC0000008, "STATUS_INVALID_HANDLE"},
    {0xC0000017, "STATUS_NO_MEMORY"},
    {0xC000001D, "STATUS_ILLEGAL_INSTRUCTION"},
    {0xC0000025, "STATUS_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "STATUS_INVALID_DISPOSITION"},
    {0xC000008C, "STATUS_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "STATUS_FLOAT_DENORMAL_OPERAND"},
    {0xC000008E, "STATUS_FLOAT_DIVIDE_BY_ZERO"},
    {0xC000008F, "STATUS_FLOAT_INEXACT_RESULT"},
    {0xC0000090, "STATUS_FLOAT_INVALID_OPERATION"},
    {0xC0000091, "STATUS_FLOAT_OVERFLOW"},
    {0xC0000092, "STATUS_FLOAT_STACK_CHECK"},
    {0xC0000093, "STATUS_FLOAT_UNDERFLOW"},
    {0xC0000094, "STATUS_INTEGER_DIVIDE_BY_ZERO"},
    {0xC0000095, "STATUS_INTEGER_OVERFLOW"},
    {0xC0000096, "STATUS_PRIVILEGED_INSTRUCTION"},
    {0xC00000FD, "STATUS_STACK_OVERFLOW"},
    {0xC000013A, "STATUS_CONTROL_C_EXIT"},
    {0xC00002B4, "STATUS_FLOAT_MULTIPLE_FAULTS"},
    {0xC00002B5, "STATUS_FLOAT_MULTIPLE_TRAPS"},
    {0xC00002C9, "STATUS_REG_NAT_CONSUMPTION"},
    {0, ""},
};

struct Location {
  std::string file = "-";
  const char* function = "-";
  int line = 0;
};

std::string Demangle(const std::type_info& type)
{
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The exception being handled on this thread, if the caller is in a handler.
const std::type_info* CurrentExceptionType()
{
  return abi::__cxa_current_exception_type();
}

// The recorded throw site, when there is one and it belongs to the exception
// in flight (or nothing is in flight to compare it with).
bool ThrowSiteFor(const std::type_info* current, Location& location)
{
  const KcThrowInfo& info = KcGetThrowInfo();
  if (info.line == 0)
    return false;
  if (current != nullptr && Demangle(*current) != info.typeName)
    return false;
  const std::size_t slash = info.file.rfind('/');
  location.file = slash == std::string::npos ? info.file : info.file.substr(slash + 1);
  location.line = info.line;
  return true;
}

void WriteReport(const char* category, const std::string& message, const Location& location)
{
  GetLogManager().Log(category, KcLogLevel::Critical, message, location.file.c_str(), location.function,
                      location.line);
}

}  // namespace

const char* ExceptionCodeName(std::uint32_t code)
{
  for (const CodeName* entry = codeNames; entry->name[0] != '\0'; ++entry) {
    if (entry->code == code)
      return entry->name;
  }
  return "UNKNOWN";
}

void ReportUnhandledKcException(const KcException& exception, const char* name) noexcept
{
  try {
    const char* category = name != nullptr ? name : "UNKNOWN";
    const std::string text = exception.GetMessageText();
    const std::string message =
        FormatString("Unhandled KcException Type:%d Message:%d MessageText:'%s' in Thread %u.",
                     static_cast<int>(exception.GetType()), static_cast<int>(exception.GetMessage()),
                     text.c_str(), platform::GetCurrentThreadId());
    Location location;
    ThrowSiteFor(CurrentExceptionType(), location);
    WriteReport(category, message, location);
  } catch (...) {
    // Reporting must not fail the thread that is already failing.
  }
}

void ReportUnhandledException(const KcExceptionInformation* information, const char* name) noexcept
{
  try {
    const char* category = name != nullptr ? name : "UNKNOWN";
    const std::uint32_t threadId = platform::GetCurrentThreadId();
    const std::type_info* current = CurrentExceptionType();
    Location location;
    if (current != nullptr) {
      ThrowSiteFor(current, location);
      WriteReport(
          "THREAD",
          FormatString("Unhandled C++ exception '%s' in Thread %u.", Demangle(*current).c_str(), threadId),
          location);
    } else if (information != nullptr && information->record != nullptr) {
      const KcExceptionRecord& record = *information->record;
      WriteReport(
          category,
          FormatString("Unhandled exception %s(%p) at %p in Thread %u.", ExceptionCodeName(record.code),
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(record.code)),
                       record.address, threadId),
          location);
    } else if (ThrowSiteFor(nullptr, location)) {
      WriteReport("THREAD",
                  FormatString("Unhandled C++ exception '%s' in Thread %u.",
                               KcGetThrowInfo().typeName.c_str(), threadId),
                  location);
    } else {
      WriteReport(category, FormatString("Unhandled unknown exception in Thread %u.", threadId), location);
    }
  } catch (...) {
    // Reporting must not fail the thread that is already failing.
  }
}
