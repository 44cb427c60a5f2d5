// TDataLinkDialog: the editor of OLE DB initialization strings behind the
// ADO and OLE DB tabs' "..." buttons. The fields (provider, data source, user
// name, password) and the raw string are two views of one KcConnectionText;
// items the fields do not show pass through untouched. The password is masked
// in both views. "Test connection" hands the string to the connection test
// it was given (the backend of the tab's access path, connected and asked
// what it runs on) on a thread of its own, so the window stays live; the
// dialog waits for that thread when it goes.
// Created, used and destroyed on the UI thread.
#pragma once

#include "app/OperatorPrompts.h"
#include "engine/ConnectionText.h"

#include <QDialog>
#include <QString>

#include <string>
#include <thread>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TDataLinkDialog : public QDialog {
  Q_OBJECT

public:
  // The items the fields edit; names compare without regard to case.
  static constexpr const char* ProviderItem = "Provider";
  static constexpr const char* DataSourceItem = "Data Source";
  static constexpr const char* UserItem = "User ID";
  static constexpr const char* PasswordItem = "Password";
  // What the raw string shows in place of a password that is set.
  static constexpr const char* PasswordMask = "********";

  // Without a test, "Test connection" is disabled.
  explicit TDataLinkDialog(std::string startingString, HcConnectionTest test = {}, QWidget* parent = nullptr);
  // Waits for a connection test still running.
  ~TDataLinkDialog() override;
  TDataLinkDialog(const TDataLinkDialog&) = delete;
  TDataLinkDialog& operator=(const TDataLinkDialog&) = delete;

  // Runs the dialog modally: the composed string after OK, the starting
  // string, unchanged, after Cancel.
  static std::string Edit(const std::string& current, const HcConnectionTest& test,
                          QWidget* parent = nullptr);

  // The string the views hold now, with the real password.
  std::string InitializationString() const { return text_.Compose(); }
  const std::string& StartingString() const { return startingString_; }
  // Once the dialog has closed: InitializationString() when it was
  // accepted, StartingString() otherwise.
  std::string Result() const;

  // Starts a connection test of the current string; false when one runs.
  bool StartConnectionTest();
  bool ConnectionTestRunning() const { return testing_; }

  // The text "Test connection" shows for what the test found.
  static QString OutcomeText(const HcConnectionInfo& info);

  QComboBox* ProviderList = nullptr;
  QLineEdit* DataSourceEdit = nullptr;
  QToolButton* BrowseButton = nullptr;
  QLineEdit* UserNameEdit = nullptr;
  QLineEdit* PasswordEdit = nullptr;
  QPushButton* TestButton = nullptr;
  QLabel* TestOutcome = nullptr;
  QLineEdit* InitializationEdit = nullptr;
  QLabel* ValueNote = nullptr;
  QDialogButtonBox* Buttons = nullptr;

signals:
  // On the UI thread, when a test started by StartConnectionTest ends.
  void ConnectionTested(bool succeeded, const QString& outcome);

private:
  void BuildWindow();
  void FieldEdited(const char* item, const QString& value);
  void ProviderChosen(int index);
  void InitializationEdited(const QString& value);
  void ShowFields();
  void ShowInitialization();
  void ShowValueNote();
  void BrowseForFile();
  void FinishConnectionTest(bool succeeded, const QString& outcome);

  const std::string startingString_;
  const HcConnectionTest test_;
  KcConnectionText text_;
  // The password the mask in the raw string stands for: the one held when
  // the string was last shown, so that retyping the mask restores it.
  std::string maskedPassword_;
  std::thread tester_;
  bool testing_ = false;
};
