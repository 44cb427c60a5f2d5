// Switches one category of the C locale (and the C++ global locale with it)
// for the life of the object and restores both afterwards; and the time zone
// likewise. Tests that depend on the user's locale or zone set them through
// these, so that what they compare against is a fixed text. Not thread-safe:
// use them before a test starts threads.
#pragma once

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <locale>
#include <optional>
#include <string>

// The locale with a decimal comma the test scripts install.
inline constexpr const char* CommaLocaleName = "de_DE.UTF-8";

class ScopedCLocale {
public:
  ScopedCLocale(int category, const char* name) : category_(category)
  {
    const char* current = std::setlocale(category, nullptr);
    previous_ = current != nullptr ? current : "C";
    previousGlobal_ = std::locale();
    active_ = std::setlocale(category, name) != nullptr;
    if (active_) {
      try {
        std::locale::global(std::locale(name));
      } catch (const std::runtime_error&) {
        // The C locale alone is what the code under test reads.
      }
    }
  }
  ~ScopedCLocale()
  {
    std::setlocale(category_, previous_.c_str());
    std::locale::global(previousGlobal_);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  // False when the system has no such locale; the C locale is then unchanged.
  bool Active() const { return active_; }

private:
  int category_;
  std::string previous_;
  std::locale previousGlobal_;
  bool active_ = false;
};

class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone)
  {
    if (const char* current = std::getenv("TZ"); current != nullptr)
      previous_ = current;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone()
  {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
  std::optional<std::string> previous_;
};
