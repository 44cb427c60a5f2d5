// What the console's tests share: the one application object (offscreen
// unless the environment names a platform), a wait that runs the event loop
// until a condition holds, and operator answers given by the test.
#pragma once

#include "app/OperatorPrompts.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The application object is deleted when the tests end, before the static
// objects of the program go: Qt keeps registries of its own in statics (the
// SQL connections, the input devices that key events make), and an
// application deleted after them, at exit, would reach into freed memory.
class TTestApplicationEnvironment : public ::testing::Environment {
public:
  void TearDown() override
  {
    delete application;
    application = nullptr;
  }

  QApplication* application = nullptr;
};

inline TTestApplicationEnvironment* const TestApplicationEnvironment =
    static_cast<TTestApplicationEnvironment*>(
        ::testing::AddGlobalTestEnvironment(new TTestApplicationEnvironment));

inline QApplication& TestApplication()
{
  static int argc = 1;
  static char name[] = "tarvoque-test";
  static char* argv[] = {name, nullptr};
  if (TestApplicationEnvironment->application == nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplicationEnvironment->application = new QApplication(argc, argv);
  }
  return *TestApplicationEnvironment->application;
}

// Runs the event loop until done() holds or the limit passes; the limit is
// a way out for a broken build, not a measurement.
inline bool WaitUntil(const std::function<bool()>& done, std::uint32_t limit = 180000)
{
  const std::uint32_t start = platform::GetTickCount();
  while (!done()) {
    if (platform::GetTickCount() - start > limit)
      return false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

class TTestPrompts : public HiOperatorPrompts {
public:
  std::optional<std::string> ChooseDatabaseFile(const std::string& initialFolder) override
  {
    initialFolders.push_back(initialFolder);
    return file;
  }
  bool ConfirmCreateDatabase(const std::string& path) override
  {
    createQuestions.push_back(path);
    return confirmCreate;
  }
  std::string EditDataSource(const std::string& current) override
  {
    dataSourcesShown.push_back(current);
    return dataSource ? *dataSource : current;
  }
  void ReportFailure(const std::string& text) override { failures.push_back(text); }

  std::optional<std::string> file;
  bool confirmCreate = true;
  std::optional<std::string> dataSource;
  std::vector<std::string> initialFolders;
  std::vector<std::string> createQuestions;
  std::vector<std::string> dataSourcesShown;
  std::vector<std::string> failures;
};
