// A fresh folder under /tmp for one test, removed with everything in it when
// the object goes. Mode 0777 so that a server running as user firebird can
// create and open files there too. When the folder cannot be made the
// constructor throws, which fails the test before it could use an empty path
// (and create its files at the root of the file system).
#pragma once

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempFolder {
public:
  explicit TempFolder(const std::string& prefix = "tarvoque-test")
  {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp(" + pattern + ") failed: " + std::strerror(errno));
    path_ = pattern;
    ::chmod(path_.c_str(), 0777);
  }
  ~TempFolder()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};
