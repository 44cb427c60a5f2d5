#include "support/LogManager.h"

#include "support/FaultHandler.h"
#include "support/FileTime.h"
#include "support/Utilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const char* const levelWords[] = {"DEBUG", "INFO", "SIGNAL", "WARNING", "ERROR", "CRITICAL", "UNKNOWN"};
const char* const separatorLine = "---------------------------";
const char* const logCategory = "LOG-MANAGER";

// Set while this thread calls the observers, so that an observer that logs
// does not call itself again.
thread_local bool insideObserver = false;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForAppend(const std::string& path)
{
  return File(std::fopen(path.c_str(), "a"));
}

long FileLength(std::FILE* file)
{
  if (std::fseek(file, 0, SEEK_END) != 0)
    return 0;
  return std::ftell(file);
}

std::string_view FileNameOf(const char* sourceFile)
{
  if (sourceFile == nullptr)
    return {};
  const std::string_view path(sourceFile);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width)
{
  out.append(text);
  if (text.size() < width)
    out.append(width - text.size(), ' ');
}

// The first line ends at the first CR or LF, every later one at the next LF,
// so a CR before an LF further on stays at the end of its line's text; empty
// lines are skipped.
std::vector<std::string_view> SplitLines(std::string_view text)
{
  std::vector<std::string_view> lines;
  std::size_t position = 0;
  std::string_view delimiters = "\r\n";
  for (;;) {
    position = text.find_first_not_of(delimiters, position);
    if (position == std::string_view::npos)
      return lines;
    std::size_t end = text.find_first_of(delimiters, position);
    if (end == std::string_view::npos)
      end = text.size();
    lines.push_back(text.substr(position, end - position));
    position = end < text.size() ? end + 1 : text.size();
    delimiters = "\n";
  }
}

// The backup replaces the file name's extension with ".bak"; a name without
// an extension has no backup. A '.' in a folder name is not an extension.
std::optional<std::string> BackupPathOf(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::nullopt;
  return path.substr(0, dot) + ".bak";
}

}  // namespace

KcLogManager::KcLogManager() = default;

KcLogManager::~KcLogManager()
{
  {
    // Observers that were not removed may be gone by now; the footer is for the file only.
    std::lock_guard lock(observerMutex_);
    observers_.clear();
    observerCount_ = 0;
  }
  if (IsEnabled()) {
    const char* const function = "KcLogManager::~KcLogManager";
    Log(logCategory, KcLogLevel::Info, separatorLine, __FILE__, function, __LINE__);
    Log(logCategory, KcLogLevel::Info, "The LogManager stopped.", __FILE__, function, __LINE__);
    Log(logCategory, KcLogLevel::Info, separatorLine, __FILE__, function, __LINE__);
  }
  enabled_ = false;
}

const char* KcLogManager::LevelWord(int level)
{
  return level >= 0 && level <= KcLogLevel::Unknown ? levelWords[level] : levelWords[KcLogLevel::Unknown];
}

void KcLogManager::Init(const std::string& fileName, bool enabled, std::uint32_t maximumSize,
                        bool deleteExisting, bool writeHeader)
{
  {
    KgSemaphoreReleaser<KcSemaphore> lock(this);
    if (fileName.find('/') == std::string::npos) {
      const std::string programPath = GetProgramPath();
      const std::size_t slash = programPath.rfind('/');
      filePath_ = slash == std::string::npos ? fileName : programPath.substr(0, slash + 1) + fileName;
    } else {
      filePath_ = fileName;
    }
    deleteExisting_ = deleteExisting;
    maximumSize_ = maximumSize;
    enabled_ = enabled;
    lastRecordWritten_ = false;
    if (deleteExisting_)
      std::remove(filePath_.c_str());
    // A processor fault is recorded in the same file.
    KcFaultHandler::SetLogFile(enabled ? filePath_ : std::string());
  }
  if (!writeHeader)
    return;
  const char* const function = "KcLogManager::Init";
  Log(logCategory, KcLogLevel::Info, separatorLine, __FILE__, function, __LINE__);
  Log(logCategory, KcLogLevel::Info, "The LogManager started.", __FILE__, function, __LINE__);
  Log(logCategory, KcLogLevel::Info, separatorLine, __FILE__, function, __LINE__);
  if (const std::optional<std::string> version = GetProgramVersion())
    Log(logCategory, KcLogLevel::Info, GetProgramPath() + " version " + *version, __FILE__, function,
        __LINE__);
  std::vector<std::string> notes;
  {
    KgSemaphoreReleaser<KcSemaphore> lock(this);
    notes = headerNotes_;
  }
  for (const std::string& note : notes)
    Log(logCategory, KcLogLevel::Info, note, __FILE__, function, __LINE__);
}

void KcLogManager::SetHeaderNotes(std::vector<std::string> notes)
{
  KgSemaphoreReleaser<KcSemaphore> lock(this);
  headerNotes_ = std::move(notes);
}

std::string KcLogManager::GetFilePath() const
{
  // Reading the path takes the lock as writing it does; the lock is not part
  // of the log's observable state.
  KgSemaphoreReleaser<KcSemaphore> lock(const_cast<KcLogManager*>(this));
  return filePath_;
}

void KcLogManager::Log(const std::string& category, int level, const std::string& message,
                       const char* sourceFile, const char* function, int line)
{
  if (!IsEnabled())
    return;
  try {
    const std::string_view fileName = FileNameOf(sourceFile);
    const std::string_view functionName =
        function != nullptr ? std::string_view(function) : std::string_view();
    const std::string cutCategory = category.substr(0, static_cast<std::size_t>(categoryWidth_ - 1));
    const std::size_t messageColumn = static_cast<std::size_t>(messageWidth_ - 1);
    const std::string_view cutMessage = std::string_view(message).substr(0, messageColumn);
    const char* const levelWord = LevelWord(level);
    std::string location = "[";
    location.append(functionName)
        .append(", ")
        .append(fileName)
        .append(", ")
        .append(std::to_string(line))
        .append("]");

    std::optional<std::string> lastStamp;
    for (const std::string_view messageLine : SplitLines(cutMessage)) {
      std::string text;
      text.reserve(cutCategory.size() + static_cast<std::size_t>(levelWidth_) + messageColumn +
                   location.size() + 16);
      AppendPadded(text, cutCategory, static_cast<std::size_t>(categoryWidth_ - 1));
      AppendPadded(text, levelWord, static_cast<std::size_t>(levelWidth_));
      AppendPadded(text, messageLine, messageColumn);
      text += location;
      if (std::optional<std::string> stamp = WriteRecord(cutCategory, level, std::string(messageLine), text))
        lastStamp = std::move(stamp);
    }
    if (lastStamp)
      NotifyObservers(*lastStamp, cutCategory, level, message, true);
  } catch (...) {
    // Out of memory while building a record: the record is dropped.
  }
}

std::optional<std::string> KcLogManager::WriteRecord(const std::string& category, int level,
                                                     const std::string& messageLine,
                                                     const std::string& recordText)
{
  if (!IsEnabled())
    return std::nullopt;
  std::string timeStamp;
  {
    KgSemaphoreReleaser<KcSemaphore> lock(this);
    lastRecordWritten_ = false;
    File file = OpenForAppend(filePath_);
    if (!file)
      return std::nullopt;
    if (FileLength(file.get()) > static_cast<long>(maximumSize_)) {
      file.reset();
      if (const std::optional<std::string> backup = BackupPathOf(filePath_)) {
        std::remove(backup->c_str());
        std::rename(filePath_.c_str(), backup->c_str());
      } else {
        std::remove(filePath_.c_str());
      }
      file = OpenForAppend(filePath_);
      if (!file)
        return std::nullopt;
    }
    timeStamp = KcFileTime(true).Format(KcFileTime::ShortDate | KcFileTime::TimeWithSeconds);
    std::string recordLine;
    recordLine.reserve(TimeStampWidth + 1 + recordText.size() + 1);
    AppendPadded(recordLine, timeStamp, TimeStampWidth);
    recordLine += ' ';
    recordLine += recordText;
    recordLine += '\n';
    if (std::fwrite(recordLine.data(), 1, recordLine.size(), file.get()) != recordLine.size())
      return std::nullopt;
    // The record is only on disk once the file is closed.
    if (std::fclose(file.release()) != 0)
      return std::nullopt;
    lastRecordWritten_ = true;
  }
  NotifyObservers(timeStamp, category, level, messageLine, false);
  return timeStamp;
}

void KcLogManager::AddObserver(KiLogObserver* observer)
{
  if (observer == nullptr)
    return;
  std::lock_guard lock(observerMutex_);
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
  observerCount_ = observers_.size();
}

void KcLogManager::RemoveObserver(KiLogObserver* observer)
{
  std::lock_guard lock(observerMutex_);
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
  observerCount_ = observers_.size();
}

void KcLogManager::NotifyObservers(const std::string& timeStamp, const std::string& category, int level,
                                   const std::string& message, bool wholeMessage)
{
  if (observerCount_.load() == 0 || insideObserver)
    return;
  std::lock_guard lock(observerMutex_);
  struct InsideGuard {
    InsideGuard() { insideObserver = true; }
    ~InsideGuard() { insideObserver = false; }
  } inside;
  // A copy, because an observer may add or remove observers while it is called.
  const std::vector<KiLogObserver*> snapshot = observers_;
  for (KiLogObserver* observer : snapshot) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
      continue;
    try {
      if (wholeMessage)
        observer->OnMessage(timeStamp, category, level, message);
      else
        observer->OnRecord(timeStamp, category, level, message);
    } catch (...) {
      // An observer's failure must not reach the code that logged.
    }
  }
}

KcLogManager& GetLogManager()
{
  static KcLogManager logManager;
  return logManager;
}

std::string FormatString(const char* format, ...)
{
  if (format == nullptr)
    return {};
  char buffer[KcMaxFormattedLength + 1];
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (length < 0)
    return {};
  return std::string(buffer, std::min(static_cast<std::size_t>(length), KcMaxFormattedLength));
}
