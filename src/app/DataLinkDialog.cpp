#include "app/DataLinkDialog.h"

#include "backends/ado/AdoDataSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Quoting carries every character but NUL, which would end the string for
// every reader of it; it is left out.
std::string Carried(const QString& value)
{
  std::string text = value.toStdString();
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

// Connected, and the description of what it runs on could be read too.
bool Succeeded(const HcConnectionInfo& info)
{
  return info.connected && info.error.empty();
}

// The server prefix of a data source ("host:" or "host/port:"), empty for a
// name the embedded engine opens.
std::string ServerPrefixOf(const std::string& dataSource)
{
  KcAdoDataSource parts;
  std::string reason;
  if (!KcAdoDataSource::SplitDataSource(dataSource, parts, reason) || parts.IsEmbedded())
    return std::string();
  const std::string& path = parts.DatabaseName;
  if (dataSource.size() < path.size() ||
      dataSource.compare(dataSource.size() - path.size(), path.size(), path) != 0)
    return std::string();
  return dataSource.substr(0, dataSource.size() - path.size());
}

}  // namespace

TDataLinkDialog::TDataLinkDialog(std::string startingString, HcConnectionTest test, QWidget* parent)
    : QDialog(parent),
      startingString_(std::move(startingString)),
      test_(std::move(test)),
      text_(KcConnectionText::Parse(startingString_))
{
  BuildWindow();
  ShowFields();
  ShowInitialization();
  ShowValueNote();
}

TDataLinkDialog::~TDataLinkDialog()
{
  // The test thread reports back to this object; it must be done first.
  if (tester_.joinable())
    tester_.join();
}

void TDataLinkDialog::BuildWindow()
{
  setWindowTitle(QStringLiteral("Data Link Properties"));
  setObjectName(QStringLiteral("DataLinkDialog"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  ProviderList = new QComboBox(this);
  ProviderList->addItem(QStringLiteral("%1 (the Firebird provider of this program)")
                            .arg(QString::fromLatin1(KcAdoDataSource::ProviderProgramId)),
                        QString::fromLatin1(KcAdoDataSource::ProviderProgramId));
  form->addRow(QStringLiteral("Provider:"), ProviderList);

  auto* dataSourceRow = new QHBoxLayout;
  DataSourceEdit = new QLineEdit(this);
  DataSourceEdit->setMinimumWidth(420);
  DataSourceEdit->setPlaceholderText(
      QStringLiteral("/path/to/database.fdb or localhost:/path/to/database.fdb"));
  BrowseButton = new QToolButton(this);
  BrowseButton->setText(QStringLiteral("..."));
  dataSourceRow->addWidget(DataSourceEdit);
  dataSourceRow->addWidget(BrowseButton);
  form->addRow(QStringLiteral("Data source:"), dataSourceRow);

  UserNameEdit = new QLineEdit(this);
  form->addRow(QStringLiteral("User name:"), UserNameEdit);
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Password:"), PasswordEdit);

  auto* testRow = new QHBoxLayout;
  TestButton = new QPushButton(QStringLiteral("Test connection"), this);
  TestButton->setAutoDefault(false);
  TestButton->setEnabled(static_cast<bool>(test_));
  TestOutcome = new QLabel(this);
  TestOutcome->setWordWrap(true);
  TestOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
  testRow->addWidget(TestButton);
  testRow->addWidget(TestOutcome, 1);
  layout->addLayout(testRow);

  layout->addWidget(new QLabel(QStringLiteral("Initialization string:"), this));
  InitializationEdit = new QLineEdit(this);
  layout->addWidget(InitializationEdit);
  ValueNote = new QLabel(QStringLiteral("A NUL character cannot be part of a value; it is left out."), this);
  layout->addWidget(ValueNote);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(Buttons);

  // textEdited and activated come from the operator only, so updating one
  // view from the other never echoes back.
  connect(ProviderList, &QComboBox::activated, this, [this](int index) { ProviderChosen(index); });
  connect(DataSourceEdit, &QLineEdit::textEdited, this,
          [this](const QString& value) { FieldEdited(DataSourceItem, value); });
  connect(UserNameEdit, &QLineEdit::textEdited, this,
          [this](const QString& value) { FieldEdited(UserItem, value); });
  connect(PasswordEdit, &QLineEdit::textEdited, this,
          [this](const QString& value) { FieldEdited(PasswordItem, value); });
  connect(InitializationEdit, &QLineEdit::textEdited, this,
          [this](const QString& value) { InitializationEdited(value); });
  // A password typed into the raw string is masked once the operator leaves it.
  connect(InitializationEdit, &QLineEdit::editingFinished, this, [this] { ShowInitialization(); });
  connect(BrowseButton, &QToolButton::clicked, this, [this] { BrowseForFile(); });
  connect(TestButton, &QPushButton::clicked, this, [this] { StartConnectionTest(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string TDataLinkDialog::Edit(const std::string& current, const HcConnectionTest& test, QWidget* parent)
{
  TDataLinkDialog dialog(current, test, parent);
  dialog.exec();
  return dialog.Result();
}

std::string TDataLinkDialog::Result() const
{
  return result() == QDialog::Accepted ? InitializationString() : startingString_;
}

void TDataLinkDialog::FieldEdited(const char* item, const QString& value)
{
  text_.Set(item, Carried(value));
  // Read back through the parsing rule, so that the string shows, and OK
  // returns, exactly what a backend will take from it.
  text_ = KcConnectionText::Parse(text_.Compose());
  ShowInitialization();
  ShowValueNote();
}

void TDataLinkDialog::ProviderChosen(int index)
{
  if (index >= 0)
    FieldEdited(ProviderItem, ProviderList->itemData(index).toString());
}

void TDataLinkDialog::InitializationEdited(const QString& value)
{
  KcConnectionText edited = KcConnectionText::Parse(value.toStdString());
  if (!maskedPassword_.empty() && edited.Has(PasswordItem) && edited.Value(PasswordItem) == PasswordMask)
    edited.Set(PasswordItem, maskedPassword_);
  text_ = std::move(edited);
  ShowFields();
  ShowValueNote();
}

void TDataLinkDialog::ShowFields()
{
  const QString provider = QString::fromStdString(text_.Value(ProviderItem));
  // Entry 0 is this program's provider; a foreign one named by the string
  // gets entry 1, so that the string keeps it until the operator picks ours.
  int index = -1;
  if (KcConnectionText::SameName(provider.toStdString(), KcAdoDataSource::ProviderProgramId)) {
    index = 0;
  } else if (!provider.isEmpty()) {
    if (ProviderList->count() < 2)
      ProviderList->addItem(provider, provider);
    ProviderList->setItemText(1, provider);
    ProviderList->setItemData(1, provider);
    index = 1;
  }
  if (index != 1 && ProviderList->count() > 1)
    ProviderList->removeItem(1);
  ProviderList->setCurrentIndex(index);

  DataSourceEdit->setText(QString::fromStdString(text_.Value(DataSourceItem)));
  UserNameEdit->setText(QString::fromStdString(text_.Value(UserItem)));
  PasswordEdit->setText(QString::fromStdString(text_.Value(PasswordItem)));
}

void TDataLinkDialog::ShowInitialization()
{
  KcConnectionText shown = text_;
  maskedPassword_ = shown.Value(PasswordItem);
  if (!maskedPassword_.empty())
    shown.Set(PasswordItem, PasswordMask);
  InitializationEdit->setText(QString::fromStdString(shown.Compose()));
  // Items are read from the left; the provider matters most.
  InitializationEdit->setCursorPosition(0);
}

void TDataLinkDialog::ShowValueNote()
{
  bool dropped = false;
  for (const QLineEdit* field : {DataSourceEdit, UserNameEdit, PasswordEdit})
    dropped = dropped || field->text().contains(QChar(u'\0'));
  ValueNote->setVisible(dropped);
}

void TDataLinkDialog::BrowseForFile()
{
  const std::string current = text_.Value(DataSourceItem);
  const std::string prefix = ServerPrefixOf(current);
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QString::fromLatin1(TQtOperatorPrompts::DatabaseFileFilter));
  const QString folder = QFileInfo(QString::fromStdString(current.substr(prefix.size()))).absolutePath();
  if (!current.empty() && QDir(folder).exists())
    dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  // A database the server opens stays with the server.
  const QString chosen = QString::fromStdString(prefix) +
                         QDir::cleanPath(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath());
  DataSourceEdit->setText(chosen);
  FieldEdited(DataSourceItem, chosen);
}

bool TDataLinkDialog::StartConnectionTest()
{
  if (testing_ || !test_)
    return false;
  if (tester_.joinable())
    tester_.join();
  testing_ = true;
  TestButton->setEnabled(false);
  TestOutcome->setText(QStringLiteral("Testing the connection..."));
  setCursor(Qt::BusyCursor);
  tester_ = std::thread([this, text = InitializationString()] {
    const HcConnectionInfo info = test_(text);
    const QString outcome = OutcomeText(info);
    // Queued to this object: delivered on the UI thread, and dropped with
    // the object should it go first (the destructor joins this thread).
    QMetaObject::invokeMethod(
        this, [this, succeeded = Succeeded(info), outcome] { FinishConnectionTest(succeeded, outcome); },
        Qt::QueuedConnection);
  });
  return true;
}

void TDataLinkDialog::FinishConnectionTest(bool succeeded, const QString& outcome)
{
  testing_ = false;
  unsetCursor();
  TestButton->setEnabled(true);
  TestOutcome->setText(outcome);
  emit ConnectionTested(succeeded, outcome);
}

QString TDataLinkDialog::OutcomeText(const HcConnectionInfo& info)
{
  if (!Succeeded(info)) {
    const std::string reason =
        info.error.empty() ? std::string("the database could not be opened.") : info.error;
    return QString::fromStdString("Test connection failed: " + reason);
  }
  const std::string where = info.protocol == "embedded"
                                ? std::string("the embedded engine opened the database")
                                : "a server answered over " + info.protocol;
  return QString::fromStdString("Test connection succeeded: " + where + " (Firebird " + info.serverVersion +
                                ", forced writes " + (info.forcedWrites ? "on" : "off") + ").");
}
