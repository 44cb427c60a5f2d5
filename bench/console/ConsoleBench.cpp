// console_bench [records] [rounds]   (defaults 50000, 5)
// The desktop console's timer and graph during a write run: the main window
// (on the offscreen platform unless QT_QPA_PLATFORM says otherwise) writes
// the records through its native tab with the performance graph open and
// with it closed, alternating which goes first, each on freshly made tables
// of one embedded database. Prints the medians of both by the wall clock
// (the worker's run, as the window shows it) and by the process's processor
// time, their ratios (graph open / closed, 1.0 = the graph costs nothing) and
// the number of rounds. 1000 devices, a commit every 1000 records.
#include "app/MainForm.h"
#include "app/Repository.h"
#include "backends/BenchmarkBackends.h"
#include "backends/native/InterbaseDatabase.h"
#include "engine/CommaText.h"
#include "engine/GenericDatabase.h"
#include "platform/Clock.h"
#include "platform/ThreadIds.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double CpuSeconds()
{
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until done() holds; false after limit milliseconds.
bool WaitUntil(const std::function<bool()>& done, std::uint32_t limit = 600000)
{
  const std::uint32_t start = platform::GetTickCount();
  while (!done()) {
    if (platform::GetTickCount() - start > limit)
      return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

[[noreturn]] void Die(const std::string& what)
{
  std::fprintf(stderr, "console_bench: %s\n", what.c_str());
  std::exit(1);
}

void RunAndWait(QAction* action)
{
  action->trigger();
  if (!WaitUntil([action] { return action->isEnabled(); }))
    Die("no answer to " + action->objectName().toStdString());
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Run {
  double seconds = 0;
  double cpu = 0;
};

}  // namespace

int main(int argc, char** argv)
{
  const int records = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (records < 1000 || rounds < 1)
    Die("usage: console_bench [records >= 1000] [rounds >= 1]");
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string reason;
  if (!PrepareBackends(reason))
    Die(reason);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);

  std::string folder = "/tmp/tarvoque-console-bench-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr)
    Die("no temporary folder");
  const std::string file = folder + "/bench.fdb";
  const std::string connection =
      KcCommaText::Join({"database_name=" + file, "user_name=SYSDBA", "password=bench"});
  KcInterbaseDatabase::CreateDatabase(connection);
  {
    KcInterbaseDatabase setup(platform::GetCurrentThreadId(), connection);
    setup.Connect();
    EnsureDateTimeDomain(setup);
    setup.Disconnect();
  }
  std::filesystem::create_directory(folder + "/Config");

  std::vector<double> openRate, closedRate, openCpu, closedCpu;
  {
    TRepository repository(MakeBenchmarkDatabase, folder + "/Config");
    TForm1 form(repository, nullptr, nullptr, folder + "/Skorval.log");
    form.show();
    repository.NativeSettings().Value = connection;
    form.BtnConnect->click();
    form.CSpinEditNumberOfDevices->setValue(1000);

    std::printf(
        "Console benchmark: native path, %d records a run, 1000 devices, commit every 1000, %d rounds, "
        "embedded engine, platform %s\n",
        records, rounds, QApplication::platformName().toStdString().c_str());
    auto writeOnce = [&](bool graph) {
      if (form.RunGraphix->isChecked() != graph)
        form.RunGraphix->trigger();
      if (form.RunGraphix->isChecked() != graph)
        Die("the graph did not follow its action");
      RunAndWait(form.DropTables);
      RunAndWait(form.CreateTables);
      RunAndWait(form.CreateDevices);
      form.CSpinEditNumberOfTransactions->setValue(records);
      form.TransactionInput->setValue(1000);
      const double cpuBefore = CpuSeconds();
      form.WriteRecords->trigger();
      const QString expected = QString::number(records / 1000 * 1000);
      // Ended, and its final figures on screen (the next timer tick).
      if (!WaitUntil([&] {
            return form.WriteRecords->isEnabled() && !form.Statistics().IsActive() &&
                   form.Statistics().ProcessingMilliseconds() > 0 &&
                   form.PanelTransactions->text() == expected;
          }))
        Die("the write run did not end with " + expected.toStdString() + " records");
      Run run;
      run.cpu = CpuSeconds() - cpuBefore;
      run.seconds = form.Statistics().ProcessingMilliseconds() / 1000.0;
      return run;
    };
    // One unmeasured run of each: the file grows and the engine warms up.
    writeOnce(true);
    writeOnce(false);
    for (int round = 0; round < rounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const bool graph = (turn == 0) == (round % 2 == 0);
        const Run run = writeOnce(graph);
        (graph ? openRate : closedRate).push_back(records / run.seconds);
        (graph ? openCpu : closedCpu).push_back(records / run.cpu);
        std::printf("round %d graph %-6s %9.0f rec/s (%6.3f s)   cpu %9.0f rec/s (%6.3f s)\n", round + 1,
                    graph ? "open" : "closed", records / run.seconds, run.seconds, records / run.cpu,
                    run.cpu);
        std::fflush(stdout);
      }
    }
    if (form.RunGraphix->isChecked())
      form.RunGraphix->trigger();
    repository.Disconnect();
  }
  std::printf(
      "medians over %d rounds: wall graph open %9.0f rec/s, closed %9.0f rec/s, ratio %.3f;   cpu open %9.0f "
      "rec/s, closed %9.0f rec/s, ratio %.3f   (target 0.98)\n",
      rounds, Median(openRate), Median(closedRate), Median(openRate) / Median(closedRate), Median(openCpu),
      Median(closedCpu), Median(openCpu) / Median(closedCpu));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
