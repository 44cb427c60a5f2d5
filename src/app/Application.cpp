#include "app/Application.h"

#include "support/Exception.h"
#include "support/LogManager.h"

#include <QIcon>
#include <QMessageBox>

namespace {

// The name of the desktop entry and of the icon an installation lays out.
const char* const ApplicationId = "org.tarvoque.Tarvoque";

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
  setDesktopFileName(QString::fromLatin1(ApplicationId));
  setWindowIcon(QIcon::fromTheme(QString::fromLatin1(ApplicationId)));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

void TApplication::StartLog(const std::string& logFile)
{
  GetLogManager().Init(logFile, true, 1048576, false, true);
}

std::string TApplication::DescribeException(std::exception_ptr failure)
{
  try {
    std::rethrow_exception(failure);
  } catch (const KcException& exception) {
    return exception.GetMessageText();
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    // Not of a known kind: shown with an empty message.
    return std::string();
  }
}

void TApplication::ShowException(std::exception_ptr failure)
{
  const std::string text = DescribeException(failure);
  KC_LOG("Exception!", KcLogLevel::Critical, text);
  QMessageBox::critical(nullptr, QStringLiteral("tarvoque"), QString::fromStdString(text));
}
