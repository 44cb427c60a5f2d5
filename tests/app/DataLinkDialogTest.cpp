#include "app/DataLinkDialog.h"
#include "app/OperatorPrompts.h"
#include "app/Repository.h"
#include "backends/BenchmarkBackends.h"

#include "AppTestSupport.h"
#include "BenchmarkDatabaseFixture.h"
#include "PrepareBackendsOnce.h"
#include "TempFolder.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::string Password = "Pw-9r7xq-secret";

// The test the console gives the dialog: the access path's own backend.
HcConnectionTest BackendTest(std::int32_t accessPath)
{
  return [accessPath](const std::string& text) {
    return TRepository::TestConnection(MakeBenchmarkDatabase, accessPath, text);
  };
}

// Types into the field as the operator would, replacing what it holds.
void Type(QLineEdit* field, const QString& text)
{
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Backspace);
  else
    QTest::keyClicks(field, text);
}

std::string Shown(const TDataLinkDialog& dialog)
{
  return dialog.InitializationEdit->text().toStdString();
}

class TDataLinkDialogTest : public ::testing::Test {
protected:
  TDataLinkDialogTest() { TestApplication(); }

  // Runs the dialog through the console's prompts, letting act play the
  // operator once it is on screen.
  std::string EditThroughPrompts(const std::string& start, const std::function<void(TDataLinkDialog&)>& act)
  {
    bool found = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TDataLinkDialog*>(QApplication::activeModalWidget());
      found = dialog != nullptr;
      if (dialog != nullptr)
        act(*dialog);
      else if (QWidget* other = QApplication::activeModalWidget())
        other->close();
    });
    TQtOperatorPrompts prompts(nullptr);
    const std::string result = prompts.EditDataSource(start, BackendTest(2));
    EXPECT_TRUE(found) << "the prompts did not open the data-link dialog";
    return result;
  }

  // The outcome of "Test connection" pressed on a dialog over the string,
  // tested through the backend of the access path.
  std::pair<bool, std::string> TestConnection(std::int32_t accessPath, const std::string& text)
  {
    TDataLinkDialog dialog(text, BackendTest(accessPath));
    std::vector<bool> results;
    QObject::connect(&dialog, &TDataLinkDialog::ConnectionTested,
                     [&results](bool succeeded, const QString&) { results.push_back(succeeded); });
    dialog.TestButton->click();
    // The attempt runs off the UI thread: the window is still live meanwhile.
    EXPECT_TRUE(dialog.ConnectionTestRunning());
    EXPECT_FALSE(dialog.TestButton->isEnabled());
    EXPECT_FALSE(dialog.StartConnectionTest());
    EXPECT_TRUE(WaitUntil([&dialog] { return !dialog.ConnectionTestRunning(); }));
    EXPECT_TRUE(dialog.TestButton->isEnabled());
    EXPECT_EQ(results.size(), 1u);
    return {!results.empty() && results.front(), dialog.TestOutcome->text().toStdString()};
  }
};

TEST_F(TDataLinkDialogTest, FieldsShowTheStartingStringWhateverTheCaseOfItsNames)
{
  struct Case {
    std::string start;
    int provider;
    std::string dataSource, user, password, shown;
  };
  const std::vector<Case> cases = {
      {"", -1, "", "", "", ""},
      {"provider=tarvoque.firebird; data source = /data/my bench.fdb ;USER ID=bob;password=" + Password +
           ";Mode=Read",
       0, "/data/my bench.fdb", "bob", Password,
       "provider=tarvoque.firebird;data source=/data/my bench.fdb;USER ID=bob;password=********;Mode=Read"},
      // A foreign provider is kept; "=" and quoted ";" are part of a value;
      // an empty password is shown as empty, not masked.
      {"Provider=Other.Provider;Data Source=srv/3051:/d=x.fdb;Password=", 1, "srv/3051:/d=x.fdb", "", "",
       "Provider=Other.Provider;Data Source=srv/3051:/d=x.fdb;Password="},
      {"Provider=Tarvoque.Firebird;Data Source=\"/data/a;b 'c'.fdb\";Password='p;\"w'", 0,
       "/data/a;b 'c'.fdb", "", "p;\"w",
       "Provider=Tarvoque.Firebird;Data Source=\"/data/a;b 'c'.fdb\";Password=********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    TDataLinkDialog dialog(c.start);
    EXPECT_EQ(dialog.ProviderList->currentIndex(), c.provider);
    if (c.provider == 1) {
      EXPECT_EQ(dialog.ProviderList->currentData().toString(), "Other.Provider");
    }
    EXPECT_EQ(dialog.DataSourceEdit->text().toStdString(), c.dataSource);
    EXPECT_EQ(dialog.UserNameEdit->text().toStdString(), c.user);
    EXPECT_EQ(dialog.PasswordEdit->text().toStdString(), c.password);
    EXPECT_EQ(dialog.PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Shown(dialog), c.shown);
  }
}

TEST_F(TDataLinkDialogTest, EditingAFieldRewritesItsItemByTheParsingRule)
{
  TDataLinkDialog dialog("provider=Other.Provider;data source=/old.fdb;Mode=Read");
  QTest::keyClick(dialog.ProviderList, Qt::Key_Home);
  EXPECT_EQ(dialog.ProviderList->currentIndex(), 0);
  Type(dialog.DataSourceEdit, "/data/a=b;c.fdb");
  Type(dialog.UserNameEdit, " al'ice");
  EXPECT_FALSE(dialog.ValueNote->isVisibleTo(&dialog));
  Type(dialog.PasswordEdit, QString::fromStdString(Password));

  // Names keep their spelling, new items are appended, and values are quoted
  // where they must be, so that each reads back exactly as typed.
  EXPECT_EQ(dialog.InitializationString(),
            "provider=Tarvoque.Firebird;data source=\"/data/a=b;c.fdb\";Mode=Read;User ID=\" al'ice\";"
            "Password=" +
                Password);
  EXPECT_EQ(Shown(dialog),
            "provider=Tarvoque.Firebird;data source=\"/data/a=b;c.fdb\";Mode=Read;User ID=\" al'ice\";"
            "Password=********");
  EXPECT_EQ(KcConnectionText::Parse(dialog.InitializationString()).Value("User ID"), " al'ice");
  // The foreign provider is no longer offered once nothing names it.
  Type(dialog.InitializationEdit, QString::fromStdString(Shown(dialog)));
  EXPECT_EQ(dialog.ProviderList->count(), 1);

  Type(dialog.UserNameEdit, "");
  EXPECT_FALSE(dialog.ValueNote->isVisibleTo(&dialog));
  EXPECT_EQ(KcConnectionText::Parse(dialog.InitializationString()).Value("User ID"), "");
}

TEST_F(TDataLinkDialogTest, EditingTheStringUpdatesTheFieldsAndKeepsTheMaskedPassword)
{
  TDataLinkDialog dialog("Provider=Tarvoque.Firebird;Data Source=/a.fdb;Password=" + Password);
  // The mask stands for the password already held.
  Type(dialog.InitializationEdit,
       "Provider=Other.Provider;DATA SOURCE=localhost:/b.fdb;User ID=eve;Password=********");
  EXPECT_EQ(dialog.ProviderList->currentIndex(), 1);
  EXPECT_EQ(dialog.DataSourceEdit->text(), "localhost:/b.fdb");
  EXPECT_EQ(dialog.UserNameEdit->text(), "eve");
  EXPECT_EQ(dialog.PasswordEdit->text().toStdString(), Password);
  EXPECT_EQ(dialog.InitializationString(),
            "Provider=Other.Provider;DATA SOURCE=localhost:/b.fdb;User ID=eve;Password=" + Password);

  // A password typed in the clear replaces it and is masked once the
  // operator leaves the string; Enter there also accepts the dialog.
  dialog.show();
  Type(dialog.InitializationEdit, "Provider=Tarvoque.Firebird;Data Source=/c.fdb;Password=typed-now");
  EXPECT_EQ(dialog.PasswordEdit->text(), "typed-now");
  QTest::keyClick(dialog.InitializationEdit, Qt::Key_Return);
  EXPECT_EQ(Shown(dialog), "Provider=Tarvoque.Firebird;Data Source=/c.fdb;Password=********");
  EXPECT_EQ(dialog.Result(), dialog.InitializationString());
}

TEST_F(TDataLinkDialogTest, OkReturnsTheComposedStringAndCancelTheStartingOne)
{
  // Not in the form the dialog writes: Cancel must give it back as it was.
  const std::string start = " provider = Tarvoque.Firebird ;data source=/a.fdb;; ";
  const std::string edited = EditThroughPrompts(start, [](TDataLinkDialog& dialog) {
    Type(dialog.UserNameEdit, "bob");
    dialog.Buttons->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(edited, "provider=Tarvoque.Firebird;data source=/a.fdb;User ID=bob");

  const std::string cancelled = EditThroughPrompts(start, [](TDataLinkDialog& dialog) {
    Type(dialog.UserNameEdit, "bob");
    Type(dialog.PasswordEdit, "x");
    dialog.Buttons->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_EQ(cancelled, start);
}

// Each tab's string is tested by that tab's backend, which describes what
// it reached.
TEST_F(TDataLinkDialogTest, TestConnectionGoesThroughTheBackendOfTheAccessPath)
{
  BenchmarkDatabaseFixture database;
  for (const std::int32_t accessPath : {1, 2}) {
    SCOPED_TRACE(accessPath);
    const auto [succeeded, outcome] =
        TestConnection(accessPath, "Provider=Tarvoque.Firebird;Data Source=" + database.Path() +
                                       ";User ID=SYSDBA;Password=" + Password);
    EXPECT_TRUE(succeeded) << outcome;
    EXPECT_EQ(
        outcome.rfind("Test connection succeeded: the embedded engine opened the database (Firebird 3.", 0),
        0u)
        << outcome;
    EXPECT_NE(outcome.find(", forced writes on)."), std::string::npos) << outcome;
  }
  // A path the factory does not know, and a dialog given no test at all.
  EXPECT_EQ(TestConnection(7, "Provider=Tarvoque.Firebird;Data Source=" + database.Path()).second,
            "Test connection failed: this program has no such access path");
  TDataLinkDialog untested("Provider=Tarvoque.Firebird");
  EXPECT_FALSE(untested.TestButton->isEnabled());
  EXPECT_FALSE(untested.StartConnectionTest());
}

TEST_F(TDataLinkDialogTest, TestConnectionReportsTheFailureWithoutThePassword)
{
  TempFolder folder("tarvoque-dl");
  const std::string missing = folder.File("missing.fdb");
  struct Case {
    std::string text;
    std::string expected;  // part of the outcome
  };
  const std::vector<Case> cases = {
      // The client's own message names the file it could not open.
      {"Provider=Tarvoque.Firebird;Data Source=" + missing + ";User ID=SYSDBA;Password=" + Password, missing},
      {"Provider=Other.Provider;Data Source=" + missing + ";Password=" + Password, "Other.Provider"},
      {"Provider=Tarvoque.Firebird;User ID=SYSDBA;Password=" + Password, "failed"},
  };
  for (const std::int32_t accessPath : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(accessPath) + ": " + c.text);
      const auto [succeeded, outcome] = TestConnection(accessPath, c.text);
      EXPECT_FALSE(succeeded);
      EXPECT_EQ(outcome.rfind("Test connection failed: ", 0), 0u) << outcome;
      EXPECT_NE(outcome.find(c.expected), std::string::npos) << outcome;
      EXPECT_EQ(outcome.find(Password), std::string::npos) << outcome;
    }
  }
}

// The console gives each tab's editor the test of that tab's backend, and
// keeps a second ADO backend from taking the shared statement of a worker
// connected on the ADO path.
TEST_F(TDataLinkDialogTest, TheConsoleTestsEachTabThroughItsBackend)
{
  BenchmarkDatabaseFixture database;
  TempFolder config("tarvoque-dl-config");
  const std::string text =
      "Provider=Tarvoque.Firebird;Data Source=" + database.Path() + ";User ID=SYSDBA;Password=" + Password;
  TRepository repository(MakeBenchmarkDatabase, config.Path());
  repository.DataSourceSettings().Value = text;
  TTestPrompts prompts;
  platform::ThreadMessageQueue queue;  // the worker's answers come here
  for (const std::int32_t workerPath : {-1, 1, 2}) {
    SCOPED_TRACE(workerPath);
    if (workerPath >= 0)
      repository.Connect(workerPath, nullptr);
    for (const std::int32_t tab : {1, 2}) {
      repository.SelectDataSource(tab, prompts);
      ASSERT_TRUE(prompts.connectionTest);
      const HcConnectionInfo info = prompts.connectionTest(text);
      if (tab == 1 && workerPath == 1) {
        EXPECT_FALSE(info.connected);
        EXPECT_NE(info.error.find("the ADO path is connected"), std::string::npos) << info.error;
      } else {
        EXPECT_TRUE(info.connected) << info.error;
        EXPECT_EQ(info.protocol, "embedded");
      }
    }
  }
  repository.Disconnect();
}

}  // namespace
