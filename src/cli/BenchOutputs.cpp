#include "cli/BenchOutputs.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::string Failure(const std::string& path, const std::string& why)
{
  return "cannot write " + path + ": " + why;
}

}  // namespace

bool CheckOutputFile(const std::string& path, std::string& error)
{
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::path file(path);
  fs::path folder = file.parent_path();
  if (folder.empty())
    folder = ".";
  if (!fs::is_directory(folder, failure)) {
    error = Failure(path, "the folder " + folder.string() + " does not exist");
    return false;
  }
  if (fs::is_directory(file, failure)) {
    error = Failure(path, "it is a folder");
    return false;
  }
  if (fs::exists(file, failure)) {
    if (::access(path.c_str(), W_OK) != 0) {
      error = Failure(path, std::strerror(errno));
      return false;
    }
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error =
        Failure(path, "the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")");
    return false;
  }
  return true;
}

bool WriteOutputFile(const std::string& path, const std::string& content, std::string& error)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = Failure(path, std::strerror(errno));
    return false;
  }
  // A full disk may show at the write, at the flush or only at the close.
  int problem = 0;
  if (std::fwrite(content.data(), 1, content.size(), file) != content.size() || std::fflush(file) != 0)
    problem = errno;
  if (std::fclose(file) != 0 && problem == 0)
    problem = errno;
  if (problem != 0) {
    error = Failure(path, std::strerror(problem));
    return false;
  }
  return true;
}
