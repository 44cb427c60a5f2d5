// TForm1: the console's main window. It turns the operator's actions into
// worker commands through the data module, receives the worker's
// notifications as posted events (in posting order, on the UI thread) and
// shows the live statistics twice a second. Its controls are those of
// TMainFormControls. It owns the device list the worker writes from; the
// list is left alone while a command uses it.
// UI thread only, except PostMessage and OnMessage, which any thread may call.
#pragma once

#include "app/ActionStatus.h"
#include "app/MainFormControls.h"
#include "engine/Device.h"
#include "engine/RunStatistics.h"
#include "platform/Messages.h"
#include "support/LogManager.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HiOperatorPrompts;
class TRepository;

class TForm1 : public QMainWindow, public TMainFormControls, public IMessageSink, public KiLogObserver {
  Q_OBJECT

public:
  // prompts answers the data-source questions; null asks through dialogs.
  // The program starts the log before the window (TApplication::StartLog),
  // so that reading the settings is logged, and passes no logFile; a window
  // made alone (tests, benchmarks) starts the log at logFile when given one.
  explicit TForm1(TRepository& repository, HiOperatorPrompts* prompts = nullptr, QWidget* parent = nullptr,
                  const std::string& logFile = std::string());
  ~TForm1() override;

  // IMessageSink: any thread.
  bool PostMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // KiLogObserver: any thread. The status panel takes whole messages.
  void OnMessage(const std::string& timeStamp, const std::string& category, int level,
                 const std::string& message) override;

  // How long a handler waits for the worker's answer before it gives up.
  void SetAnswerTimeLimit(std::uint32_t milliseconds) { answerTimeLimit_ = milliseconds; }
  static constexpr std::uint32_t DefaultAnswerTimeLimit = 60000;

  std::int32_t AccessPath = 0;
  bool WriteReady = false;
  HcDeviceList Devices;

  const HcRunStatistics& Statistics() const { return statistics_; }
  // The status panel's whole text (the panel may show it elided).
  QString StatusText() const;
  // The status panel's text while no warning has been logged.
  static const char* const IdleStatusText;

  // Handlers.
  void TabControl1Change();
  void CSpinEditNumberOfDevicesChange();
  void BtnSetDataSourceClick();
  void BtnConnectClick();
  void CheckEmbeddedClick();
  void CreateTablesExecute();
  void DropTablesExecute();
  void CreateDevicesExecute();
  void WriteRecordsExecute();
  void ReadRecordsExecute();
  void Timer1Timer();
  void RunGraphixExecute();
  void GenerateDevices();

signals:
  // After every statistics update of an active run.
  void StatisticsUpdated();

protected:
  void customEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The graph sheet stays docked flush right of the window.
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Builds the controls and connects them to their handlers.
  void BuildWindow();
  void HandleWorkerMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // A finished run whose records did not all reach the database says so.
  void ShowRunResult(const char* operation, TActionKind kind);
  void SetStatus(const QString& text, TActionKind kind = TActionKind::None);
  void BeginAction(TActionKind kind) { actionStatus_.BeginAction(kind); }
  // The action's answer came: without a warning since it began, it clears
  // a status of its kind.
  void ActionEnded(TActionKind kind);
  void ShowEmbeddedState();
  // The chosen database in the data-source panel, or the tab's caption
  // while none is chosen.
  void ShowDataSource();
  // Runs the UI thread's events until done() holds, the worker is replaced
  // or gone, its thread has ended, the window closes or the time limit
  // passes. True only when done() held.
  bool WaitForWorker(const std::function<bool()>& done, const char* what);
  // Stops the worker and lets the device list go; safe to call twice.
  void Shutdown();

  TRepository& repository_;
  std::unique_ptr<HiOperatorPrompts> ownPrompts_;
  HiOperatorPrompts* prompts_;
  HcRunStatistics statistics_;
  std::uint32_t answerTimeLimit_ = DefaultAnswerTimeLimit;
  bool writeRunning_ = false;            // UM_WRITE_RECORDS posted, UM_WRITE_FINISHED not yet seen
  bool readPending_ = false;             // UM_READ_ALL_RECORDS posted, no answer yet
  std::uint32_t pendingGeneration_ = 0;  // the worker the outstanding commands went to
  std::uint32_t runGeneration_ = 0;      // the worker the last write or read went to
  bool closing_ = false;
  bool observing_ = false;
  TActionStatus actionStatus_;
};

// The program's main window; null outside main.
extern TForm1* Form1;
