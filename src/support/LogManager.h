// KcLogManager is the process-wide text log: one fixed-column line per record
// (time stamp, category, level word, message line, [function, file, line]),
// the file opened, appended to and closed for every record and rotated to a
// ".bak" file past a size limit. Any thread may log; the instance's semaphore
// serialises the records. The one instance is GetLogManager().
#pragma once

#include "support/Semaphore.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KcLogLevel {
  static constexpr int Debug = 0;
  static constexpr int Info = 1;
  static constexpr int Signal = 2;
  static constexpr int Warning = 3;
  static constexpr int Error = 4;
  static constexpr int Critical = 5;
  static constexpr int Unknown = 6;  // also every number outside 0..6
};

// Told of every record after it reached the file, on the logging thread and
// outside the log's lock: OnRecord once for each record (one line of the
// message, cut as in the file), then OnMessage once with the whole message as
// it was logged (uncut, line breaks kept), if any of its records was written.
// Neither may block on anything the thread that removes the observer may
// hold; records they log themselves reach the file but are not passed to the
// observers again.
class KiLogObserver {
public:
  virtual ~KiLogObserver() = default;
  virtual void OnRecord(const std::string& /*timeStamp*/, const std::string& /*category*/, int /*level*/,
                        const std::string& /*message*/)
  {
  }
  virtual void OnMessage(const std::string& /*timeStamp*/, const std::string& /*category*/, int /*level*/,
                         const std::string& /*message*/)
  {
  }
};

class KcLogManager : public KcSemaphore {
public:
  static constexpr std::size_t TimeStampWidth = 22;

  KcLogManager();
  // Writes the closing records when the log is enabled.
  ~KcLogManager() override;

  // A file name without '/' is placed beside the program. The header is the
  // opening records, the program's version record and the header notes.
  void Init(const std::string& fileName, bool enabled, std::uint32_t maximumSize, bool deleteExisting,
            bool writeHeader);

  // One record per line of the message (see the layout above); never fails:
  // a record that cannot be written is dropped. sourceFile and function may be null.
  void Log(const std::string& category, int level, const std::string& message, const char* sourceFile,
           const char* function, int line);

  // Records the header of the next Init writes after the version record, one
  // record each (the programs say there where their files are).
  void SetHeaderNotes(std::vector<std::string> notes);

  // The observer must stay alive until RemoveObserver has returned; once it
  // has, the observer is not called again.
  void AddObserver(KiLogObserver* observer);
  void RemoveObserver(KiLogObserver* observer);

  std::string GetFilePath() const;
  bool IsEnabled() const { return enabled_.load(); }
  // Whether the last record since Init reached the file (false before any):
  // a program that points its user at the log asks first.
  bool LastRecordWritten() const { return lastRecordWritten_.load(); }

  // "DEBUG" .. "UNKNOWN"; out-of-range levels give "UNKNOWN".
  static const char* LevelWord(int level);

private:
  // The record's time stamp, or nothing when it was not written.
  std::optional<std::string> WriteRecord(const std::string& category, int level,
                                         const std::string& messageLine, const std::string& recordText);
  // wholeMessage false: OnRecord with one line; true: OnMessage.
  void NotifyObservers(const std::string& timeStamp, const std::string& category, int level,
                       const std::string& message, bool wholeMessage);

  bool deleteExisting_ = false;
  std::atomic<bool> enabled_{false};
  std::uint32_t maximumSize_ = 0;
  std::string filePath_;  // with the size limit, guarded by the semaphore
  int messageWidth_ = 128;
  int categoryWidth_ = 16;
  int levelWidth_ = 10;
  std::atomic<bool> lastRecordWritten_{false};
  std::vector<std::string> headerNotes_;  // guarded by the semaphore

  // Held while observers are called, so that RemoveObserver waits for a call
  // in progress; recursive so that an observer may remove itself.
  std::recursive_mutex observerMutex_;
  std::vector<KiLogObserver*> observers_;
  std::atomic<std::size_t> observerCount_{0};
};

// The process-wide log. Constructed before the dynamic initialisation of any
// file that includes this header (see the guard below), so it is destroyed
// after every static object of those files and its footer is the last record.
KcLogManager& GetLogManager();

namespace kc_detail {
struct LogManagerEarlyInit {
  LogManagerEarlyInit() { GetLogManager(); }
};
}  // namespace kc_detail
static const kc_detail::LogManagerEarlyInit kcLogManagerEarlyInit;

// The longest text FormatString returns.
constexpr std::size_t KcMaxFormattedLength = 2559;

// printf-style formatting; the result is cut to KcMaxFormattedLength
// characters whatever the arguments. Outside text goes in as an argument of
// "%s", never as the format.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace kc_detail {
constexpr std::string_view WithoutAnonymousNamespace(std::string_view name)
{
  constexpr std::string_view anonymous = "{anonymous}::";
  while (name.substr(0, anonymous.size()) == anonymous) name.remove_prefix(anonymous.size());
  return name;
}
}  // namespace kc_detail

// "Class::Function" of a __PRETTY_FUNCTION__ text: the return type, the
// parameter list, qualifiers, template arguments ("[with T = ...]") and a
// leading anonymous namespace are dropped; a lambda is named after the
// function it is written in.
constexpr std::string_view KcQualifiedFunctionName(std::string_view pretty)
{
  const std::size_t with = pretty.find(" [with ");
  if (with != std::string_view::npos)
    pretty = pretty.substr(0, with);
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < pretty.size(); ++i) {
    const char c = pretty[i];
    if (c == '<')
      ++depth;
    else if (c == '>' && depth > 0)
      --depth;
    else if (c == ' ' && depth == 0)
      start = i + 1;
    else if (c == '(' && depth == 0)
      return kc_detail::WithoutAnonymousNamespace(pretty.substr(start, i - start));
  }
  return kc_detail::WithoutAnonymousNamespace(pretty.substr(start));
}

template <std::size_t N>
struct KcFunctionNameText {
  char text[N]{};
};

template <std::size_t N>
constexpr KcFunctionNameText<N> KcMakeFunctionName(const char (&pretty)[N])
{
  KcFunctionNameText<N> name;
  const std::string_view qualified = KcQualifiedFunctionName(std::string_view(pretty, N - 1));
  for (std::size_t i = 0; i < qualified.size(); ++i) name.text[i] = qualified[i];
  return name;
}

// Logs with the caller's file, qualified function name and line. The name is
// worked out at compile time and has static storage, so the macro is safe in
// code that runs while static objects are destroyed.
#define KC_LOG(category, level, message)                                                                \
  do {                                                                                                  \
    static constexpr auto kcLogFunctionName_ = ::KcMakeFunctionName(__PRETTY_FUNCTION__);               \
    ::GetLogManager().Log((category), (level), (message), __FILE__, kcLogFunctionName_.text, __LINE__); \
  } while (false)
