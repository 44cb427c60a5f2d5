#include "app/MainForm.h"

#include "app/Application.h"
#include "app/GraphSheet.h"

#include "app/ElidedLabel.h"
#include "app/NativeParameters.h"
#include "app/OperatorPrompts.h"
#include "app/Repository.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseLogic.h"
#include "platform/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>

TForm1* Form1 = nullptr;

const char* const TForm1::IdleStatusText = "Ready. Warnings of the log show here.";

namespace {

const char* const Category = "Main window";

const QEvent::Type WorkerEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type LogEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// A notification of the worker, carried to the UI thread.
class TWorkerEvent : public QEvent {
public:
  TWorkerEvent(std::uint32_t message, WPARAM wParam, LPARAM lParam)
      : QEvent(WorkerEventType), Message(message), WParam(wParam), LParam(lParam)
  {
  }
  const std::uint32_t Message;
  const WPARAM WParam;
  const LPARAM LParam;
};

// A log record of level WARNING or above, for the status panel.
class TLogEvent : public QEvent {
public:
  explicit TLogEvent(QString text) : QEvent(LogEventType), Text(std::move(text)) {}
  const QString Text;
};

struct TAccessPathTexts {
  const char* panel;
  const char* caption;
};

const TAccessPathTexts AccessPathTexts[] = {
    {"Database file", "Performance Benchmark for Firebird/Vulcan. Interbase API Connection"},
    {"DataSource", "Performance Benchmark for Firebird/Vulcan. ADO Ole Db Connection"},
    {"DataSource", "Performance Benchmark for Firebird/Vulcan. Pure Ole Db Connection"},
};

const QString NotConnected = QStringLiteral("Not connected: press \"Connect!\" first; nothing was sent.");

}  // namespace

TForm1::TForm1(TRepository& repository, HiOperatorPrompts* prompts, QWidget* parent,
               const std::string& logFile)
    : QMainWindow(parent), repository_(repository), prompts_(prompts)
{
  if (prompts_ == nullptr) {
    ownPrompts_ = std::make_unique<TQtOperatorPrompts>(this);
    prompts_ = ownPrompts_.get();
  }
  // The program's own title until TabControl1Change names the access path.
  setWindowTitle(QStringLiteral("DB Record generator for Quillmoor 2.0"));
  BuildWindow();

  if (!logFile.empty())
    TApplication::StartLog(logFile);
  GetLogManager().AddObserver(this);
  observing_ = true;

  CSpinEditNumberOfDevicesChange();
  Devices.clear();
  TabControl1Change();
  ShowEmbeddedState();
  ShowDataSource();

  Timer1->start();
}

TForm1::~TForm1()
{
  if (observing_)
    GetLogManager().RemoveObserver(this);
  Shutdown();
}

void TForm1::BuildWindow()
{
  BuildControls(*this, IdleStatusText);

  connect(CreateDevices, &QAction::triggered, this, [this] { CreateDevicesExecute(); });
  connect(CreateTables, &QAction::triggered, this, [this] { CreateTablesExecute(); });
  connect(DropTables, &QAction::triggered, this, [this] { DropTablesExecute(); });
  connect(ReadRecords, &QAction::triggered, this, [this] { ReadRecordsExecute(); });
  connect(WriteRecords, &QAction::triggered, this, [this] { WriteRecordsExecute(); });
  connect(RunGraphix, &QAction::triggered, this, [this] { RunGraphixExecute(); });
  // With no graph open, copy and print have nothing to do.
  connect(CopyToClipboard, &QAction::triggered, this, [] {
    if (GraphSheet != nullptr)
      GraphSheet->CopyToClipboard();
  });
  connect(Print, &QAction::triggered, this, [] {
    if (GraphSheet != nullptr)
      GraphSheet->PrintInteractively();
  });

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
  connect(CSpinEditNumberOfDevices, &QSpinBox::valueChanged, this,
          [this] { CSpinEditNumberOfDevicesChange(); });
  connect(BtnSetDataSource, &QPushButton::clicked, this, [this] { BtnSetDataSourceClick(); });
  connect(BtnConnect, &QPushButton::clicked, this, [this] { BtnConnectClick(); });
  connect(CheckEmbedded, &QCheckBox::clicked, this, [this] { CheckEmbeddedClick(); });
}

bool TForm1::PostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
  QCoreApplication::postEvent(this, new TWorkerEvent(message, wParam, lParam));
  return true;
}

void TForm1::OnMessage(const std::string& timeStamp, const std::string& /*category*/, int level,
                       const std::string& message)
{
  if (level < KcLogLevel::Warning)
    return;
  // Counted here, before the logging thread posts the answer of its
  // command, so the answer sees the warning.
  actionStatus_.WarningLogged();
  // The whole message on one line: a client failure comes in several lines,
  // and what to do about it stands on the last.
  const QString oneLine = QString::fromStdString(message).simplified();
  const QString text = QString::fromStdString(timeStamp).trimmed() + QStringLiteral("  ") + oneLine;
  QCoreApplication::postEvent(this, new TLogEvent(text));
}

void TForm1::customEvent(QEvent* event)
{
  if (event->type() == WorkerEventType) {
    const auto* notification = static_cast<TWorkerEvent*>(event);
    HandleWorkerMessage(notification->Message, notification->WParam, notification->LParam);
  } else if (event->type() == LogEventType) {
    SetStatus(static_cast<TLogEvent*>(event)->Text, actionStatus_.CurrentAction());
  } else {
    QMainWindow::customEvent(event);
  }
}

void TForm1::HandleWorkerMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
  // The worker answers only once it has connected: a first answer with no
  // warning since the connect tells that the connect succeeded.
  ActionEnded(TActionKind::Connect);
  switch (message) {
    case UM_TABLES_CREATED:
      CreateTables->setEnabled(true);
      ActionEnded(TActionKind::CreateTables);
      break;
    case UM_TABLES_DROPPED:
      DropTables->setEnabled(true);
      ActionEnded(TActionKind::DropTables);
      break;
    case UM_READ_FINISHED:
      readPending_ = false;
      ReadRecords->setEnabled(true);
      ActionEnded(TActionKind::Read);
      // The worker counts again when it starts reading; the table may have
      // emptied since the count that enabled the read.
      if (repository_.GetRecordCount() == 0 && !repository_.GetLastResult().Failed())
        SetStatus(QStringLiteral("The worker counted no records: nothing to read."), TActionKind::Read);
      else
        ShowRunResult("Read", TActionKind::Read);
      break;
    case UM_RECORD_COUNT_SET:
      WriteReady = true;
      break;
    case UM_DEVICES_WRITTEN:
      CreateDevices->setEnabled(true);
      ActionEnded(TActionKind::CreateDevices);
      break;
    case UM_WRITE_FINISHED:
      writeRunning_ = false;
      WriteRecords->setEnabled(true);
      ActionEnded(TActionKind::Write);
      ShowRunResult("Write", TActionKind::Write);
      break;
    case UM_RUN_STARTED:
      statistics_.RunStarted(static_cast<std::uint32_t>(lParam));
      break;
    case UM_RUN_ENDED:
      statistics_.RunEnded(static_cast<std::uint32_t>(lParam), static_cast<std::int32_t>(wParam));
      break;
    default:
      break;
  }
}

void TForm1::ShowRunResult(const char* operation, TActionKind kind)
{
  // A replaced worker took its result along; its summary is in the log,
  // whose newest warning the status bar shows.
  if (repository_.WorkerGeneration() != runGeneration_)
    return;
  const HcCommandResult result = repository_.GetLastResult();
  if (!result.Failed())
    return;
  QString cause = QString::fromStdString(result.cause).simplified();
  SetStatus(QStringLiteral("%1 run failed: %2 records kept, %3 failed: %4")
                .arg(QString::fromLatin1(operation))
                .arg(result.records)
                .arg(result.failed)
                .arg(cause),
            kind);
}

QString TForm1::StatusText() const
{
  return StatusPanel->FullText();
}

void TForm1::SetStatus(const QString& text, TActionKind kind)
{
  StatusPanel->SetFullText(text);
  actionStatus_.StatusShown(kind);
}

void TForm1::ActionEnded(TActionKind kind)
{
  if (actionStatus_.ActionEnded(kind))
    SetStatus(QString::fromLatin1(IdleStatusText));
}

void TForm1::TabControl1Change()
{
  const int index = TabControl1->currentIndex();
  if (index < 0 || index > 2)
    return;
  AccessPath = index;
  ShowDataSource();
  setWindowTitle(QString::fromLatin1(AccessPathTexts[index].caption));
  // The engine choice belongs to the native parameters only.
  CheckEmbedded->setEnabled(index == 0);
}

void TForm1::CSpinEditNumberOfDevicesChange()
{
  const int devices = CSpinEditNumberOfDevices->value();
  CSpinEditNumberOfTransactions->setSingleStep(devices);
  CSpinEditNumberOfTransactions->setValue(devices);
}

void TForm1::ShowEmbeddedState()
{
  const QSignalBlocker blocker(CheckEmbedded);
  CheckEmbedded->setChecked(repository_.IsEmbedded());
}

void TForm1::ShowDataSource()
{
  // The database alone, never the whole parameters or initialization
  // string: they may carry a password.
  const std::string database =
      AccessPath == 0 ? HcNativeParameters::DatabaseFile(repository_.NativeSettings().Value)
                      : KcConnectionText::Parse(repository_.DataSourceSettings().Value).Value("Data Source");
  if (database.empty())
    DataSourcePanel->SetFullText(QString::fromLatin1(AccessPathTexts[AccessPath].panel), false);
  else
    DataSourcePanel->SetFullText(QString::fromStdString(database));
}

void TForm1::BtnSetDataSourceClick()
{
  BeginAction(TActionKind::DataSource);
  repository_.SelectDataSource(AccessPath, *prompts_);
  ActionEnded(TActionKind::DataSource);
  ShowEmbeddedState();
  ShowDataSource();
}

void TForm1::CheckEmbeddedClick()
{
  BeginAction(TActionKind::Embedded);
  if (!repository_.SetEmbedded(CheckEmbedded->isChecked()))
    SetStatus(QStringLiteral("The native parameters name another server: choose a database file first."),
              TActionKind::Embedded);
  else
    ActionEnded(TActionKind::Embedded);
  ShowEmbeddedState();
  ShowDataSource();
}

void TForm1::BtnConnectClick()
{
  repository_.Connect(AccessPath, this);
  // The previous worker has ended and posted all it had to say: its run's
  // end is taken now, before a statistics update could read the new
  // worker's counter as that run's progress.
  QCoreApplication::sendPostedEvents(this, WorkerEventType);
  BeginAction(TActionKind::Connect);
}

void TForm1::CreateTablesExecute()
{
  BeginAction(TActionKind::CreateTables);
  if (!repository_.CreateTables()) {
    SetStatus(NotConnected, TActionKind::CreateTables);
    return;
  }
  CreateTables->setEnabled(false);
}

void TForm1::DropTablesExecute()
{
  BeginAction(TActionKind::DropTables);
  if (!repository_.DropTables()) {
    SetStatus(NotConnected, TActionKind::DropTables);
    return;
  }
  DropTables->setEnabled(false);
}

void TForm1::GenerateDevices()
{
  ::GenerateDevices(Devices, CSpinEditNumberOfDevices->value());
}

void TForm1::CreateDevicesExecute()
{
  BeginAction(TActionKind::CreateDevices);
  if (writeRunning_) {
    // The worker reads and updates the list during the run.
    SetStatus(QStringLiteral("A write run is using the devices: create them again when it has ended."),
              TActionKind::CreateDevices);
    return;
  }
  if (!repository_.HasWorker()) {
    SetStatus(NotConnected, TActionKind::CreateDevices);
    return;
  }
  GenerateDevices();
  repository_.CreateDevices(Devices);
  CreateDevices->setEnabled(false);
}

void TForm1::WriteRecordsExecute()
{
  // A refused run was never started: the checked state goes back, so it
  // still tells whether the number of runs started is odd.
  BeginAction(TActionKind::Write);
  const auto refuse = [this](const QString& text) {
    WriteRecords->setChecked(!WriteRecords->isChecked());
    SetStatus(text, TActionKind::Write);
  };
  if (!repository_.HasWorker())
    return refuse(NotConnected);
  if (Devices.empty())
    return refuse(QStringLiteral("No devices generated: press \"CreateDevices\" before writing records."));

  WriteRecords->setEnabled(false);
  ResetPanels();
  const std::int32_t target = CSpinEditNumberOfTransactions->value();
  statistics_.StartRun(target);
  WriteReady = false;
  if (GraphSheet != nullptr)
    GraphSheet->StartCurve(target);
  repository_.SetRecordCount(target);
  if (!WaitForWorker([this] { return WriteReady; }, "the record count")) {
    if (!closing_)
      WriteRecords->setEnabled(true);
    return;
  }
  // Whatever happened while waiting, the run is not active before the
  // worker announces it.
  statistics_.StartRun(target);
  writeRunning_ = true;
  runGeneration_ = repository_.WorkerGeneration();
  repository_.WriteRecords(Devices, static_cast<std::uint32_t>(TransactionInput->value()));
}

void TForm1::ReadRecordsExecute()
{
  BeginAction(TActionKind::Read);
  if (!repository_.HasWorker()) {
    SetStatus(NotConnected, TActionKind::Read);
    return;
  }
  ReadRecords->setEnabled(false);
  ResetPanels();
  statistics_.StartRun(0);
  // The refresh is answered by a new sequence number, so a count of 0 is
  // final and a count left from an earlier command is never taken.
  const std::uint32_t sequence = repository_.GetRecordCountSequence();
  repository_.RefreshRecordCount();
  if (!WaitForWorker([this, sequence] { return repository_.GetRecordCountSequence() != sequence; },
                     "the record count")) {
    if (!closing_)
      ReadRecords->setEnabled(true);
    return;
  }
  const std::int32_t target = repository_.GetRecordCount();
  if (target <= 0) {
    ReadRecords->setEnabled(true);
    SetStatus(QStringLiteral("The worker counted no records: nothing to read."), TActionKind::Read);
    return;
  }
  statistics_.StartRun(target);
  if (GraphSheet != nullptr)
    GraphSheet->StartCurve(target);
  CSpinEditNumberOfTransactions->setValue(target);
  readPending_ = true;
  runGeneration_ = repository_.WorkerGeneration();
  repository_.ReadRecords();
  repaint();
}

bool TForm1::WaitForWorker(const std::function<bool()>& done, const char* what)
{
  const std::uint32_t generation = repository_.WorkerGeneration();
  const std::uint32_t start = platform::GetTickCount();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  bool finished = false;
  bool answered = false;
  QString failure;
  const auto check = [&] {
    if (finished)
      return;
    if (done()) {
      answered = true;
    } else if (closing_) {
    } else if (repository_.WorkerGeneration() != generation) {
      failure =
          QStringLiteral("The connection changed while waiting for %1: the command was given up.").arg(what);
    } else if (!repository_.WorkerRunning()) {
      // Answers posted before the thread ended are still to be delivered.
      QCoreApplication::sendPostedEvents(this, WorkerEventType);
      if (done())
        answered = true;
      else
        failure = QStringLiteral("The worker ended without answering about %1: see the log.").arg(what);
    } else if (platform::GetTickCount() - start >= answerTimeLimit_) {
      failure = QStringLiteral("No answer from the worker about %1 within %2 s: the command was given up.")
                    .arg(what)
                    .arg(answerTimeLimit_ / 1000.0);
    } else {
      return;
    }
    finished = true;
    loop.quit();
  };
  connect(&poll, &QTimer::timeout, &loop, check);
  check();
  if (!finished) {
    poll.start();
    loop.exec();
  }
  if (!failure.isEmpty()) {
    KC_LOG(Category, KcLogLevel::Warning, failure.toStdString());
    SetStatus(failure);
  }
  return answered && !closing_;
}

void TForm1::RunGraphixExecute()
{
  // The action's checked state has flipped already; it follows the sheet.
  if (TGraphSheet::IsOpen()) {
    TGraphSheet::Close();
  } else {
    TGraphSheet* sheet = TGraphSheet::Open(*this);
    sheet->FollowMainWindow(frameGeometry());
    // A close from the window manager is the button's unchecking, after
    // the sheet's close event is over.
    connect(
        sheet, &TGraphSheet::CloseRequested, this,
        [this] {
          if (GraphSheet != nullptr && RunGraphix->isChecked())
            RunGraphix->trigger();
        },
        Qt::QueuedConnection);
    // Opened during a write run: the run gets its curve from here on.
    if (writeRunning_ || statistics_.IsActive()) {
      sheet->StartCurve(statistics_.TargetRecords());
      sheet->ApplyCurveStyle(AccessPath);
    }
  }
  RunGraphix->setChecked(TGraphSheet::IsOpen());
}

void TForm1::moveEvent(QMoveEvent* event)
{
  QMainWindow::moveEvent(event);
  if (GraphSheet != nullptr)
    GraphSheet->FollowMainWindow(frameGeometry());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  if (GraphSheet != nullptr)
    GraphSheet->FollowMainWindow(frameGeometry());
}

void TForm1::Timer1Timer()
{
  const std::uint32_t now = platform::GetTickCount();
  // The final update ends the run and with it the running time: take it first.
  const std::uint32_t runningBefore = statistics_.IsActive() ? statistics_.RunningMilliseconds(now) : 0;
  // Only the worker that runs the run counts its records.
  const std::int32_t processed = repository_.WorkerGeneration() == runGeneration_
                                     ? repository_.GetProcessedCount()
                                     : statistics_.ProcessedRecords();
  const HcStatisticsUpdate update = statistics_.Update(processed, now);

  // A worker whose thread ended (it failed in a command) answers nothing
  // more: give the operator the actions back.
  const bool outstanding = writeRunning_ || readPending_ || !CreateTables->isEnabled() ||
                           !DropTables->isEnabled() || !CreateDevices->isEnabled();
  if (outstanding && !closing_ && !repository_.WorkerRunning()) {
    QCoreApplication::sendPostedEvents(this, WorkerEventType);
    if (!repository_.WorkerRunning()) {
      writeRunning_ = false;
      readPending_ = false;
      for (QAction* action : {CreateTables, DropTables, CreateDevices, WriteRecords, ReadRecords})
        action->setEnabled(true);
      SetStatus(QStringLiteral("The worker ended without answering: see the log."));
    }
  }

  if (!update.active)
    return;
  if (update.rateMeasured && RunGraphix->isChecked() && GraphSheet != nullptr) {
    GraphSheet->ExtendRateRange(update.rate);
    GraphSheet->AddPoint(statistics_.ProcessedRecords(), update.rate);
    GraphSheet->ApplyCurveStyle(AccessPath);
  }
  ShowFigures(statistics_, update, runningBefore, now);
  emit StatisticsUpdated();
}

void TForm1::Shutdown()
{
  if (closing_)
    return;
  closing_ = true;
  if (repository_.HasWorker()) {
    if (writeRunning_ || readPending_ || statistics_.IsActive()) {
      SetStatus(QStringLiteral("Stopping the run and waiting for the worker..."));
      StatusPanel->repaint();
    }
    // The devices and settings go after the worker that may be using them.
    repository_.Disconnect();
  }
  Timer1->stop();
  Devices.clear();
}

void TForm1::closeEvent(QCloseEvent* event)
{
  Shutdown();
  event->accept();
}
