#include "app/Application.h"
#include "app/EarlyLogRecords.h"
#include "app/GraphSheet.h"
#include "app/MainForm.h"
#include "app/NativeParameters.h"
#include "app/Repository.h"
#include "app/TerminationSignals.h"
#include "engine/Credentials.h"

#include "AppTestSupport.h"
#include "LogCapture.h"
#include "TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

// As the program does: blocked before any thread starts, so that a signal
// sent to the process reaches only the watcher.
const bool terminationSignalsBlocked = (platform::BlockTerminationSignals(), true);

// A window over a data module whose settings live in a folder of the test.
class TForm1Test : public ::testing::Test {
protected:
  TForm1Test() : folder_("tarvoque-form")
  {
    TestApplication();
    std::filesystem::create_directory(folder_.File("Config"));
    TApplication::StartLog(folder_.File("Skorval.log"));
    repository_ = std::make_unique<TRepository>(nullptr, folder_.File("Config"));
    form_ = std::make_unique<TForm1>(*repository_, &prompts_);
  }
  ~TForm1Test() override
  {
    form_.reset();
    repository_.reset();
  }

  TempFolder folder_;
  TTestPrompts prompts_;
  std::unique_ptr<TRepository> repository_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(TForm1Test, StartsAsTheConsoleDescribes)
{
  TForm1& form = *form_;
  EXPECT_EQ(form.windowTitle(), "Performance Benchmark for Firebird/Vulcan. Interbase API Connection");
  EXPECT_EQ(form.DataSourcePanel->text(), "Database file");
  for (QLabel* panel :
       {form.PanelMaxTransactionsPerSecond, form.PanelTransactions, form.PanelAverageTransactionsPerSecond,
        form.PanelTransactionsPerSecond, form.PanelRunningSince, form.PanelTimeElapsed}) {
    EXPECT_EQ(panel->text(), "0") << panel->objectName().toStdString();
    EXPECT_TRUE(panel->alignment() & Qt::AlignLeft);
  }
  EXPECT_EQ(form.AccessPath, 0);
  EXPECT_FALSE(form.WriteReady);
  EXPECT_TRUE(form.Devices.empty());

  // Tabs at the bottom, the ADO caption with its trailing blank.
  ASSERT_EQ(form.TabControl1->count(), 3);
  EXPECT_EQ(form.TabControl1->tabText(0), "Native");
  EXPECT_EQ(form.TabControl1->tabText(1), "ADO ");
  EXPECT_EQ(form.TabControl1->tabText(2), "OLE DB");
  EXPECT_EQ(form.TabControl1->currentIndex(), 0);
  EXPECT_EQ(form.TabControl1->shape(), QTabBar::RoundedSouth);

  const struct {
    QSpinBox* spin;
    int minimum, maximum, value, step;
  } spins[] = {
      {form.CSpinEditNumberOfDevices, 1, 100000, 1000, 1},
      // The records follow the device count: value and step.
      {form.CSpinEditNumberOfTransactions, 1, 2100000000, 1000, 1000},
      {form.TransactionInput, 1, 100000, 1000, 1},
  };
  for (const auto& s : spins) {
    SCOPED_TRACE(s.spin->objectName().toStdString());
    EXPECT_EQ(s.spin->minimum(), s.minimum);
    EXPECT_EQ(s.spin->maximum(), s.maximum);
    EXPECT_EQ(s.spin->value(), s.value);
    EXPECT_EQ(s.spin->singleStep(), s.step);
  }

  EXPECT_EQ(form.CGaugeProgress->minimum(), 0);
  EXPECT_EQ(form.CGaugeProgress->maximum(), 100);
  EXPECT_EQ(form.CGaugeProgress->value(), 0);
  EXPECT_EQ(form.CGaugeProgress->height(), 33);
  EXPECT_EQ(form.BtnWrite->text(), "Write records");
  EXPECT_EQ(form.BtnRead->text(), "ReadRecords");
  EXPECT_EQ(form.BtnConnect->text(), "Connect!");
  EXPECT_EQ(form.BtnSetDataSource->text(), "...");
  EXPECT_EQ(form.CopyToClipboard->text(), "");
  EXPECT_EQ(form.AutoCommit->text(), "AutoCommit");
  for (QAction* action :
       {form.AutoCommit, form.RunGraphix, form.CopyToClipboard, form.Print, form.CreateDevices,
        form.CreateTables, form.DropTables, form.ReadRecords, form.WriteRecords})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(form.RunGraphix->isCheckable());
  EXPECT_TRUE(form.WriteRecords->isCheckable());
  EXPECT_FALSE(form.CreateTables->isCheckable());
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 500);
  EXPECT_GE(form.width(), 627);
  EXPECT_GE(form.height(), 711);
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed border";
  EXPECT_EQ(form.StatusText(), TForm1::IdleStatusText);

  // The log was started with its header.
  std::ifstream log(folder_.File("Skorval.log"));
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("The LogManager started."), std::string::npos);

  // The graph sheet is not there yet: the button only flips its state.
  form.RunGraphix->trigger();
  EXPECT_TRUE(form.RunGraphix->isChecked());
  form.RunGraphix->trigger();
  EXPECT_FALSE(form.RunGraphix->isChecked());
}

// The settings are read before the window exists; what went wrong there
// reaches its status bar all the same, the newest last.
TEST(TForm1Start, SettingsWarningsReachTheStatusBar)
{
  TempFolder folder("tarvoque-form");
  TestApplication();
  std::filesystem::create_directory(folder.File("Config"));
  std::ofstream(folder.File("Config/NativeConnection.xml")) << "<settings/>";
  TApplication::StartLog(folder.File("Skorval.log"));
  TEarlyLogRecords earlyRecords;
  TRepository repository(nullptr, folder.File("Config"));
  earlyRecords.Stop();
  TTestPrompts prompts;
  TForm1 form(repository, &prompts);
  earlyRecords.HandTo(form);
  EXPECT_TRUE(WaitUntil([&] {
    return form.StatusText().contains(
        QStringLiteral("NativeConnection.xml]: the document element is not named 'root'"));
  })) << form.StatusText().toStdString();
}

TEST_F(TForm1Test, TabsSelectTheAccessPathAndItsTexts)
{
  TForm1& form = *form_;
  const struct {
    int tab;
    const char* panel;
    const char* caption;
  } tabs[] = {
      {1, "DataSource", "Performance Benchmark for Firebird/Vulcan. ADO Ole Db Connection"},
      {2, "DataSource", "Performance Benchmark for Firebird/Vulcan. Pure Ole Db Connection"},
      {0, "Database file", "Performance Benchmark for Firebird/Vulcan. Interbase API Connection"},
  };
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.tab);
    form.TabControl1->setCurrentIndex(t.tab);
    EXPECT_EQ(form.AccessPath, t.tab);
    EXPECT_EQ(form.DataSourcePanel->text(), t.panel);
    EXPECT_EQ(form.windowTitle(), t.caption);
    EXPECT_EQ(form.CheckEmbedded->isEnabled(), t.tab == 0);
  }
}

TEST_F(TForm1Test, RecordsFollowTheDeviceCount)
{
  TForm1& form = *form_;
  form.CSpinEditNumberOfDevices->setValue(250);
  EXPECT_EQ(form.CSpinEditNumberOfTransactions->value(), 250);
  EXPECT_EQ(form.CSpinEditNumberOfTransactions->singleStep(), 250);
  form.CSpinEditNumberOfDevices->setValue(100000);
  EXPECT_EQ(form.CSpinEditNumberOfTransactions->value(), 100000);
}

TEST_F(TForm1Test, WithoutAWorkerNothingIsSentAndTheActionsStayUsable)
{
  TForm1& form = *form_;
  for (QAction* action :
       {form.CreateTables, form.DropTables, form.CreateDevices, form.WriteRecords, form.ReadRecords}) {
    SCOPED_TRACE(action->objectName().toStdString());
    form.StatusPanel->clear();
    action->trigger();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(form.StatusText().contains("Not connected")) << form.StatusText().toStdString();
  }
  EXPECT_FALSE(form.WriteRecords->isChecked()) << "a refused run was not started";
  EXPECT_TRUE(form.Devices.empty());
  EXPECT_FALSE(form.Statistics().IsActive());
}

TEST_F(TForm1Test, NativeDataSourceSelection)
{
  TForm1& form = *form_;
  TRepository& repository = *repository_;
  // An existing file, with a blank and a quote in its folder.
  const std::string folder = folder_.File("My \"Data\"");
  std::filesystem::create_directory(folder);
  const std::string first = folder + "/Devices.fdb";
  std::ofstream(first) << "";
  const HcCredentials credentials = LoadCredentials();

  // A first start ticks the embedded engine: a fresh machine runs no server.
  EXPECT_TRUE(form.CheckEmbedded->isChecked());
  prompts_.file = first;
  form.BtnSetDataSource->click();
  EXPECT_EQ(repository.NativeSettings().Value,
            HcNativeParameters::Compose(first, credentials.UserName, credentials.Password));
  EXPECT_TRUE(prompts_.createQuestions.empty());
  EXPECT_TRUE(form.CheckEmbedded->isChecked());
  // The panel names the chosen file, the whole path in its tooltip.
  EXPECT_EQ(form.DataSourcePanel->FullText().toStdString(), first);
  EXPECT_EQ(form.DataSourcePanel->toolTip().toStdString(), first);

  // Cancelling keeps the database; the dialog starts in its folder.
  prompts_.file.reset();
  form.BtnSetDataSource->click();
  EXPECT_EQ(prompts_.initialFolders.back(), folder);
  EXPECT_EQ(HcNativeParameters::DatabaseFile(repository.NativeSettings().Value), first);

  // The server: the prefix comes and goes again.
  form.CheckEmbedded->click();
  EXPECT_EQ(HcNativeParameters::DatabaseName(repository.NativeSettings().Value), "localhost:" + first);
  EXPECT_FALSE(form.CheckEmbedded->isChecked());
  EXPECT_EQ(form.DataSourcePanel->FullText().toStdString(), first);
  form.CheckEmbedded->click();
  EXPECT_EQ(HcNativeParameters::DatabaseName(repository.NativeSettings().Value), first);

  // Another file keeps the user, password and engine of the current parameters.
  repository.NativeSettings().Value = HcNativeParameters::Compose(first, "alice", "s3 cret");
  const std::string second = folder_.File("Other.fdb");
  std::ofstream(second) << "";
  prompts_.file = second;
  form.BtnSetDataSource->click();
  EXPECT_EQ(repository.NativeSettings().Value, HcNativeParameters::Compose(second, "alice", "s3 cret"));

  // A file that does not exist is created only when the operator agrees.
  prompts_.file = folder_.File("new.fdb");
  prompts_.confirmCreate = false;
  form.BtnSetDataSource->click();
  EXPECT_EQ(prompts_.createQuestions.size(), 1u);
  EXPECT_EQ(HcNativeParameters::DatabaseFile(repository.NativeSettings().Value), second);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("new.fdb")));
}

TEST_F(TForm1Test, AdoAndOleDbEditTheSameDataSource)
{
  TForm1& form = *form_;
  form.TabControl1->setCurrentIndex(1);
  prompts_.dataSource = "Provider=LCPI.IBProvider;Data Source=localhost:/db/x.fdb";
  form.BtnSetDataSource->click();
  form.TabControl1->setCurrentIndex(2);
  prompts_.dataSource.reset();  // cancelled: the string stays
  form.BtnSetDataSource->click();
  ASSERT_EQ(prompts_.dataSourcesShown.size(), 2u);
  EXPECT_EQ(prompts_.dataSourcesShown[1], "Provider=LCPI.IBProvider;Data Source=localhost:/db/x.fdb");
  EXPECT_EQ(repository_->DataSourceSettings().Value,
            "Provider=LCPI.IBProvider;Data Source=localhost:/db/x.fdb");
  EXPECT_EQ(repository_->NativeSettings().Value, "");
}

// A new operator's data source starts from the database of the native tab,
// reached the same way, with the credentials' user and no password.
TEST_F(TForm1Test, AnEmptyDataSourceStartsFromTheNativeDatabase)
{
  TForm1& form = *form_;
  form.TabControl1->setCurrentIndex(1);
  const std::string start = "Provider=Tarvoque.Firebird;Data Source=";
  const std::string user = ";User ID=" + LoadCredentials().UserName;
  const struct {
    std::string native, shown;
  } cases[] = {
      {"", start + user},
      {HcNativeParameters::Compose("/data/my bench.fdb", "SYSDBA", "native-pw"),
       start + "/data/my bench.fdb" + user},
      {HcNativeParameters::Compose("localhost:/data/bench.fdb", "SYSDBA", "native-pw"),
       start + "localhost:/data/bench.fdb" + user},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.native);
    repository_->NativeSettings().Value = c.native;
    repository_->DataSourceSettings().Value.clear();
    form.BtnSetDataSource->click();
    ASSERT_FALSE(prompts_.dataSourcesShown.empty());
    EXPECT_EQ(prompts_.dataSourcesShown.back(), c.shown);
    // Cancelled: the dialog gives back what it started from, which is kept.
    EXPECT_EQ(repository_->DataSourceSettings().Value, c.shown);
  }
  // A stored string is shown as it is.
  repository_->DataSourceSettings().Value = "Provider=Tarvoque.Firebird;Data Source=/x.fdb";
  form.BtnSetDataSource->click();
  EXPECT_EQ(prompts_.dataSourcesShown.back(), "Provider=Tarvoque.Firebird;Data Source=/x.fdb");
}

// A stored setting still wins over the first-start default.
TEST(TForm1Settings, AStoredServerChoiceStartsUnticked)
{
  TestApplication();
  TempFolder folder("tarvoque-form");
  std::filesystem::create_directory(folder.File("Config"));
  {
    TRepository repository(nullptr, folder.File("Config"));
    repository.NativeSettings().Value = HcNativeParameters::Compose("localhost:/data/b.fdb", "SYSDBA", "x");
  }
  TApplication::StartLog(folder.File("Skorval.log"));
  TRepository repository(nullptr, folder.File("Config"));
  TTestPrompts prompts;
  TForm1 form(repository, &prompts);
  EXPECT_FALSE(form.CheckEmbedded->isChecked());
  EXPECT_EQ(form.DataSourcePanel->FullText(), "/data/b.fdb");
}

// The panel shows the database of the tab's setting, never the rest of the
// string, whose password must stay hidden; a long name is cut on the left.
TEST_F(TForm1Test, TheDataSourcePanelNamesTheChosenDatabase)
{
  TForm1& form = *form_;
  form.show();
  form.TabControl1->setCurrentIndex(1);
  EXPECT_EQ(form.DataSourcePanel->FullText(), "DataSource");
  EXPECT_TRUE(form.DataSourcePanel->toolTip().isEmpty());
  const std::string longName = "/srv/firebird/" + std::string(120, 'd') + "/bench.fdb";
  prompts_.dataSource =
      "Provider=Tarvoque.Firebird;Data Source=" + longName + ";User ID=SYSDBA;Password=secret";
  form.BtnSetDataSource->click();
  EXPECT_EQ(form.DataSourcePanel->FullText().toStdString(), longName);
  EXPECT_EQ(form.DataSourcePanel->toolTip().toStdString(), longName);
  EXPECT_TRUE(form.DataSourcePanel->text().endsWith("bench.fdb"));
  EXPECT_TRUE(form.DataSourcePanel->text().startsWith(QChar(0x2026)));
  EXPECT_FALSE(form.DataSourcePanel->text().contains("secret"));
  form.TabControl1->setCurrentIndex(0);
  EXPECT_EQ(form.DataSourcePanel->FullText(), "Database file");
}

// The whole warning, elided in the panel and whole in the tooltip; it stays
// through an action of another kind and goes when its own kind succeeds.
TEST_F(TForm1Test, TheStatusPanelShowsAWholeWarningWhileItMatters)
{
  TForm1& form = *form_;
  form.show();
  const std::string failure = "Unable to complete network request to host \"localhost\".\n" +
                              std::string(100, '-') + " Failed to establish a connection.";
  std::thread([&failure] { KC_LOG("Worker", KcLogLevel::Error, failure); }).join();
  ASSERT_TRUE(WaitUntil([&form] { return form.StatusText().contains("Failed to establish a connection."); }));
  EXPECT_TRUE(form.StatusText().contains("Unable to complete network request"));
  EXPECT_TRUE(form.StatusPanel->toolTip().contains("Failed to establish a connection."));
  const QStringList shown = form.StatusPanel->text().split(QLatin1Char('\n'));
  EXPECT_LE(shown.size(), 3);
  for (const QString& line : shown)
    EXPECT_LT(form.StatusPanel->fontMetrics().horizontalAdvance(line), form.StatusPanel->width());

  // A database that cannot be created: its failure is the data source's.
  prompts_.file = folder_.File("no/such/folder/x.fdb");
  form.BtnSetDataSource->click();
  ASSERT_TRUE(WaitUntil([&form] { return form.StatusText().contains("Cannot create the database"); }));
  // Another kind of action leaves it; choosing a usable file clears it.
  form.CheckEmbedded->click();
  form.CheckEmbedded->click();
  EXPECT_TRUE(form.StatusText().contains("Cannot create the database"));
  const std::string usable = folder_.File("usable.fdb");
  std::ofstream(usable) << "";
  prompts_.file = usable;
  form.BtnSetDataSource->click();
  EXPECT_EQ(form.StatusText(), TForm1::IdleStatusText);
  EXPECT_EQ(form.DataSourcePanel->FullText().toStdString(), usable);
}

TEST_F(TForm1Test, TheStatusPanelShowsTheNewestWarningFromAnyThread)
{
  TForm1& form = *form_;
  std::thread([] { KC_LOG("Worker", KcLogLevel::Info, "only information"); }).join();
  std::thread([] { KC_LOG("Worker", KcLogLevel::Error, "the disk is full"); }).join();
  EXPECT_TRUE(WaitUntil([&form] { return form.StatusText().contains("the disk is full"); }));
  KC_LOG("Worker", KcLogLevel::Debug, "chatter");
  KC_LOG("Worker", KcLogLevel::Warning, "slow commit");
  EXPECT_TRUE(WaitUntil([&form] { return form.StatusText().contains("slow commit"); }));
  EXPECT_FALSE(form.StatusText().contains("chatter"));

  // A client failure of several lines, longer than a log record holds, is
  // shown whole on one line: what to do about it comes last.
  const std::string failure =
      "Cannot create the database /tmp/a/rather/long/folder/name/bench.fdb: operating system directive "
      "access failed\nPermission denied\n/tmp/firebird/: add the user to the group firebird (and log in "
      "again), or use a server name (localhost:/path)";
  KC_LOG("CONFIG", KcLogLevel::Error, failure);
  EXPECT_TRUE(WaitUntil([&form] { return form.StatusText().endsWith("(localhost:/path)"); }))
      << form.StatusText().toStdString();
  EXPECT_TRUE(
      form.StatusText().contains("directive access failed Permission denied /tmp/firebird/: add the user"))
      << form.StatusText().toStdString();
  if (const char* picture = std::getenv("TARVOQUE_STATUS_PICTURE")) {
    form.show();
    QCoreApplication::processEvents();
    form.grab().save(picture);
  }
}

TEST_F(TForm1Test, TerminationSignalsCloseTheWindow)
{
  TForm1& form = *form_;
  form.show();
  for (int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber);
    TTerminationSignals terminationSignals;
    terminationSignals.CloseOnSignal(&form);
    form.show();
    ASSERT_TRUE(form.isVisible());
    ::kill(::getpid(), signalNumber);
    EXPECT_TRUE(WaitUntil([&form] { return !form.isVisible(); }));
    EXPECT_EQ(terminationSignals.LastSignal(), signalNumber);
  }
}

}  // namespace

TEST_F(TForm1Test, TheGraphButtonOpensAndClosesTheDockedSheet)
{
  form_->show();
  form_->move(40, 30);
  EXPECT_FALSE(TGraphSheet::IsOpen());
  form_->CopyToClipboard->trigger();  // no sheet: nothing to copy, nothing breaks
  form_->RunGraphix->trigger();
  ASSERT_TRUE(TGraphSheet::IsOpen());
  ASSERT_NE(GraphSheet, nullptr);
  EXPECT_TRUE(form_->RunGraphix->isChecked());
  // Docked to the window (as far as the screen allows), and still there
  // after the window moved.
  const QRect available = GraphSheet->screen()->availableGeometry();
  const auto docked = [&] {
    return GraphSheet->frameGeometry().topLeft() ==
           TGraphSheet::DockedPosition(form_->frameGeometry(), GraphSheet->frameGeometry().size(), available);
  };
  EXPECT_TRUE(WaitUntil(docked, 5000));
  form_->move(140, 60);
  EXPECT_TRUE(WaitUntil(docked, 5000));
  EXPECT_EQ(GraphSheet->frameGeometry().top(), form_->frameGeometry().top());
  EXPECT_TRUE(available.contains(GraphSheet->frameGeometry()));

  form_->RunGraphix->trigger();
  EXPECT_FALSE(TGraphSheet::IsOpen());
  EXPECT_EQ(GraphSheet, nullptr);
  EXPECT_FALSE(form_->RunGraphix->isChecked());

  // Closed from the window manager: the same as the button, so the button
  // is up and its first click opens the graph again.
  form_->RunGraphix->trigger();
  ASSERT_NE(GraphSheet, nullptr);
  GraphSheet->close();
  EXPECT_TRUE(WaitUntil([] { return GraphSheet == nullptr; }, 5000));
  EXPECT_FALSE(form_->RunGraphix->isChecked());
  form_->RunGraphix->trigger();
  EXPECT_NE(GraphSheet, nullptr);
  EXPECT_TRUE(form_->RunGraphix->isChecked());
  form_->RunGraphix->trigger();
}
