// Points the process log at a file of the test's own and reads back the
// records written since a mark, so a test can count what an operation logged.
#pragma once

#include "support/LogManager.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class LogCapture {
public:
  explicit LogCapture(const std::string& path) : path_(path)
  {
    GetLogManager().Init(path_, true, 64 * 1024 * 1024, true, false);
    Mark();
  }
  // Later Lines() return only what is written after this call.
  void Mark() { offset_ = Size(); }

  std::vector<std::string> Lines() const
  {
    std::ifstream file(path_, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset_));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
  }

  // Records whose text holds all of the given pieces.
  std::vector<std::string> Matching(const std::vector<std::string>& pieces) const
  {
    std::vector<std::string> found;
    for (const std::string& line : Lines()) {
      bool all = true;
      for (const std::string& piece : pieces) all = all && line.find(piece) != std::string::npos;
      if (all)
        found.push_back(line);
    }
    return found;
  }

private:
  std::size_t Size() const
  {
    std::ifstream file(path_, std::ios::binary | std::ios::ate);
    return file ? static_cast<std::size_t>(file.tellg()) : 0;
  }

  std::string path_;
  std::size_t offset_ = 0;
};
