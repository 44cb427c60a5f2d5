#include "support/LogManager.h"

#include "LogTestSupport.h"
#include "support/FileTime.h"
#include "support/Utilities.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

class LogManagerTest : public ::testing::Test {
protected:
  std::string Path(const std::string& name = "test.log") const { return folder_.File(name); }

  TempFolder folder_;
};

std::string Spaces(std::size_t count)
{
  return std::string(count, ' ');
}

TEST_F(LogManagerTest, TellsWhetherTheLastRecordReachedTheFile)
{
  KcLogManager log;
  log.Init(Path(), true, 1u << 20, true, false);
  EXPECT_FALSE(log.LastRecordWritten()) << "nothing written yet";
  log.Log("T", 1, "kept", __FILE__, "F", 1);
  EXPECT_TRUE(log.LastRecordWritten());

  // A folder in the file's place: no record can be written, not even by root.
  std::filesystem::create_directory(Path("blocked.log"));
  log.Init(Path("blocked.log"), true, 1u << 20, false, false);
  log.Log("T", 1, "lost", __FILE__, "F", 2);
  EXPECT_FALSE(log.LastRecordWritten());
}

TEST_F(LogManagerTest, RecordHasFixedColumns)
{
  struct Case {
    std::string category;
    int level;
    std::string message;
    std::string expectedAfterStamp;
  };
  const std::string longMessage(200, 'm');
  const Case cases[] = {
      {"CONFIG", 3, "hello", "CONFIG" + Spaces(9) + "WARNING" + Spaces(3) + "hello" + Spaces(122)},
      {"ABCDEFGHIJKLMNOPQRST", 0, "x",
       "ABCDEFGHIJKLMNO"
       "DEBUG" +
           Spaces(5) + "x" + Spaces(126)},
      {"123456789012345", 5, "y",
       "123456789012345"
       "CRITICAL" +
           Spaces(2) + "y" + Spaces(126)},
      {"L", 9, "z", "L" + Spaces(14) + "UNKNOWN" + Spaces(3) + "z" + Spaces(126)},
      {"L", -1, "z", "L" + Spaces(14) + "UNKNOWN" + Spaces(3) + "z" + Spaces(126)},
      {"", 1, longMessage, Spaces(15) + "INFO" + Spaces(6) + std::string(127, 'm')},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.category + " / " + std::to_string(test.level));
    KcLogManager log;
    log.Init(Path(), true, 1u << 20, true, false);
    log.Log(test.category, test.level, test.message, "/some/folder/Source.cpp", "KcThing::DoIt", 42);

    const std::vector<std::string> lines = ReadLines(Path());
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    const std::string stamp = KcFileTime(true).Format(KcFileTime::ShortDate | KcFileTime::TimeWithSeconds);
    ASSERT_LE(stamp.size(), KcLogManager::TimeStampWidth);
    EXPECT_EQ(TrimRight(line.substr(0, 22)).size(), stamp.size());
    EXPECT_EQ(line.substr(22), " " + test.expectedAfterStamp + "[KcThing::DoIt, Source.cpp, 42]");
  }
}

TEST_F(LogManagerTest, MessageIsSplitIntoLines)
{
  struct Case {
    std::string message;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one\ntwo", {"one", "two"}},
      // Only the first line ends at a CR; later lines end at LF and keep the CR.
      {"a\r\nb\r\nc", {"a", "b\r", "c"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"\r\nfirst\n\n\nsecond\n", {"first", "second"}},
      {"", {}},
      {"\r\n\n\r\n", {}},
      // Cutting comes first: what follows the 127th character is lost.
      {std::string(127, 'x') + "\nlost", {std::string(127, 'x')}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.message));
    KcLogManager log;
    log.Init(Path(), true, 1u << 20, true, false);
    log.Log("SPLIT", 2, test.message, "Split.cpp", "Split", 7);

    const std::vector<LogRecord> records = ReadRecords(Path());
    ASSERT_EQ(records.size(), test.lines.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].message, test.lines[i]);
      EXPECT_EQ(records[i].category, CategoryColumn("SPLIT"));
      EXPECT_EQ(records[i].level, "SIGNAL");
      EXPECT_EQ(records[i].location, "[Split, Split.cpp, 7]");
    }
  }
}

// Only a file larger than the maximum is rotated: one exactly at it takes
// the next record.
TEST_F(LogManagerTest, ALogExactlyAtTheMaximumIsNotRotated)
{
  const std::string logPath = Path("edge.log");
  for (const bool oneByteLess : {false, true}) {
    SCOPED_TRACE(oneByteLess ? "one byte over the maximum" : "exactly at the maximum");
    KcLogManager log;
    log.Init(logPath, true, 1u << 20, true, false);
    log.Log("EDGE", 1, "first", "f.cpp", "F", 1);
    const auto size = static_cast<std::uint32_t>(std::filesystem::file_size(logPath));
    log.Init(logPath, true, oneByteLess ? size - 1 : size, false, false);
    log.Log("EDGE", 1, "second", "f.cpp", "F", 1);
    log.Init(logPath, false, 0, false, false);
    EXPECT_EQ(ReadRecords(logPath).size(), oneByteLess ? 1u : 2u);
    EXPECT_EQ(std::filesystem::exists(Path("edge.bak")), oneByteLess);
    std::filesystem::remove(Path("edge.bak"));
  }
}

TEST_F(LogManagerTest, OutgrownLogIsRotatedBeforeTheNextRecord)
{
  struct Case {
    std::string logName;
    std::string backupName;  // empty: the log is deleted, not backed up
  };
  std::filesystem::create_directory(Path("dotted.d"));
  const Case cases[] = {
      {"bench.log", "bench.bak"},
      {"benchlog", ""},
      {"dotted.d/benchlog", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.logName);
    const std::string logPath = Path(test.logName);
    if (!test.backupName.empty()) {
      std::ofstream(Path(test.backupName)) << "an older backup\n";
    }
    // A record is 189 bytes, so the third record finds the file above 300 bytes.
    KcLogManager log;
    log.Init(logPath, true, 300, true, false);
    log.Log("ROTATE", 1, "first", "f.cpp", "F", 1);
    log.Log("ROTATE", 1, "second", "f.cpp", "F", 1);
    EXPECT_EQ(std::filesystem::file_size(logPath), 2 * 189u);
    log.Log("ROTATE", 1, "third", "f.cpp", "F", 1);
    log.Init(logPath, false, 0, false, false);  // keeps the footer out of the files

    const std::vector<LogRecord> current = ReadRecords(logPath);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].message, "third");
    if (test.backupName.empty()) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path()))
        EXPECT_TRUE(entry.is_directory() || entry.path() == logPath) << entry.path();
    } else {
      const std::vector<LogRecord> backup = ReadRecords(Path(test.backupName));
      ASSERT_EQ(backup.size(), 2u);
      EXPECT_EQ(backup[0].message, "first");
      EXPECT_EQ(backup[1].message, "second");
    }
    std::filesystem::remove(logPath);
    if (!test.backupName.empty())
      std::filesystem::remove(Path(test.backupName));
  }
}

TEST_F(LogManagerTest, HeaderAndFooterFrameTheRecords)
{
  std::ofstream(Path()) << "left from an earlier run\n";
  {
    KcLogManager log;
    log.Init(Path(), true, 1u << 20, true, true);
    log.Log("BODY", 1, "between", "b.cpp", "B", 3);
  }
  const std::vector<LogRecord> records = ReadRecords(Path());
  const std::string version = GetProgramPath() + " version 1.0.0.1";
  const std::vector<std::string> expected = {"---------------------------",
                                             "The LogManager started.",
                                             "---------------------------",
                                             version.substr(0, 127),
                                             "between",
                                             "---------------------------",
                                             "The LogManager stopped.",
                                             "---------------------------"};
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(records[i].valid);
    EXPECT_EQ(records[i].message, expected[i]);
    if (i != 4) {
      EXPECT_EQ(records[i].category, CategoryColumn("LOG-MANAGER"));
      EXPECT_EQ(records[i].level, "INFO");
      const std::string function = i < 4 ? "[KcLogManager::Init, " : "[KcLogManager::~KcLogManager, ";
      EXPECT_EQ(records[i].location.rfind(function + "LogManager.cpp, ", 0), 0u) << records[i].location;
    }
  }
}

TEST_F(LogManagerTest, HeaderNotesFollowTheVersionRecord)
{
  {
    KcLogManager log;
    log.SetHeaderNotes({"Settings folder: /s", "Log file: /l/x.log"});
    log.Init(Path(), true, 1u << 20, true, true);
    log.Init(Path(), true, 1u << 20, false, false);
  }
  const std::vector<LogRecord> records = ReadRecords(Path());
  ASSERT_EQ(records.size(), 9u);
  EXPECT_EQ(records[3].message, (GetProgramPath() + " version 1.0.0.1").substr(0, 127));
  EXPECT_EQ(records[4].message, "Settings folder: /s");
  EXPECT_EQ(records[5].message, "Log file: /l/x.log");
  EXPECT_EQ(records[5].category, CategoryColumn("LOG-MANAGER"));
  EXPECT_EQ(records[6].message, "---------------------------");
}

TEST_F(LogManagerTest, DisabledLogWritesNothing)
{
  {
    KcLogManager log;
    log.Log("EARLY", 1, "before Init", "e.cpp", "E", 1);
    log.Init(Path(), false, 1u << 20, false, true);
    log.Log("OFF", 1, "while disabled", "e.cpp", "E", 2);
  }
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(LogManagerTest, ExistingLogIsKeptUnlessDeleteIsAsked)
{
  std::ofstream(Path()) << "kept\n";
  KcLogManager log;
  log.Init(Path(), true, 1u << 20, false, false);
  log.Log("APPEND", 1, "added", "a.cpp", "A", 1);
  const std::vector<std::string> lines = ReadLines(Path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_EQ(ParseRecord(lines[1]).message, "added");
}

TEST_F(LogManagerTest, BareFileNameIsPlacedBesideTheProgram)
{
  KcLogManager log;
  log.Init("Skorval.log", false, 1u << 20, false, false);
  EXPECT_EQ(log.GetFilePath(), GetProgramFolder() + "/Skorval.log");
  log.Init(Path(), false, 1u << 20, false, false);
  EXPECT_EQ(log.GetFilePath(), Path());
}

// Every record of 8 busy threads arrives whole. At most one backup generation
// is kept, so the limit is set at 60% of everything written: the log rotates
// exactly once and log plus backup must hold every record.
TEST_F(LogManagerTest, ConcurrentRecordsStayWholeAcrossRotation)
{
  constexpr int threadCount = 8;
  constexpr int recordsPerThread = 2000;
  auto messageOf = [](int thread, int record) {
    return FormatString("thread %d record %04d", thread, record);
  };

  std::uintmax_t recordSize = 0;
  {
    KcLogManager probe;
    probe.Init(Path("probe.log"), true, 1u << 20, true, false);
    probe.Log("LOAD-0", 1, messageOf(0, 0), "Load.cpp", "Load", 1);
    recordSize = std::filesystem::file_size(Path("probe.log"));
  }
  const std::uintmax_t total = recordSize * threadCount * recordsPerThread;

  KcLogManager log;
  log.Init(Path(), true, static_cast<std::uint32_t>(total * 6 / 10), true, false);
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < recordsPerThread; ++r)
        log.Log("LOAD-" + std::to_string(t), 1, messageOf(t, r), "Load.cpp", "Load", 1);
    });
  }
  for (std::thread& thread : threads) thread.join();

  ASSERT_TRUE(std::filesystem::exists(Path("test.bak")));
  std::set<std::string> seen;
  std::vector<int> lastRecord(threadCount, -1);
  for (const std::string& file : {Path("test.bak"), Path()}) {
    for (const std::string& line : ReadLines(file)) {
      ASSERT_EQ(line.size() + 1, recordSize) << line;
      const LogRecord record = ParseRecord(line);
      ASSERT_TRUE(record.valid) << line;
      EXPECT_EQ(record.location, "[Load, Load.cpp, 1]");
      int thread = -1, number = -1;
      ASSERT_EQ(std::sscanf(record.message.c_str(), "thread %d record %d", &thread, &number), 2) << line;
      ASSERT_TRUE(thread >= 0 && thread < threadCount);
      EXPECT_EQ(record.category, CategoryColumn("LOAD-" + std::to_string(thread)));
      EXPECT_GT(number, lastRecord[thread]) << "records of one thread out of order";
      lastRecord[thread] = number;
      EXPECT_TRUE(seen.insert(record.message).second) << "written twice: " << record.message;
    }
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(threadCount * recordsPerThread));
}

TEST(FormatStringTest, ResultIsCutAtTheLimit)
{
  EXPECT_EQ(FormatString("%s=%d", "answer", 42), "answer=42");
  const std::string huge(10000, 'h');
  const std::string result = FormatString("<%s|%s>", huge.c_str(), huge.c_str());
  EXPECT_EQ(result.size(), KcMaxFormattedLength);
  EXPECT_EQ(result, "<" + huge.substr(0, KcMaxFormattedLength - 1));
}

TEST_F(LogManagerTest, OutsideTextIsNeverAFormat)
{
  const std::string outside = "100% sure %s %n %d";
  EXPECT_EQ(FormatString("%s", outside.c_str()), outside);
  KcLogManager log;
  log.Init(Path(), true, 1u << 20, true, false);
  log.Log("%s%n", 1, outside, "%s.cpp", "%n", 5);
  const std::vector<LogRecord> records = ReadRecords(Path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].category, CategoryColumn("%s%n"));
  EXPECT_EQ(records[0].message, outside);
  EXPECT_EQ(records[0].location, "[%n, %s.cpp, 5]");
}

TEST(QualifiedFunctionNameTest, DropsReturnTypeParametersAndTemplateArguments)
{
  struct Case {
    const char* pretty;
    const char* expected;
  };
  const Case cases[] = {
      {"void KcLogManager::Init(const string&, bool, uint32_t, bool, bool)", "KcLogManager::Init"},
      {"KcLogManager::~KcLogManager()", "KcLogManager::~KcLogManager"},
      {"void KtThread<T>::ThreadEntryPoint() [with T = HcDatabaseLogic]", "KtThread<T>::ThreadEntryPoint"},
      {"KtThread<T>::~KtThread() [with T = Worker]", "KtThread<T>::~KtThread"},
      {"std::vector<std::pair<int, int> > Foo::Bar(int) const", "Foo::Bar"},
      {"static int Foo::Count(int)", "Foo::Count"},
      {"Foo::Run()::<lambda(int)>", "Foo::Run"},
      {"int main()", "main"},
      {"void {anonymous}::Helper::Go()", "Helper::Go"},
  };
  for (const Case& test : cases)
    EXPECT_EQ(KcQualifiedFunctionName(test.pretty), test.expected) << test.pretty;
  static_assert(KcQualifiedFunctionName("void A::B(int)") == "A::B");
}

struct MacroProbe {
  int Emit(const std::string& text)
  {
    KC_LOG("PROBE", KcLogLevel::Warning, text);
    return __LINE__ - 1;
  }
};

class LogMacroTest : public GlobalLogTest {};

TEST_F(LogMacroTest, PassesFileQualifiedFunctionAndLine)
{
  const int line = MacroProbe().Emit("through the macro");
  const std::vector<LogRecord> records = RecordsWithMessage("through the macro");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].category, CategoryColumn("PROBE"));
  EXPECT_EQ(records[0].level, "WARNING");
  EXPECT_EQ(records[0].location, "[MacroProbe::Emit, LogManagerTest.cpp, " + std::to_string(line) + "]");
}

class RecordingObserver : public KiLogObserver {
public:
  void OnRecord(const std::string& timeStamp, const std::string& category, int level,
                const std::string& message) override
  {
    std::lock_guard lock(mutex);
    records.push_back({timeStamp, category, std::to_string(level), message});
  }
  void OnMessage(const std::string& timeStamp, const std::string&, int, const std::string& message) override
  {
    std::lock_guard lock(mutex);
    messages.push_back({timeStamp, message});
  }
  std::mutex mutex;
  std::vector<std::vector<std::string>> records;
  std::vector<std::vector<std::string>> messages;
};

TEST_F(LogManagerTest, ObserversSeeEachWrittenRecord)
{
  KcLogManager log;
  RecordingObserver observer;
  log.AddObserver(&observer);
  log.Log("BEFORE", 3, "not written, not seen", "o.cpp", "O", 1);
  log.Init(Path(), true, 1u << 20, true, false);
  log.Log("A-VERY-LONG-CATEGORY", 4, "line one\nline two", "o.cpp", "O", 2);
  log.RemoveObserver(&observer);
  log.Log("AFTER", 3, "not seen", "o.cpp", "O", 3);

  const std::vector<LogRecord> written = ReadRecords(Path());
  ASSERT_EQ(written.size(), 3u);
  ASSERT_EQ(observer.records.size(), 2u);
  EXPECT_EQ(observer.records[0][0], written[0].stamp);
  EXPECT_EQ(observer.records[0][1], "A-VERY-LONG-CAT");
  EXPECT_EQ(observer.records[0][2], "4");
  EXPECT_EQ(observer.records[0][3], "line one");
  EXPECT_EQ(observer.records[1][3], "line two");
  // Then the message once, whole, with the stamp of its last record.
  ASSERT_EQ(observer.messages.size(), 1u);
  EXPECT_EQ(observer.messages[0][0], written[1].stamp);
  EXPECT_EQ(observer.messages[0][1], "line one\nline two");

  // A message longer than a record holds is cut in the file, not for OnMessage.
  log.AddObserver(&observer);
  const std::string longMessage = std::string(150, 'a') + "\n" + std::string(60, 'b');
  log.Log("LONG", 3, longMessage, "o.cpp", "O", 4);
  log.Log("EMPTY", 3, "\n", "o.cpp", "O", 5);
  log.RemoveObserver(&observer);
  ASSERT_EQ(observer.records.size(), 3u);
  EXPECT_EQ(observer.records[2][3], std::string(127, 'a'));
  ASSERT_EQ(observer.messages.size(), 2u) << "a message that writes no record is not told";
  EXPECT_EQ(observer.messages[1][1], longMessage);
}

// Once RemoveObserver has returned, the observer is never called again, even
// while other threads keep logging, so it may be destroyed.
TEST_F(LogManagerTest, RemovedObserverIsNotCalledAgain)
{
  class SlowObserver : public KiLogObserver {
  public:
    void OnRecord(const std::string&, const std::string&, int, const std::string&) override
    {
      calls++;
      if (removed)
        calledAfterRemoval = true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (removed)
        calledAfterRemoval = true;
    }
    std::atomic<int> calls{0};
    std::atomic<bool> removed{false};
    std::atomic<bool> calledAfterRemoval{false};
  };

  KcLogManager log;
  log.Init(Path(), true, 64u << 20, true, false);
  SlowObserver observer;
  log.AddObserver(&observer);
  std::atomic<bool> stop{false};
  std::vector<std::thread> loggers;
  for (int t = 0; t < 4; ++t) {
    loggers.emplace_back([&] {
      while (!stop) log.Log("BUSY", 1, "busy", "b.cpp", "B", 1);
    });
  }
  while (observer.calls < 50) std::this_thread::yield();
  log.RemoveObserver(&observer);
  observer.removed = true;
  for (int i = 0; i < 200; ++i) log.Log("BUSY", 1, "after removal", "b.cpp", "B", 2);
  stop = true;
  for (std::thread& logger : loggers) logger.join();
  EXPECT_FALSE(observer.calledAfterRemoval);
}

}  // namespace
