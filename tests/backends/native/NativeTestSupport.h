// Helpers of the native backend tests: a temporary folder that removes
// itself, and connection strings in the backend's comma-text form.
#pragma once

#include "engine/CommaText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace native_test {

// A fresh folder under /tmp, open to every user so that the server (user
// firebird) can create and open files in it too.
class TempFolder {
public:
  explicit TempFolder(const std::string& label = "native")
  {
    std::string pattern = "/tmp/tarvoque-" + label + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
      chmod(path_.c_str(), 0777);
    }
  }
  ~TempFolder()
  {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

inline std::string ServerPassword()
{
  const char* password = std::getenv("TARVOQUE_SERVER_PASSWORD");
  return password != nullptr && *password != '\0' ? password : "quartzelk";
}

inline std::string ConnectionString(const std::string& databaseName,
                                    const std::string& password = ServerPassword())
{
  return KcCommaText::Join({"database_name=" + databaseName, "user_name=SYSDBA", "password=" + password});
}

}  // namespace native_test
