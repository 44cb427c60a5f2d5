// TApplication: the program's application object. An exception that escapes
// an event handler is shown to the operator in a message box and the event
// loop goes on, instead of ending the program. Main thread only.
#pragma once

#include <QApplication>

#include <exception>
#include <string>

class TApplication : public QApplication {
public:
  // Names the desktop entry and takes the installed icon from the icon theme
  // (none outside an installation).
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Starts the program's log (a bare name lies beside the program): 1 MiB
  // before it rotates, kept between runs, with its header. The first thing
  // the program does after making the application object, so that reading
  // the settings is logged.
  static void StartLog(const std::string& logFile = "Skorval.log");

  // The text shown for an exception caught at the top of the program.
  static std::string DescribeException(std::exception_ptr failure);
  static void ShowException(std::exception_ptr failure);
};
