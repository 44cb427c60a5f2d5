#include "app/ScriptedRun.h"

#include "app/GraphSheet.h"

#include "app/MainForm.h"
#include "platform/Clock.h"
#include "support/LogManager.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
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

void TScriptedRun::Run()
{
  TForm1& form = *form_;
  const auto fail = [this](const char* step) {
    std::fprintf(stderr, "tarvoque: the scripted run stopped at: %s\n", step);
    if (form_ != nullptr)
      form_->close();
  };

  form.CheckEmbedded->setChecked(true);
  form.CheckEmbeddedClick();
  form.BtnSetDataSource->click();
  if (failed_)
    return fail("creating the database");
  form.BtnConnect->click();

  form.CreateTables->trigger();
  if (!WaitFor([&form] { return form.CreateTables->isEnabled(); }))
    return fail("creating the tables");
  form.CSpinEditNumberOfDevices->setValue(1000);
  form.CreateDevices->trigger();
  if (!WaitFor([&form] { return form.CreateDevices->isEnabled(); }))
    return fail("creating the devices");
  if (!graphFile_.empty() && !form.RunGraphix->isChecked())
    form.RunGraphix->trigger();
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

  if (!screenshotFile_.empty()) {
    if (!form.grab().save(QString::fromStdString(screenshotFile_), "PNG"))
      return fail("saving the screenshot");
  }
  if (!graphFile_.empty()) {
    if (GraphSheet == nullptr || !GraphSheet->grab().save(QString::fromStdString(graphFile_), "PNG"))
      return fail("saving the graph");
  }
  form.close();
}
