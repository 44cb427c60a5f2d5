// The one application object of a test program that needs widgets, on the
// offscreen platform unless the environment names one.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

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
