// TGraphSheet: the performance graph's tool window, docked flush right of
// the main window and moved with it, holding the plot (Graphix) and the
// legend strip. The main window opens and closes it through its RunGraphix
// action; while open it is a child of the main window (destroyed with it)
// and the global GraphSheet points to it. User-interface thread only.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "plot/qt/PerformanceGraph.h"

class TGraphWin;

class TGraphSheet : public QWidget {
  Q_OBJECT

public:
  static constexpr int ClientWidth = HcPerformanceGraph::PictureWidth;
  static constexpr int ClientHeight = HcPerformanceGraph::PictureHeight;
  static constexpr int GraphWidth = HcPerformanceGraph::GraphWidth;
  static constexpr int LegendWidth = ClientWidth - GraphWidth;

  // owner is the main window; ranges defaults to the program-wide pair.
  explicit TGraphSheet(QWidget& owner, HcGraphRanges& ranges = HcPerformanceGraph::ProgramRanges());
  ~TGraphSheet() override;

  // Opens a new sheet for owner (with no curves, both axes 0 to 10 until a
  // run widens them), shows it and sets GraphSheet; an open one is kept.
  static TGraphSheet* Open(QWidget& owner);
  // Destroys the open sheet with its curves; GraphSheet becomes null.
  static void Close();
  static bool IsOpen();

  // Placement beside the main window, from its frame rectangle in screen
  // coordinates: left edge at its right edge, tops aligned, but never
  // partly off the screen's available area.
  void FollowMainWindow(const QRect& ownerFrame);

  // Where a sheet frame of frameSize goes: flush right of ownerFrame with
  // the tops aligned, moved back inside available where it would leave it.
  static QPoint DockedPosition(const QRect& ownerFrame, const QSize& frameSize, const QRect& available);
  // How far the owner moves sideways so that it and the docked sheet both
  // fit available: 0 when they fit already; never past available's left.
  static int PairShift(const QRect& ownerFrame, const QSize& frameSize, const QRect& available);

  // Fed by the main window's run handlers and statistics update.
  void StartCurve(std::int32_t target) { graph_.StartCurve(target); }
  void ExtendRateRange(std::int64_t rate) { graph_.ExtendRateRange(rate); }
  void AddPoint(std::int32_t records, std::int64_t rate) { graph_.AddPoint(records, rate); }
  void ApplyCurveStyle(std::int32_t accessPath) { graph_.ApplyCurveStyle(accessPath); }

  // The plot as SVG and PNG on the clipboard; false when the coordinate
  // system is invalid (clipboard untouched).
  bool CopyToClipboard();
  // One page on the default printer, or into pdfFileName when one is given.
  // False when nothing was printed, among others when no printer is set up
  // and no file is named: the caller then asks with AskPdfFileName.
  bool Print(const QString& pdfFileName = QString());
  // Asks the operator where to save the page as PDF; empty when cancelled.
  QString AskPdfFileName();
  // Print as the tool-bar button does: the printer where one is set up,
  // else a PDF file the operator chooses.
  bool PrintInteractively();

  TGraphWin& Graphix() { return *graphix_; }
  QWidget& Legend() { return *legend_; }

signals:
  // The window manager asked to close the sheet (it offers no button for
  // it, but Alt+F4 and the like still arrive); the sheet stays until its
  // owner closes it the way its RunGraphix action does. A close after the
  // owner's own (the program ending) is accepted.
  void CloseRequested();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void FormCreate(QWidget& owner);
  QSize FrameSize() const;
  // What the owner's decoration adds to its size: the best guess of the
  // sheet's own before the window manager has framed it.
  QSize decoration_;

  TGraphWin* graphix_;
  QWidget* legend_;
  HcPerformanceGraph graph_;
};

// The one open sheet; null while the graph is closed.
extern TGraphSheet* GraphSheet;
