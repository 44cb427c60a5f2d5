#include "app/MainFormControls.h"

#include "app/ElidedLabel.h"
#include "app/ToolBarIcons.h"
#include "engine/RunStatistics.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QFont ConsoleFont(bool bold)
{
  // Qt substitutes the platform's sans-serif face where Verdana is missing.
  QFont font(QStringLiteral("Verdana"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(16);
  font.setBold(bold);
  return font;
}

QLabel* MakeValuePanel(const char* name, QWidget* parent)
{
  auto* panel = new QLabel(QStringLiteral("0"), parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFont(ConsoleFont(false));
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel->setAutoFillBackground(true);
  panel->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: lime; padding: 2px 6px; }"));
  panel->setMinimumWidth(150);
  panel->setFixedHeight(28);
  return panel;
}

QSpinBox* MakeSpinEdit(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  spin->setMinimumWidth(150);
  return spin;
}

QAction* MakeAction(QObject& owner, const char* name, const QString& caption, bool checkable)
{
  auto* action = new QAction(caption, &owner);
  action->setObjectName(QString::fromLatin1(name));
  action->setCheckable(checkable);
  return action;
}

void BindButton(QPushButton* button, QAction* action)
{
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, button,
                   [button, action] { button->setEnabled(action->isEnabled()); });
  button->setEnabled(action->isEnabled());
}

}  // namespace

void TMainFormControls::BuildControls(QMainWindow& window, const char* idleStatusText)
{
  window.setFont(ConsoleFont(true));

  AutoCommit = MakeAction(window, "AutoCommit", QStringLiteral("AutoCommit"), false);
  RunGraphix = MakeAction(window, "RunGraphix", QStringLiteral("RunGraphix"), true);
  CopyToClipboard = MakeAction(window, "CopyToClipboard", QString(), false);
  Print = MakeAction(window, "Print", QStringLiteral("Print"), false);
  CreateDevices = MakeAction(window, "CreateDevices", QStringLiteral("CreateDevices"), false);
  CreateTables = MakeAction(window, "CreateTables", QStringLiteral("CreateTables"), false);
  DropTables = MakeAction(window, "DropTables", QStringLiteral("DropTables"), false);
  ReadRecords = MakeAction(window, "ReadRecords", QStringLiteral("ReadRecords"), false);
  WriteRecords = MakeAction(window, "WriteRecords", QStringLiteral("WriteRecords"), true);
  RunGraphix->setIcon(MakeGraphIcon());
  RunGraphix->setToolTip(QStringLiteral("Performance graph"));
  CopyToClipboard->setIcon(MakeClipboardIcon());
  CopyToClipboard->setToolTip(QStringLiteral("Copy the graph to the clipboard"));
  Print->setIcon(MakePrinterIcon());
  Print->setToolTip(QStringLiteral("Print the graph"));

  ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), &window);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(96, 96));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setFixedHeight(105);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->addAction(RunGraphix);
  ToolBar1->addSeparator();
  ToolBar1->addAction(CopyToClipboard);
  ToolBar1->addSeparator();
  ToolBar1->addAction(Print);
  window.addToolBar(Qt::TopToolBarArea, ToolBar1);
  window.setContextMenuPolicy(Qt::NoContextMenu);

  auto* central = new QWidget(&window);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(6);

  // Access path: the data-source group sits inside the tab control, whose
  // tabs are at the bottom.
  auto* tabFrame = new QFrame(central);
  tabFrame->setFrameShape(QFrame::StyledPanel);
  auto* tabColumn = new QVBoxLayout(tabFrame);
  tabColumn->setContentsMargins(6, 6, 6, 0);
  tabColumn->setSpacing(2);
  auto* dataSourceGroup = new QGroupBox(QStringLiteral("Data Source Control"), tabFrame);
  auto* dataSourceRow = new QHBoxLayout(dataSourceGroup);
  // A long path keeps its file name in sight.
  DataSourcePanel = new TElidedLabel(QStringLiteral("Database file"), Qt::ElideLeft, dataSourceGroup);
  DataSourcePanel->setObjectName(QStringLiteral("DataSourcePanel"));
  DataSourcePanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  DataSourcePanel->setFrameShape(QFrame::Panel);
  DataSourcePanel->setFrameShadow(QFrame::Sunken);
  DataSourcePanel->setMinimumWidth(150);
  DataSourcePanel->setFixedHeight(30);
  BtnSetDataSource = new QPushButton(QStringLiteral("..."), dataSourceGroup);
  BtnSetDataSource->setObjectName(QStringLiteral("BtnSetDataSource"));
  BtnSetDataSource->setFixedWidth(44);
  CheckEmbedded = new QCheckBox(QStringLiteral("Embedded engine"), dataSourceGroup);
  CheckEmbedded->setObjectName(QStringLiteral("CheckEmbedded"));
  CheckEmbedded->setToolTip(
      QStringLiteral("Open the database file in this process instead of through the local server"));
  BtnConnect = new QPushButton(QStringLiteral("Connect!"), dataSourceGroup);
  BtnConnect->setObjectName(QStringLiteral("BtnConnect"));
  dataSourceRow->addWidget(DataSourcePanel, 1);
  dataSourceRow->addWidget(BtnSetDataSource);
  dataSourceRow->addWidget(CheckEmbedded);
  dataSourceRow->addWidget(BtnConnect);
  tabColumn->addWidget(dataSourceGroup);
  TabControl1 = new QTabBar(tabFrame);
  TabControl1->setObjectName(QStringLiteral("TabControl1"));
  TabControl1->setShape(QTabBar::RoundedSouth);
  TabControl1->setDrawBase(false);
  TabControl1->setExpanding(false);
  TabControl1->addTab(QStringLiteral("Native"));
  TabControl1->addTab(QStringLiteral("ADO "));
  TabControl1->addTab(QStringLiteral("OLE DB"));
  TabControl1->setCurrentIndex(0);
  tabColumn->addWidget(TabControl1);
  column->addWidget(tabFrame);

  auto* dataGroup = new QGroupBox(QStringLiteral("Data Control"), central);
  auto* dataGrid = new QGridLayout(dataGroup);
  CSpinEditNumberOfDevices = MakeSpinEdit("CSpinEditNumberOfDevices", 1, 100000, 1000, dataGroup);
  CSpinEditNumberOfTransactions =
      MakeSpinEdit("CSpinEditNumberOfTransactions", 1, 2100000000, 1000, dataGroup);
  dataGrid->addWidget(new QLabel(QStringLiteral("#of devices"), dataGroup), 0, 0);
  dataGrid->addWidget(CSpinEditNumberOfDevices, 0, 1);
  dataGrid->addWidget(new QLabel(QStringLiteral("# of records"), dataGroup), 0, 2);
  dataGrid->addWidget(CSpinEditNumberOfTransactions, 0, 3);
  BtnCreateDevices = new QPushButton(CreateDevices->text(), dataGroup);
  BtnCreateTables = new QPushButton(CreateTables->text(), dataGroup);
  BtnDropTables = new QPushButton(DropTables->text(), dataGroup);
  BindButton(BtnCreateDevices, CreateDevices);
  BindButton(BtnCreateTables, CreateTables);
  BindButton(BtnDropTables, DropTables);
  auto* dataButtons = new QHBoxLayout;
  dataButtons->addWidget(BtnCreateDevices);
  dataButtons->addWidget(BtnCreateTables);
  dataButtons->addWidget(BtnDropTables);
  dataGrid->addLayout(dataButtons, 1, 0, 1, 4);
  dataGrid->setColumnStretch(1, 1);
  dataGrid->setColumnStretch(3, 1);
  column->addWidget(dataGroup);

  CGaugeProgress = new QProgressBar(central);
  CGaugeProgress->setObjectName(QStringLiteral("CGaugeProgress"));
  CGaugeProgress->setRange(0, 100);
  CGaugeProgress->setValue(0);
  CGaugeProgress->setFixedHeight(33);
  CGaugeProgress->setAlignment(Qt::AlignCenter);
  CGaugeProgress->setStyleSheet(
      QStringLiteral("QProgressBar { background-color: black; color: white; border: 1px solid gray; }"
                     "QProgressBar::chunk { background-color: lime; }"));
  column->addWidget(CGaugeProgress);

  auto* actionGroup = new QGroupBox(QStringLiteral("Action Control"), central);
  auto* actionRow = new QHBoxLayout(actionGroup);
  TransactionInput = MakeSpinEdit("TransactionInput", 1, 100000, 1000, actionGroup);
  BtnWrite = new QPushButton(QStringLiteral("Write records"), actionGroup);
  BtnWrite->setObjectName(QStringLiteral("BtnWrite"));
  BtnRead = new QPushButton(ReadRecords->text(), actionGroup);
  BtnRead->setObjectName(QStringLiteral("BtnRead"));
  BindButton(BtnWrite, WriteRecords);
  BindButton(BtnRead, ReadRecords);
  actionRow->addWidget(new QLabel(QStringLiteral("Commit after x "), actionGroup));
  actionRow->addWidget(TransactionInput, 1);
  actionRow->addWidget(BtnWrite);
  actionRow->addWidget(BtnRead);
  column->addWidget(actionGroup);

  auto* performanceGroup = new QGroupBox(QStringLiteral("Performance Data"), central);
  auto* performanceGrid = new QGridLayout(performanceGroup);
  performanceGrid->setHorizontalSpacing(10);
  PanelMaxTransactionsPerSecond = MakeValuePanel("PanelMaxTransactionsPerSecond", performanceGroup);
  PanelTransactions = MakeValuePanel("PanelTransactions", performanceGroup);
  PanelAverageTransactionsPerSecond = MakeValuePanel("PanelAverageTransactionsPerSecond", performanceGroup);
  PanelTransactionsPerSecond = MakeValuePanel("PanelTransactionsPerSecond", performanceGroup);
  PanelRunningSince = MakeValuePanel("PanelRunningSince", performanceGroup);
  PanelTimeElapsed = MakeValuePanel("PanelTimeElapsed", performanceGroup);
  const struct {
    const char* label;
    QLabel* panel;
  } figures[] = {
      {"Max records/s", PanelMaxTransactionsPerSecond},
      {"Records processed", PanelTransactions},
      {"Average records/s", PanelAverageTransactionsPerSecond},
      {"Record/s", PanelTransactionsPerSecond},
      {"Time running", PanelRunningSince},
      {"Processing Time", PanelTimeElapsed},
  };
  int row = 0;
  for (const auto& figure : figures) {
    performanceGrid->addWidget(new QLabel(QString::fromLatin1(figure.label), performanceGroup), row, 0);
    performanceGrid->addWidget(figure.panel, row, 1);
    ++row;
  }
  performanceGrid->setColumnStretch(1, 1);
  column->addWidget(performanceGroup);
  column->addStretch(1);
  window.setCentralWidget(central);

  StatusPanel = new TElidedLabel(QString::fromLatin1(idleStatusText), Qt::ElideRight, &window);
  StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
  // A failure of the client is long, and what to do about it stands at its
  // end: the panel holds three lines of a smaller face and wraps; what goes
  // beyond them is elided, and the tooltip has it all.
  QFont statusFont = ConsoleFont(false);
  statusFont.setPixelSize(12);
  StatusPanel->setFont(statusFont);
  StatusPanel->setMinimumWidth(1);
  StatusPanel->SetMaximumLines(3);
  StatusPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  StatusPanel->setFixedHeight(QFontMetrics(statusFont).lineSpacing() * 3 + 4);
  window.statusBar()->addWidget(StatusPanel, 1);
  window.statusBar()->setSizeGripEnabled(false);

  Timer1 = new QTimer(&window);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);

  // A fixed border: at least the console's size, larger only where the
  // fonts of this machine need it.
  const QSize wanted = window.sizeHint().expandedTo(QSize(627, 711));
  window.setFixedSize(wanted);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), wanted);
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
}

void TMainFormControls::ResetPanels()
{
  for (QLabel* panel : {PanelTransactions, PanelAverageTransactionsPerSecond, PanelTransactionsPerSecond,
                        PanelMaxTransactionsPerSecond, PanelRunningSince, PanelTimeElapsed})
    panel->setText(QStringLiteral("0"));
}

void TMainFormControls::ShowFigures(const HcRunStatistics& statistics, const HcStatisticsUpdate& update,
                                    std::uint32_t runningBefore, std::uint32_t now)
{
  if (update.rateMeasured)
    PanelMaxTransactionsPerSecond->setText(QString::fromStdString(statistics.MaxRateText()));
  PanelTransactionsPerSecond->setText(QString::fromStdString(statistics.RateText()));
  PanelRunningSince->setText(QString::fromStdString(update.ended ? FormatElapsed(runningBefore, false)
                                                                 : statistics.RunningSinceText(now)));
  if (update.ended) {
    PanelAverageTransactionsPerSecond->setText(QString::fromStdString(statistics.AverageText()));
    PanelTimeElapsed->setText(QString::fromStdString(statistics.TimeElapsedText()));
  }
  CGaugeProgress->setValue(std::clamp(statistics.ProgressPercent(), 0, 100));
  PanelTransactions->setText(QString::fromStdString(statistics.TransactionsText()));
}
