// A short benchmark run that drives the main window by itself, for the
// screenshot script: it is started only when TARVOQUE_SCRIPTED_RUN names a
// database file (created when missing, opened with the embedded engine),
// writes TARVOQUE_SCRIPTED_RECORDS records (default 20000) over 1000
// devices, saves the window with the run's final figures to the PNG file
// named by TARVOQUE_SCREENSHOT (if set) and closes the window. With
// TARVOQUE_SCRIPTED_RUNS it makes that many write runs on each access path
// of TARVOQUE_SCRIPTED_PATHS (tab numbers such as "0,1,2"; default the
// native path alone), and with TARVOQUE_GRAPH_SCREENSHOT it opens the graph
// sheet first and saves it at the end: the sheet as a PNG, the plot as the
// clipboard's SVG when the name ends in ".svg", or its printed page when it
// ends in ".pdf". With TARVOQUE_SCRIPTED_READ=server it writes nothing: it
// reads all records of the existing database file through the local server
// (localhost:) and logs "The scripted read is running." once records arrive.
// It answers the data-source questions itself. UI thread only.
#pragma once

#include "app/OperatorPrompts.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm1;

class TScriptedRun : public QObject, public HiOperatorPrompts {
  Q_OBJECT

public:
  // Null unless the environment asks for a scripted run.
  static std::unique_ptr<TScriptedRun> FromEnvironment();

  TScriptedRun(std::string databaseFile, std::string screenshotFile, int records);

  // Starts the run once the event loop runs.
  void Start(TForm1& form);

  std::optional<std::string> ChooseDatabaseFile(const std::string& initialFolder) override;
  bool ConfirmCreateDatabase(const std::string& path) override;
  std::string EditDataSource(const std::string& current, const HcConnectionTest& test) override;
  void ReportFailure(const std::string& text) override;

private:
  void Run();
  void ReadFromServer();
  // Runs the event loop until done() holds; false when the window closed or
  // a generous limit passed.
  bool WaitFor(const std::function<bool()>& done);

  std::string databaseFile_;
  std::string screenshotFile_;
  int records_;
  int runs_ = 1;
  std::vector<int> paths_{0};
  std::string graphFile_;
  bool readFromServer_ = false;
  TForm1* form_ = nullptr;
  bool failed_ = false;
};
