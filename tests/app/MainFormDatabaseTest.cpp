#include "app/Application.h"
#include "app/MainForm.h"
#include "app/NativeParameters.h"
#include "app/Repository.h"
#include "backends/BenchmarkBackends.h"
#include "backends/native/InterbaseDatabase.h"
#include "platform/ThreadIds.h"

#include "AppTestSupport.h"
#include "BenchmarkDatabaseFixture.h"
#include "TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

std::int32_t CountRecords(const std::string& parameters)
{
  KcInterbaseDatabase database(platform::GetCurrentThreadId(), parameters);
  database.Connect();
  database.BeginTransaction();
  database.OpenSql("SELECT COUNT(*) FROM DEVICE_DATA");
  std::int32_t count = -1;
  database.First();
  database.GetLong(count, 0);
  database.Commit();
  database.Disconnect();
  return count;
}

class TForm1DatabaseTest : public ::testing::Test {
protected:
  TForm1DatabaseTest() : folder_("tarvoque-form-db")
  {
    // Before anything loads the client library, as the program does.
    std::string reason;
    EXPECT_TRUE(PrepareBackends(reason)) << reason;
    TestApplication();
    std::filesystem::create_directory(folder_.File("Config"));
    TApplication::StartLog(folder_.File("Skorval.log"));
    repository_ = std::make_unique<TRepository>(MakeBenchmarkDatabase, folder_.File("Config"));
    form_ = std::make_unique<TForm1>(*repository_, &prompts_);
  }
  ~TForm1DatabaseTest() override
  {
    form_.reset();
    repository_.reset();
  }

  // Triggers the action and waits for the worker's answer to enable it again.
  void RunAndWait(QAction* action)
  {
    action->trigger();
    ASSERT_TRUE(WaitUntil([action] { return action->isEnabled(); })) << action->objectName().toStdString();
  }

  // Waits until the run's final figures are on screen.
  void WaitForFinalFigures(QAction* action)
  {
    ASSERT_TRUE(WaitUntil([this, action] {
      return action->isEnabled() && !form_->Statistics().IsActive() && form_->PanelTimeElapsed->text() != "0";
    })) << form_->StatusText().toStdString();
  }

  TempFolder folder_;
  TTestPrompts prompts_;
  std::unique_ptr<TRepository> repository_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(TForm1DatabaseTest, CreatesAFreshDatabaseWritesAndReadsItBack)
{
  TForm1& form = *form_;
  // The database does not exist yet; the window offers to create it.
  const std::string file = folder_.File("bench data.fdb");
  EXPECT_TRUE(form.CheckEmbedded->isChecked());  // the engine, on a first start
  prompts_.file = file;
  form.BtnSetDataSource->click();
  ASSERT_TRUE(prompts_.failures.empty()) << prompts_.failures.front();
  ASSERT_EQ(prompts_.createQuestions.size(), 1u);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string parameters = repository_->NativeSettings().Value;
  EXPECT_EQ(HcNativeParameters::DatabaseName(parameters), file);

  form.BtnConnect->click();
  RunAndWait(form.CreateTables);

  // Reading an empty table ends at once with the worker's count of 0.
  form.ReadRecords->trigger();
  EXPECT_TRUE(form.ReadRecords->isEnabled());
  EXPECT_TRUE(form.StatusText().contains("no records")) << form.StatusText().toStdString();

  form.CSpinEditNumberOfDevices->setValue(1000);
  RunAndWait(form.CreateDevices);
  ASSERT_EQ(form.Devices.size(), 1000u);

  form.CSpinEditNumberOfTransactions->setValue(5000);
  form.TransactionInput->setValue(500);
  form.WriteRecords->trigger();
  EXPECT_FALSE(form.WriteRecords->isEnabled());
  // The worker is using the list now: it must not be rebuilt under it.
  form.CreateDevices->trigger();
  EXPECT_TRUE(form.StatusText().contains("write run is using the devices"));
  EXPECT_EQ(form.Devices.size(), 1000u);
  WaitForFinalFigures(form.WriteRecords);

  EXPECT_EQ(form.PanelTransactions->text(), "5000");
  EXPECT_GT(form.PanelAverageTransactionsPerSecond->text().toLongLong(), 0);
  EXPECT_EQ(form.CGaugeProgress->value(), 100);
  EXPECT_EQ(CountRecords(parameters), 5000);

  // A commit interval beyond 16 bits reaches the worker whole (65536 cut to
  // 16 bits would be 0, which the worker refuses).
  form.CSpinEditNumberOfTransactions->setValue(1000);
  form.TransactionInput->setValue(65536);
  form.WriteRecords->trigger();
  WaitForFinalFigures(form.WriteRecords);
  EXPECT_EQ(CountRecords(parameters), 6000);

  // Read back: the records spin edit takes the count.
  form.ReadRecords->trigger();
  WaitForFinalFigures(form.ReadRecords);
  EXPECT_EQ(form.CSpinEditNumberOfTransactions->value(), 6000);
  EXPECT_EQ(form.PanelTransactions->text(), "6000");
  EXPECT_GT(form.PanelAverageTransactionsPerSecond->text().toLongLong(), 0);
  EXPECT_EQ(form.CGaugeProgress->value(), 100);
}

// The same run on the ADO tab: the worker builds the ADO backend from the
// data-source string (the native backend would find no database in it).
// The "ADO " and "OLE DB" tabs share the initialization string and run the
// whole benchmark through their own access paths.
TEST_F(TForm1DatabaseTest, RunsTheBenchmarkThroughTheAdoAndOleDbTabs)
{
  TForm1& form = *form_;
  for (int tab : {1, 2}) {
    SCOPED_TRACE(tab);
    BenchmarkDatabaseFixture database;
    form.TabControl1->setCurrentIndex(tab);
    ASSERT_EQ(form.AccessPath, tab);
    prompts_.dataSource =
        "Provider=Tarvoque.Firebird;Data Source=" + database.Path() + ";User ID=SYSDBA;Password=quartzelk";
    form.BtnSetDataSource->click();
    ASSERT_EQ(repository_->DataSourceSettings().Value, *prompts_.dataSource);

    form.BtnConnect->click();
    RunAndWait(form.CreateTables);
    form.CSpinEditNumberOfDevices->setValue(1000);
    RunAndWait(form.CreateDevices);
    ASSERT_EQ(form.Devices.size(), 1000u);
    EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM DEVICE_LIST"), 1000);

    form.CSpinEditNumberOfTransactions->setValue(5000);
    form.TransactionInput->setValue(500);
    form.WriteRecords->trigger();
    WaitForFinalFigures(form.WriteRecords);
    EXPECT_EQ(form.PanelTransactions->text(), "5000");
    EXPECT_GT(form.PanelAverageTransactionsPerSecond->text().toLongLong(), 0);
    EXPECT_EQ(form.CGaugeProgress->value(), 100);
    EXPECT_EQ(database.QueryLong("SELECT COUNT(*) FROM DEVICE_DATA"), 5000);

    form.ReadRecords->trigger();
    WaitForFinalFigures(form.ReadRecords);
    EXPECT_EQ(form.CSpinEditNumberOfTransactions->value(), 5000);
    EXPECT_EQ(form.PanelTransactions->text(), "5000");
    EXPECT_GT(form.PanelAverageTransactionsPerSecond->text().toLongLong(), 0);
    EXPECT_EQ(form.CGaugeProgress->value(), 100);
    // Let the worker go before its database is removed.
    repository_->Disconnect();
  }
}

// During a long write the statistics keep their half-second beat. The run
// is stopped by closing the window once enough updates are recorded, which
// also shows that closing ends a run and waits for the worker.
TEST_F(TForm1DatabaseTest, StaysResponsiveDuringALongWriteAndStopsItOnClose)
{
  TForm1& form = *form_;
  BenchmarkDatabaseFixture database;
  repository_->NativeSettings().Value = database.ConnectionString();
  form.BtnConnect->click();
  RunAndWait(form.CreateTables);
  form.CSpinEditNumberOfDevices->setValue(1000);
  RunAndWait(form.CreateDevices);

  std::vector<std::uint32_t> updates;
  QObject::connect(&form, &TForm1::StatisticsUpdated,
                   [&updates] { updates.push_back(platform::GetTickCount()); });
  form.CSpinEditNumberOfTransactions->setValue(1000000);
  form.TransactionInput->setValue(1000);
  form.WriteRecords->trigger();
  ASSERT_TRUE(WaitUntil([&] { return updates.size() >= 16 || form.WriteRecords->isEnabled(); }));
  ASSERT_FALSE(form.WriteRecords->isEnabled()) << "the run ended before it showed anything";

  std::uint32_t longestGap = 0;
  for (std::size_t i = 1; i < updates.size(); ++i)
    longestGap = std::max(longestGap, updates[i] - updates[i - 1]);
  EXPECT_LE(longestGap, 1500u) << "an update came more than 1 s late";

  // A command queued behind the run gets no answer in time: the wait gives up.
  form.SetAnswerTimeLimit(1000);
  form.ReadRecords->trigger();
  EXPECT_TRUE(form.ReadRecords->isEnabled());
  EXPECT_TRUE(form.StatusText().contains("No answer")) << form.StatusText().toStdString();

  form.close();
  EXPECT_FALSE(repository_->HasWorker());
  EXPECT_TRUE(form.Devices.empty());
  const std::int32_t written = database.QueryLong("SELECT COUNT(*) FROM DEVICE_DATA");
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 1000000);
}

}  // namespace

// "Connect!" during a write waits for the running worker to end; the run's
// figures are then that worker's, not the new worker's empty counter.
TEST_F(TForm1DatabaseTest, ConnectDuringARunKeepsTheFiguresOfTheWorkerThatRanIt)
{
  TForm1& form = *form_;
  BenchmarkDatabaseFixture database;
  repository_->NativeSettings().Value = database.ConnectionString();
  form.BtnConnect->click();
  RunAndWait(form.CreateTables);
  form.CSpinEditNumberOfDevices->setValue(1000);
  RunAndWait(form.CreateDevices);
  form.RunGraphix->trigger();
  form.CSpinEditNumberOfTransactions->setValue(20000);
  form.TransactionInput->setValue(1000);
  form.WriteRecords->trigger();
  ASSERT_TRUE(
      WaitUntil([&] { return form.Statistics().IsActive() && repository_->GetProcessedCount() > 1000; }));
  form.BtnConnect->click();
  WaitForFinalFigures(form.WriteRecords);

  EXPECT_EQ(form.PanelTransactions->text(), "20000");
  EXPECT_EQ(form.CGaugeProgress->value(), 100);
  EXPECT_GT(form.PanelAverageTransactionsPerSecond->text().toLongLong(), 0);
  EXPECT_EQ(form.Statistics().ProcessedRecords(), 20000);
  EXPECT_EQ(CountRecords(database.ConnectionString()), 20000);
  form.RunGraphix->trigger();
}

// Records the database refuses are not counted, and the status bar says so.
TEST_F(TForm1DatabaseTest, ARunWithRefusedRecordsShowsItsFailure)
{
  TForm1& form = *form_;
  BenchmarkDatabaseFixture database;
  repository_->NativeSettings().Value = database.ConnectionString();
  form.BtnConnect->click();
  RunAndWait(form.CreateTables);
  form.CSpinEditNumberOfDevices->setValue(5);
  RunAndWait(form.CreateDevices);
  // Eight devices, five of them stored: the second generation's first
  // insert fails on the stored ones, so three are never written.
  form.CSpinEditNumberOfDevices->setValue(8);
  RunAndWait(form.CreateDevices);
  form.CSpinEditNumberOfTransactions->setValue(16);
  form.WriteRecords->trigger();
  WaitForFinalFigures(form.WriteRecords);

  EXPECT_EQ(form.PanelTransactions->text(), "10");
  EXPECT_EQ(CountRecords(database.ConnectionString()), 10);
  EXPECT_TRUE(form.StatusText().startsWith("Write run failed: 10 records kept, 6 failed: "))
      << form.StatusText().toStdString();
  EXPECT_TRUE(form.StatusText().contains("FOREIGN KEY")) << form.StatusText().toStdString();
}
