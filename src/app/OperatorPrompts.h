// The questions the data-source selection puts to the operator, behind one
// interface so that a scripted run (or a test) can answer them instead of a
// person. TQtOperatorPrompts asks through dialogs. UI thread only.
#pragma once

#include "engine/BenchmarkDatabase.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

// Builds the backend of one access path for an initialization string,
// connects it and asks it what it runs on; failures come back in the
// result's error. Blocks; any thread.
using HcConnectionTest = std::function<HcConnectionInfo(const std::string& initializationString)>;

class HiOperatorPrompts {
public:
  virtual ~HiOperatorPrompts() = default;

  // A database file to open or to create (a name that does not exist yet is
  // accepted); nothing when the operator cancels.
  virtual std::optional<std::string> ChooseDatabaseFile(const std::string& initialFolder) = 0;
  // Whether to create a benchmark database at a path where none exists.
  virtual bool ConfirmCreateDatabase(const std::string& path) = 0;
  // The edited OLE DB initialization string; the starting one when cancelled.
  // test is what the editor's "Test connection" runs.
  virtual std::string EditDataSource(const std::string& current, const HcConnectionTest& test) = 0;
  // Tells the operator why an operation they asked for failed.
  virtual void ReportFailure(const std::string& text) = 0;
};

class TQtOperatorPrompts : public HiOperatorPrompts {
public:
  explicit TQtOperatorPrompts(QWidget* parent) : parent_(parent) {}

  std::optional<std::string> ChooseDatabaseFile(const std::string& initialFolder) override;
  bool ConfirmCreateDatabase(const std::string& path) override;
  std::string EditDataSource(const std::string& current, const HcConnectionTest& test) override;
  void ReportFailure(const std::string& text) override;

  // The file dialog's filter: the two database file kinds.
  static const char* const DatabaseFileFilter;

private:
  QWidget* parent_;
};
