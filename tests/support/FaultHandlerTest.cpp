// A processor fault on a worker thread, in a child process: the program ends
// as the fault ends it, and the log holds one CRITICAL record of it.
#include "support/FaultHandler.h"
#include "support/Thread.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

volatile bool neverTrue = false;

int Recurse(int depth)
{
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (neverTrue)
    return frame[0];
  return Recurse(depth + 1) + frame[0];
}

class FaultingThread : public KtThread<FaultingThread> {
public:
  FaultingThread(volatile char* target) : KtThread<FaultingThread>("Fault Test"), target_(target) {}
  void Run() override
  {
    if (target_ != nullptr)
      *target_ = 1;
    else
      Recurse(0);
  }

private:
  volatile char* target_;
};

[[noreturn]] void FaultOnAThread(const std::string& log, volatile char* target)
{
  GetLogManager().Init(log, true, 1048576, false, true);
  KcFaultHandler::Install();
  FaultingThread thread(target);
  thread.Start();
  thread.WaitForEnd();
  std::_Exit(0);
}

// The fault ends the program as it would have ended it; under the sanitizer
// its own report follows ours and ends the program.
bool EndedByTheFault(int status)
{
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGSEGV;
  return Sanitized && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

std::string Shape(std::string stamp)
{
  for (char& c : stamp)
    if (std::isdigit(static_cast<unsigned char>(c)))
      c = '9';
  return stamp;
}

std::string Hex(const void* address)
{
  char text[32];
  std::snprintf(text, sizeof text, "0x%016zx", reinterpret_cast<std::size_t>(address));
  return text;
}

TEST(FaultHandlerDeathTest, AFaultOnAWorkerThreadIsRecordedOnceInTheLogsFormat)
{
  // The child is forked ("fast" style), so that it logs into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  // A page that any access faults on, at an address known before the fault.
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  struct Case {
    const char* what;
    volatile char* target;
  };
  for (const Case& c : {Case{"a write to a protected page", static_cast<volatile char*>(page)},
                        Case{"a stack overflow", nullptr}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string log = folder.File("fault.log");
    EXPECT_EXIT(FaultOnAThread(log, c.target), EndedByTheFault, "Processor fault SIGSEGV at address 0x");

    std::vector<LogRecord> critical;
    std::string headerStamp;
    for (const std::string& line : ReadLines(log)) {
      const LogRecord record = ParseRecord(line);
      ASSERT_TRUE(record.valid) << line;
      if (headerStamp.empty())
        headerStamp = record.stamp;
      if (record.level == "CRITICAL")
        critical.push_back(record);
    }
    ASSERT_EQ(critical.size(), 1u);
    const LogRecord& fault = critical.front();
    EXPECT_EQ(TrimRight(fault.category), "THREAD");
    EXPECT_EQ(fault.message.find("Processor fault SIGSEGV at address 0x"), 0u) << fault.message;
    if (c.target != nullptr) {
      EXPECT_NE(fault.message.find(Hex(page)), std::string::npos) << fault.message;
    }
    EXPECT_NE(fault.message.find("in thread 'Fault Test', ID='"), std::string::npos) << fault.message;
    EXPECT_NE(fault.message.find("the program ends."), std::string::npos) << fault.message;
    EXPECT_EQ(fault.location.find("[KcFaultHandler::OnFault, FaultHandler.cpp, "), 0u) << fault.location;
    // The stamp is the log's own: the same local date and time format.
    EXPECT_EQ(Shape(fault.stamp), Shape(headerStamp));
  }
  ::munmap(page, 4096);
}

[[noreturn]] void SignalsItself(const std::string& log)
{
  GetLogManager().Init(log, true, 1048576, false, true);
  KcFaultHandler::Install();
  ::kill(::getpid(), SIGSEGV);
  std::_Exit(0);
}

// A SIGSEGV that a process sent is no fault of the processor, and its
// siginfo holds the sender, not an address: the record names the sender.
TEST(FaultHandlerDeathTest, ASentSignalNamesItsSenderNotAnAddress)
{
  GTEST_FLAG_SET(death_test_style, "fast");
  TempFolder folder;
  const std::string log = folder.File("fault.log");
  EXPECT_EXIT(SignalsItself(log), EndedByTheFault, "Signal SIGSEGV sent by process [0-9]+ in thread");
  std::vector<LogRecord> critical;
  for (const std::string& line : ReadLines(log)) {
    const LogRecord record = ParseRecord(line);
    if (record.valid && record.level == "CRITICAL")
      critical.push_back(record);
  }
  ASSERT_EQ(critical.size(), 1u);
  const std::string& message = critical.front().message;
  const std::string sent = "Signal SIGSEGV sent by process ";
  ASSERT_EQ(message.find(sent), 0u) << message;
  // The child sent it to itself.
  const std::string sender = message.substr(sent.size(), message.find(' ', sent.size()) - sent.size());
  EXPECT_NE(message.find("PID='" + sender + "'"), std::string::npos) << message;
  EXPECT_EQ(message.find("at address"), std::string::npos) << message;
}

}  // namespace
