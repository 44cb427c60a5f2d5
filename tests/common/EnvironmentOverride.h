// Sets or unsets environment variables for the life of the object and puts
// back what was there before. Tests run one to a process, so no other thread
// reads the environment meanwhile.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvironmentOverride {
public:
  EnvironmentOverride() = default;
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
  ~EnvironmentOverride()
  {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

  // Nothing as the value unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value)
  {
    const char* previous = std::getenv(name.c_str());
    saved_.emplace_back(name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
