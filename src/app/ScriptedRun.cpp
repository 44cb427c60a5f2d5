#include "app/ScriptedRun.h"

#include "app/GraphSheet.h"

#include "app/MainForm.h"
#include "platform/Clock.h"
#include "plot/qt/GraphWin.h"
#include "support/LogManager.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uint32_t StepLimit = 600000;

}  // namespace

std::unique_ptr<TScriptedRun> TScriptedRun::FromEnvironment()
{
  const char* database = std::getenv("TARVOQUE_SCRIPTED_RUN");
  if (database == nullptr || *database == '\0')
    return nullptr;
  const char* screenshot = std::getenv("TARVOQUE_SCREENSHOT");
  const char* records = std::getenv("TARVOQUE_SCRIPTED_RECORDS");
  int count = records != nullptr ? std::atoi(records) : 0;
  if (count <= 0)
    count = 20000;
  auto run = std::make_unique<TScriptedRun>(database, screenshot != nullptr ? screenshot : "", count);
  // Optionally several write runs with the graph sheet open, saved as a PNG.
  if (const char* runs = std::getenv("TARVOQUE_SCRIPTED_RUNS"); runs != nullptr && std::atoi(runs) > 0)
    run->runs_ = std::atoi(runs);
  if (const char* graph = std::getenv("TARVOQUE_GRAPH_SCREENSHOT"); graph != nullptr)
    run->graphFile_ = graph;
  if (const char* paths = std::getenv("TARVOQUE_SCRIPTED_PATHS"); paths != nullptr && *paths != '\0') {
    run->paths_.clear();
    for (const QString& path : QString::fromLatin1(paths).split(QLatin1Char(','), Qt::SkipEmptyParts))
      if (const int tab = path.trimmed().toInt(); tab >= 0 && tab <= 2)
        run->paths_.push_back(tab);
    if (run->paths_.empty())
      run->paths_.push_back(0);
  }
  if (const char* read = std::getenv("TARVOQUE_SCRIPTED_READ");
      read != nullptr && std::string(read) == "server")
    run->readFromServer_ = true;
  return run;
}

TScriptedRun::TScriptedRun(std::string databaseFile, std::string screenshotFile, int records)
    : databaseFile_(std::move(databaseFile)), screenshotFile_(std::move(screenshotFile)), records_(records)
{
}

void TScriptedRun::Start(TForm1& form)
{
  form_ = &form;
  QTimer::singleShot(300, this, [this] { Run(); });
}

std::optional<std::string> TScriptedRun::ChooseDatabaseFile(const std::string&)
{
  return databaseFile_;
}

bool TScriptedRun::ConfirmCreateDatabase(const std::string&)
{
  return true;
}

std::string TScriptedRun::EditDataSource(const std::string& current, const HcConnectionTest&)
{
  return current;
}

void TScriptedRun::ReportFailure(const std::string& text)
{
  failed_ = true;
  std::fprintf(stderr, "tarvoque: %s\n", text.c_str());
}

bool TScriptedRun::WaitFor(const std::function<bool()>& done)
{
  QPointer<TForm1> form(form_);
  const std::uint32_t start = platform::GetTickCount();
  while (form && form->isVisible() && !done()) {
    if (platform::GetTickCount() - start > StepLimit)
      return false;
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return form && form->isVisible() && done();
}

void TScriptedRun::ReadFromServer()
{
  TForm1& form = *form_;
  form.BtnSetDataSource->click();
  form.CheckEmbedded->setChecked(false);
  form.CheckEmbeddedClick();
  form.BtnConnect->click();
  form.ReadRecords->trigger();
  if (WaitFor(
          [&form] { return form.Statistics().ProcessedRecords() > 0 || form.ReadRecords->isEnabled(); }) &&
      !form.ReadRecords->isEnabled())
    KC_LOG("tarvoque", KcLogLevel::Info, "The scripted read is running.");
  WaitFor([&form] { return form.ReadRecords->isEnabled() && !form.Statistics().IsActive(); });
  if (form_ != nullptr)
    form_->close();
}

void TScriptedRun::Run()
{
  if (readFromServer_)
    return ReadFromServer();
  TForm1& form = *form_;
  const auto fail = [this](const char* step) {
    std::fprintf(stderr, "tarvoque: the scripted run stopped at: %s\n", step);
    if (form_ != nullptr)
      form_->close();
  };

  form.TabControl1->setCurrentIndex(0);
  form.CheckEmbedded->setChecked(true);
  form.CheckEmbeddedClick();
  form.BtnSetDataSource->click();
  if (failed_)
    return fail("creating the database");
  bool prepared = false;
  for (const int path : paths_) {
    form.TabControl1->setCurrentIndex(path);
    // The other paths start from the native database, reached the same way.
    if (path != 0 && form.DataSourcePanel->toolTip().isEmpty())
      form.BtnSetDataSource->click();
    form.BtnConnect->click();
    if (!prepared) {
      form.CreateTables->trigger();
      if (!WaitFor([&form] { return form.CreateTables->isEnabled(); }))
        return fail("creating the tables");
      form.CSpinEditNumberOfDevices->setValue(1000);
      form.CreateDevices->trigger();
      if (!WaitFor([&form] { return form.CreateDevices->isEnabled(); }))
        return fail("creating the devices");
      if (!graphFile_.empty() && !form.RunGraphix->isChecked())
        form.RunGraphix->trigger();
      prepared = true;
    }
    for (int run = 0; run < runs_; ++run) {
      form.CSpinEditNumberOfTransactions->setValue(records_);
      form.TransactionInput->setValue(1000);
      form.WriteRecords->trigger();
      if (!WaitFor([&form] { return form.WriteRecords->isEnabled() && !form.Statistics().IsActive(); }))
        return fail("writing the records");
      // One more update shows the run's final figures.
      const std::uint32_t shown = platform::GetTickCount();
      WaitFor([shown] { return platform::GetTickCount() - shown > 1200; });
    }
  }

  if (!screenshotFile_.empty()) {
    if (!form.grab().save(QString::fromStdString(screenshotFile_), "PNG"))
      return fail("saving the screenshot");
  }
  if (!graphFile_.empty()) {
    const QString name = QString::fromStdString(graphFile_);
    bool saved = false;
    if (GraphSheet != nullptr && name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
      const QByteArray svg = GraphSheet->Graphix().SvgPicture();
      QFile file(name);
      saved = !svg.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(svg) == svg.size();
    } else if (GraphSheet != nullptr && name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
      saved = GraphSheet->Print(name);
    } else if (GraphSheet != nullptr) {
      saved = GraphSheet->grab().save(name, "PNG");
    }
    if (!saved)
      return fail("saving the graph");
  }
  form.close();
}
