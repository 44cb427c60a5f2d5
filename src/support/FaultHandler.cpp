#include "support/FaultHandler.h"

#include "platform/FileTimeApi.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t AlternateStackSize = 64 * 1024;
constexpr std::size_t TimeStampWidth = 22;
constexpr std::size_t CategoryWidth = 15;
constexpr std::size_t LevelWidth = 10;
constexpr std::size_t MessageWidth = 127;

// What the handler needs, prepared outside it: the handler only reads. Two
// slots, so that a new log path is written into the one not in use and then
// published with one store.
struct LogTarget {
  char path[4096];
  char dateFormat[64];
  char timeFormat[64];
  char amText[16];
  char pmText[16];
  long utcOffset;  // seconds east of UTC when the target was set
};
LogTarget targets[2];
std::atomic<int> currentTarget{-1};
std::mutex targetMutex;

struct sigaction previousActions[sizeof FaultSignals / sizeof FaultSignals[0]];
std::atomic<bool> installed{false};
std::atomic<bool> faultInProgress{false};

void CopyText(char* to, std::size_t size, const char* from)
{
  std::strncpy(to, from != nullptr ? from : "", size - 1);
  to[size - 1] = '\0';
}

// A fixed buffer filled with async-signal-safe steps only.
struct Text {
  char data[1024];
  std::size_t length = 0;

  void Add(const char* text)
  {
    for (; text != nullptr && *text != '\0' && length < sizeof data; ++text) data[length++] = *text;
  }
  void AddChar(char c)
  {
    if (length < sizeof data)
      data[length++] = c;
  }
  void AddNumber(std::uint64_t value, unsigned minimumDigits = 1, char fill = '0')
  {
    char digits[24];
    unsigned count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && count < sizeof digits);
    while (count < minimumDigits && count < sizeof digits) digits[count++] = fill;
    while (count > 0) AddChar(digits[--count]);
  }
  void AddHex(std::uintptr_t value)
  {
    Add("0x");
    char digits[2 * sizeof value];
    for (std::size_t i = 0; i < sizeof digits; ++i) {
      digits[sizeof digits - 1 - i] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    }
    for (char digit : digits) AddChar(digit);
  }
  void PadTo(std::size_t column)
  {
    while (length < column && length < sizeof data) data[length++] = ' ';
  }
};

struct LocalTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// Calendar fields of seconds since 1970-01-01 (pure arithmetic: safe in the handler).
LocalTime ToLocalTime(std::int64_t seconds)
{
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalTime time{};
  platform::CivilFromDays(days, time.year, time.month, time.day);
  time.hour = static_cast<unsigned>(rest / 3600);
  time.minute = static_cast<unsigned>(rest / 60 % 60);
  time.second = static_cast<unsigned>(rest % 60);
  return time;
}

// The numeric conversions of the locale's date and time formats; false for
// anything else (a month name, a weekday), which the caller replaces by an
// ISO form.
bool AddFormatted(Text& out, const char* format, const LocalTime& time, const LogTarget& target)
{
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      out.AddChar(*c);
      continue;
    }
    ++c;
    while (*c == 'E' || *c == 'O' || *c == '-' || *c == '_' || *c == '0') ++c;
    const unsigned hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    switch (*c) {
      case 'd':
        out.AddNumber(time.day, 2);
        break;
      case 'e':
        out.AddNumber(time.day, 2, ' ');
        break;
      case 'm':
        out.AddNumber(time.month, 2);
        break;
      case 'y':
        out.AddNumber(static_cast<std::uint64_t>(time.year % 100), 2);
        break;
      case 'Y':
        out.AddNumber(static_cast<std::uint64_t>(time.year));
        break;
      case 'H':
        out.AddNumber(time.hour, 2);
        break;
      case 'I':
        out.AddNumber(hour12, 2);
        break;
      case 'M':
        out.AddNumber(time.minute, 2);
        break;
      case 'S':
        out.AddNumber(time.second, 2);
        break;
      case 'p':
        out.Add(time.hour < 12 ? target.amText : target.pmText);
        break;
      case 'T':
        if (!AddFormatted(out, "%H:%M:%S", time, target))
          return false;
        break;
      case 'R':
        if (!AddFormatted(out, "%H:%M", time, target))
          return false;
        break;
      case 'r':
        if (!AddFormatted(out, "%I:%M:%S %p", time, target))
          return false;
        break;
      case 'D':
        if (!AddFormatted(out, "%m/%d/%y", time, target))
          return false;
        break;
      case 'F':
        if (!AddFormatted(out, "%Y-%m-%d", time, target))
          return false;
        break;
      case '%':
        out.AddChar('%');
        break;
      default:
        return false;
    }
  }
  return true;
}

void AddTimeStamp(Text& out, const LogTarget* target)
{
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const LocalTime time =
      ToLocalTime(static_cast<std::int64_t>(now.tv_sec) + (target != nullptr ? target->utcOffset : 0));
  const std::size_t start = out.length;
  if (target != nullptr && AddFormatted(out, target->dateFormat, time, *target)) {
    out.AddChar(' ');
    if (AddFormatted(out, target->timeFormat, time, *target))
      return;
  }
  out.length = start;
  static const LogTarget iso = {"", "%Y-%m-%d", "%H:%M:%S", "", "", 0};
  AddFormatted(out, iso.dateFormat, time, iso);
  out.AddChar(' ');
  AddFormatted(out, iso.timeFormat, time, iso);
}

const char* SignalName(int signalNumber)
{
  switch (signalNumber) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    default:
      return "signal";
  }
}

void WriteAll(int descriptor, const char* data, std::size_t length)
{
  while (length > 0) {
    const ssize_t written = ::write(descriptor, data, length);
    if (written <= 0)
      return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

// Async-signal-safe from here to the end of OnFault.
extern "C" void OnFault(int signalNumber, siginfo_t* info, void*)
{
  const int savedErrno = errno;
  bool expected = false;
  if (faultInProgress.compare_exchange_strong(expected, true)) {
    char threadName[17] = {};
    ::prctl(PR_GET_NAME, threadName, 0, 0, 0);
    const auto threadId = static_cast<std::uint64_t>(::syscall(SYS_gettid));
    const auto processId = static_cast<std::uint64_t>(::getpid());

    Text message;
    // A signal another process sent (kill, sigqueue, tgkill) carries its
    // sender where a fault carries its address.
    if (info != nullptr && info->si_code <= 0) {
      message.Add("Signal ");
      message.Add(SignalName(signalNumber));
      message.Add(" sent by process ");
      message.AddNumber(static_cast<std::uint64_t>(info->si_pid));
    } else {
      message.Add("Processor fault ");
      message.Add(SignalName(signalNumber));
      message.Add(" at address ");
      message.AddHex(reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr));
    }
    message.Add(" in thread '");
    message.Add(threadName);
    message.Add("', ID='");
    message.AddNumber(threadId);
    message.Add("', PID='");
    message.AddNumber(processId);
    message.Add("'; the program ends.");
    if (message.length > MessageWidth)
      message.length = MessageWidth;

    const int index = currentTarget.load();
    const LogTarget* target = index >= 0 ? &targets[index] : nullptr;
    if (target != nullptr && target->path[0] != '\0') {
      Text record;
      AddTimeStamp(record, target);
      record.PadTo(TimeStampWidth);
      record.AddChar(' ');
      const std::size_t categoryStart = record.length;
      record.Add("THREAD");
      record.PadTo(categoryStart + CategoryWidth);
      record.Add("CRITICAL");
      record.PadTo(categoryStart + CategoryWidth + LevelWidth);
      const std::size_t messageStart = record.length;
      for (std::size_t i = 0; i < message.length; ++i) record.AddChar(message.data[i]);
      record.PadTo(messageStart + MessageWidth);
      record.Add("[KcFaultHandler::OnFault, FaultHandler.cpp, ");
      record.AddNumber(static_cast<std::uint64_t>(__LINE__));
      record.Add("]\n");
      const int file = ::open(target->path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
      if (file >= 0) {
        WriteAll(file, record.data, record.length);
        ::fsync(file);
        ::close(file);
      }
    }
    Text line;
    line.Add(program_invocation_short_name);
    line.Add(": ");
    for (std::size_t i = 0; i < message.length; ++i) line.AddChar(message.data[i]);
    line.AddChar('\n');
    WriteAll(STDERR_FILENO, line.data, line.length);
  } else {
    // Another thread is writing the record: give it time before this fault
    // ends the process.
    const timespec pause{1, 0};
    ::nanosleep(&pause, nullptr);
  }

  // Back to the action that was there before ours (the default, or a
  // sanitizer's handler). A fault of the processor comes back as soon as the
  // instruction runs again; a signal that was sent is sent again, and stays
  // pending until this handler returns.
  for (std::size_t i = 0; i < sizeof FaultSignals / sizeof FaultSignals[0]; ++i) {
    if (FaultSignals[i] != signalNumber)
      continue;
    struct sigaction previous = previousActions[i];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
      previous.sa_handler = SIG_DFL;
    ::sigaction(signalNumber, &previous, nullptr);
  }
  if (info == nullptr || info->si_code <= 0)
    ::raise(signalNumber);
  errno = savedErrno;
}

struct AlternateStack {
  void* memory = nullptr;
  ~AlternateStack()
  {
    if (memory == nullptr)
      return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    ::munmap(memory, AlternateStackSize);
  }
};
thread_local AlternateStack alternateStack;

}  // namespace

void KcFaultHandler::PrepareThread()
{
  if (alternateStack.memory != nullptr)
    return;
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
    return;  // one is there already (a sanitizer gives every thread its own)
  void* memory =
      ::mmap(nullptr, AlternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = AlternateStackSize;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, AlternateStackSize);
    return;
  }
  alternateStack.memory = memory;
}

void KcFaultHandler::Install()
{
  PrepareThread();
  if (installed.exchange(true))
    return;
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof FaultSignals / sizeof FaultSignals[0]; ++i)
    ::sigaction(FaultSignals[i], &action, &previousActions[i]);
}

void KcFaultHandler::SetLogFile(const std::string& path)
{
  std::lock_guard lock(targetMutex);
  const int next = currentTarget.load() == 0 ? 1 : 0;
  LogTarget& target = targets[next];
  CopyText(target.path, sizeof target.path, path.c_str());
  CopyText(target.dateFormat, sizeof target.dateFormat, nl_langinfo(D_FMT));
  CopyText(target.timeFormat, sizeof target.timeFormat, nl_langinfo(T_FMT));
  CopyText(target.amText, sizeof target.amText, nl_langinfo(AM_STR));
  CopyText(target.pmText, sizeof target.pmText, nl_langinfo(PM_STR));
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  target.utcOffset = ::localtime_r(&now, &parts) != nullptr ? parts.tm_gmtoff : 0;
  currentTarget.store(next);
}
