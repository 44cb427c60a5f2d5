#include "app/OperatorPrompts.h"

#include "app/DataLinkDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

const char* const TQtOperatorPrompts::DatabaseFileFilter =
    "Firebird (FB) 1.5/2.0 database file (*.fdb);;Vantu IB/FB database extension (*.db)";

std::optional<std::string> TQtOperatorPrompts::ChooseDatabaseFile(const std::string& initialFolder)
{
  // An open dialog that also takes a new file name: the operator may name a
  // database that is still to be created.
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromLatin1(DatabaseFileFilter));
  const QString folder = QString::fromStdString(initialFolder);
  if (!folder.isEmpty() && QDir(folder).exists())
    dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return QDir::cleanPath(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath()).toStdString();
}

bool TQtOperatorPrompts::ConfirmCreateDatabase(const std::string& path)
{
  return QMessageBox::question(parent_, QStringLiteral("Create database"),
                               QStringLiteral("The database file %1 does not exist.\n"
                                              "Create a new benchmark database there?")
                                   .arg(QString::fromStdString(path)),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

std::string TQtOperatorPrompts::EditDataSource(const std::string& current, const HcConnectionTest& test)
{
  return TDataLinkDialog::Edit(current, test, parent_);
}

void TQtOperatorPrompts::ReportFailure(const std::string& text)
{
  QMessageBox::warning(parent_, QStringLiteral("tarvoque"), QString::fromStdString(text));
}
