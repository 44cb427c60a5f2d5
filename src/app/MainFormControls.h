// TMainFormControls: the console window's controls and actions, how they are
// laid out and how they look, and the figures the performance panels show.
// The main window inherits it, builds it once and wires the handlers; the
// widgets belong to the window. UI thread only.
#pragma once

#include "app/ElidedLabel.h"

#include <cstdint>

class HcRunStatistics;
class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTimer;
class QToolBar;
struct HcStatisticsUpdate;

class TMainFormControls {
public:
  // Controls and actions; their handlers are named after them
  // (BtnConnectClick, WriteRecordsExecute).
  QToolBar* ToolBar1 = nullptr;
  QTabBar* TabControl1 = nullptr;
  TElidedLabel* DataSourcePanel = nullptr;
  QPushButton* BtnSetDataSource = nullptr;
  QPushButton* BtnConnect = nullptr;
  QCheckBox* CheckEmbedded = nullptr;
  QSpinBox* CSpinEditNumberOfDevices = nullptr;
  QSpinBox* CSpinEditNumberOfTransactions = nullptr;
  QPushButton* BtnCreateDevices = nullptr;
  QPushButton* BtnCreateTables = nullptr;
  QPushButton* BtnDropTables = nullptr;
  QProgressBar* CGaugeProgress = nullptr;
  QSpinBox* TransactionInput = nullptr;
  QPushButton* BtnWrite = nullptr;
  QPushButton* BtnRead = nullptr;
  QLabel* PanelMaxTransactionsPerSecond = nullptr;
  QLabel* PanelTransactions = nullptr;
  QLabel* PanelAverageTransactionsPerSecond = nullptr;
  QLabel* PanelTransactionsPerSecond = nullptr;
  QLabel* PanelRunningSince = nullptr;
  QLabel* PanelTimeElapsed = nullptr;
  TElidedLabel* StatusPanel = nullptr;
  QTimer* Timer1 = nullptr;

  QAction* AutoCommit = nullptr;
  QAction* RunGraphix = nullptr;
  QAction* CopyToClipboard = nullptr;
  QAction* Print = nullptr;
  QAction* CreateDevices = nullptr;
  QAction* CreateTables = nullptr;
  QAction* DropTables = nullptr;
  QAction* ReadRecords = nullptr;
  QAction* WriteRecords = nullptr;

protected:
  TMainFormControls() = default;
  ~TMainFormControls() = default;
  TMainFormControls(const TMainFormControls&) = delete;
  TMainFormControls& operator=(const TMainFormControls&) = delete;

  // Makes every control as a child of window, gives the window its font,
  // fixed size and place on the screen; the status panel starts with
  // idleStatusText. Buttons follow their actions; nothing else is connected.
  void BuildControls(QMainWindow& window, const char* idleStatusText);
  // Every figure panel back to "0".
  void ResetPanels();
  // One half-second update of an active run in the panels and the gauge;
  // runningBefore is the running time taken before the update, which an
  // update that ends the run shows.
  void ShowFigures(const HcRunStatistics& statistics, const HcStatisticsUpdate& update,
                   std::uint32_t runningBefore, std::uint32_t now);
};
