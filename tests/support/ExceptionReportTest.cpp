#include "support/ExceptionReport.h"

#include "LogTestSupport.h"
#include "platform/ThreadIds.h"

#include <cstring>
#include <stdexcept>

namespace {

class ExceptionReportTest : public GlobalLogTest {
protected:
  void SetUp() override
  {
    GlobalLogTest::SetUp();
    KcClearThrowInfo();
  }

  // The one record of the test (the log starts empty).
  LogRecord OnlyRecord() const
  {
    const std::vector<LogRecord> records = Records();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? LogRecord{} : records[0];
  }

  std::string ThreadText() const
  {
    return " in Thread " + std::to_string(platform::GetCurrentThreadId()) + ".";
  }
};

TEST(ExceptionCodeNameTest, NamesWindowsCodes)
{
  struct Case {
    std::uint32_t code;
    const char* name;
  };
  const Case cases[] = {
      {0x00000000, "STATUS_WAIT_0"},
      {0x00000102, "STATUS_TIMEOUT"},
      {0x40010005, "DBG_CONTROL_C"},
      {0xC0000005, "STATUS_ACCESS_VIOLATION"},
      {0xC0000025, "STATUS_NONCONTINUABLE_EXCEPTION"},
      {0xC00000FD, "STATUS_STACK_OVERFLOW"},
      {0xC00002C9, "STATUS_REG_NAT_CONSUMPTION"},
      {0x12345678, "UNKNOWN"},
      {0xFFFFFFFF, "UNKNOWN"},
  };
  for (const Case& test : cases)
    EXPECT_STREQ(ExceptionCodeName(test.code), test.name) << std::hex << test.code;
}

TEST_F(ExceptionReportTest, KcExceptionWithThrowSite)
{
  int throwLine = 0;
  try {
    throwLine = __LINE__ + 1;
    KC_THROW(KcDatabaseException(3, "no table"));
  } catch (const KcException& exception) {
    ReportUnhandledKcException(exception, "Database Logic");
  }
  const LogRecord record = OnlyRecord();
  EXPECT_EQ(record.category, CategoryColumn("Database Logic"));
  EXPECT_EQ(record.level, "CRITICAL");
  EXPECT_EQ(record.message, "Unhandled KcException Type:6 Message:3 MessageText:'no table'" + ThreadText());
  EXPECT_EQ(record.location, "[-, ExceptionReportTest.cpp, " + std::to_string(throwLine) + "]");
}

TEST_F(ExceptionReportTest, KcExceptionWithoutTextNameOrThrowSite)
{
  try {
    throw KcComException(1);
  } catch (const KcException& exception) {
    ReportUnhandledKcException(exception, nullptr);
  }
  const LogRecord record = OnlyRecord();
  EXPECT_EQ(record.category, CategoryColumn("UNKNOWN"));
  EXPECT_EQ(record.message, "Unhandled KcException Type:24 Message:1 MessageText:''" + ThreadText());
  EXPECT_EQ(record.location, "[-, -, 0]");
}

TEST_F(ExceptionReportTest, LanguageExceptionIsReportedUnderThread)
{
  // A handled KC_THROW earlier on this thread must not lend its site to the
  // unrelated exception reported afterwards.
  try {
    KC_THROW(KcDatabaseException(1));
  } catch (const KcException&) {
  }
  try {
    throw std::runtime_error("plain");
  } catch (...) {
    ReportUnhandledException(nullptr, "Worker");
  }
  const LogRecord record = OnlyRecord();
  EXPECT_EQ(record.category, CategoryColumn("THREAD"));
  EXPECT_EQ(record.level, "CRITICAL");
  EXPECT_EQ(record.message, "Unhandled C++ exception 'std::runtime_error'" + ThreadText());
  EXPECT_EQ(record.location, "[-, -, 0]");
}

TEST_F(ExceptionReportTest, ProcessorExceptionNamesCodeAndAddress)
{
  struct Case {
    std::uint32_t code;
    const void* address;
    const char* name;
  };
  static int somewhere = 0;
  const Case cases[] = {
      {0xC0000005, &somewhere, "STATUS_ACCESS_VIOLATION"},
      {0x00000000, nullptr, "STATUS_WAIT_0"},
      {0x0BADC0DE, &somewhere, "UNKNOWN"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    GetLogManager().Init(LogPath(), true, 1u << 20, true, false);
    const KcExceptionRecord exceptionRecord{test.code, test.address};
    const KcExceptionInformation information{&exceptionRecord};
    ReportUnhandledException(&information, nullptr);
    const LogRecord record = OnlyRecord();
    EXPECT_EQ(record.category, CategoryColumn("UNKNOWN"));
    const std::string expected =
        FormatString("Unhandled exception %s(%p) at %p", test.name,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(test.code)), test.address);
    EXPECT_EQ(record.message, expected + ThreadText());
    EXPECT_EQ(record.location, "[-, -, 0]");
  }
}

TEST_F(ExceptionReportTest, NothingKnownIsAnUnknownException)
{
  const KcExceptionInformation withoutRecord{nullptr};
  ReportUnhandledException(&withoutRecord, "Worker");
  const LogRecord record = OnlyRecord();
  EXPECT_EQ(record.category, CategoryColumn("Worker"));
  EXPECT_EQ(record.message, "Unhandled unknown exception" + ThreadText());
}

}  // namespace
