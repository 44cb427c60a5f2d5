// What the console's tests share: the one application object (offscreen
// unless the environment names a platform), a wait that runs the event loop
// until a condition holds, and operator answers given by the test.
#pragma once

#include "TestApplication.h"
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
  std::string EditDataSource(const std::string& current, const HcConnectionTest& test) override
  {
    dataSourcesShown.push_back(current);
    connectionTest = test;
    return dataSource ? *dataSource : current;
  }
  void ReportFailure(const std::string& text) override { failures.push_back(text); }

  std::optional<std::string> file;
  bool confirmCreate = true;
  std::optional<std::string> dataSource;
  std::vector<std::string> initialFolders;
  std::vector<std::string> createQuestions;
  std::vector<std::string> dataSourcesShown;
  HcConnectionTest connectionTest;  // the one the last EditDataSource was given
  std::vector<std::string> failures;
};
