// Helpers of the support tests: the reading of log files back into their
// columns.
#pragma once

#include "support/LogManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> ReadLines(const std::string& path)
{
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string TrimRight(std::string text)
{
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One log line cut into its columns; valid is false when the line does not
// have the fixed layout (stamp of at most 22 characters assumed).
struct LogRecord {
  bool valid = false;
  std::string stamp;     // without padding
  std::string category;  // the full 15-character column
  std::string level;     // trimmed
  std::string message;   // trimmed of the padding
  std::string location;  // "[function, file, line]"
};

inline LogRecord ParseRecord(const std::string& line)
{
  LogRecord record;
  constexpr std::size_t categoryAt = KcLogManager::TimeStampWidth + 1;
  constexpr std::size_t levelAt = categoryAt + 15;
  constexpr std::size_t messageAt = levelAt + 10;
  constexpr std::size_t locationAt = messageAt + 127;
  if (line.size() <= locationAt || line[KcLogManager::TimeStampWidth] != ' ' || line[locationAt] != '[' ||
      line.back() != ']')
    return record;
  record.stamp = TrimRight(line.substr(0, KcLogManager::TimeStampWidth));
  record.category = line.substr(categoryAt, 15);
  record.level = TrimRight(line.substr(levelAt, 10));
  record.message = TrimRight(line.substr(messageAt, 127));
  record.location = line.substr(locationAt);
  record.valid = !record.stamp.empty();
  return record;
}

inline std::vector<LogRecord> ReadRecords(const std::string& path)
{
  std::vector<LogRecord> records;
  for (const std::string& line : ReadLines(path)) records.push_back(ParseRecord(line));
  return records;
}

// Points the process-wide log at a fresh file for one test and switches it
// off again afterwards.
class GlobalLogTest : public ::testing::Test {
protected:
  void SetUp() override { GetLogManager().Init(LogPath(), true, 64u << 20, true, false); }
  void TearDown() override { GetLogManager().Init(LogPath(), false, 0, false, false); }

  std::string LogPath() const { return folder_.File("global.log"); }
  std::vector<LogRecord> Records() const { return ReadRecords(LogPath()); }

  // The records whose message is exactly the given text.
  std::vector<LogRecord> RecordsWithMessage(const std::string& message) const
  {
    std::vector<LogRecord> found;
    for (const LogRecord& record : Records()) {
      if (record.message == message)
        found.push_back(record);
    }
    return found;
  }

  TempFolder folder_;
};

// The 15-character category column of a category.
inline std::string CategoryColumn(const std::string& category)
{
  std::string column = category.substr(0, 15);
  column.resize(15, ' ');
  return column;
}
