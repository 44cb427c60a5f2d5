#include "app/GraphSheet.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "plot/qt/GraphWin.h"

TGraphSheet* GraphSheet = nullptr;

namespace {

class TLegendStrip : public QWidget {
public:
  explicit TLegendStrip(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    HcPerformanceGraph::DrawLegend(painter, rect());
  }
};

}  // namespace

TGraphSheet::TGraphSheet(QWidget& owner, HcGraphRanges& ranges)
    // A tool window stays above its owner and goes with it; a title without
    // close, minimise or maximise buttons, because the owner's RunGraphix
    // action is the way to close it.
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      decoration_(owner.frameGeometry().size() - owner.size()),
      graphix_(new TGraphWin(this)),
      legend_(new TLegendStrip(this)),
      graph_(*graphix_, ranges)
{
  setWindowTitle(QString::fromLatin1(HcPerformanceGraph::Title));
  setFixedSize(ClientWidth, ClientHeight);
  graphix_->setObjectName(QStringLiteral("Graphix"));
  graphix_->setGeometry(0, 0, GraphWidth, ClientHeight);
  legend_->setObjectName(QStringLiteral("Legend"));
  legend_->setGeometry(GraphWidth, 0, LegendWidth, ClientHeight);
  // Copies and printouts leave the strip behind: they carry a legend of
  // their own, with each path's symbol, which tells the curves apart on a
  // black-and-white page as well.
  std::vector<TLegendEntry> entries;
  for (std::int32_t path = 0; path < 3; ++path) {
    const HcCurveStyle style = *HcPerformanceGraph::CurveStyleOf(path);
    entries.push_back(
        TLegendEntry{style.color,
                     style.lineStyle,
                     style.plotSymbol,
                     {HcPerformanceGraph::LegendEntries()[static_cast<std::size_t>(path)].name}});
  }
  graphix_->SetPageLegend(HcPerformanceGraph::LegendTitle, std::move(entries), LegendWidth);
  FormCreate(owner);
}

TGraphSheet::~TGraphSheet()
{
  // The owner destroys an open sheet with itself.
  if (GraphSheet == this) {
    GraphSheet = nullptr;
  }
}

void TGraphSheet::FormCreate(QWidget& owner)
{
  graph_.Reset();
  FollowMainWindow(owner.frameGeometry());
}

TGraphSheet* TGraphSheet::Open(QWidget& owner)
{
  if (GraphSheet == nullptr) {
    GraphSheet = new TGraphSheet(owner);
    // A main window centred on a narrow screen would push the docked graph
    // off it: the pair moves over so that both are seen.
    const QRect ownerFrame = owner.frameGeometry();
    if (const QScreen* screen = owner.screen()) {
      const int shift = PairShift(ownerFrame, GraphSheet->FrameSize(), screen->availableGeometry());
      if (shift != 0)
        owner.move(owner.pos() + QPoint(shift, 0));
    }
    GraphSheet->FollowMainWindow(owner.frameGeometry());
    GraphSheet->show();
  }
  return GraphSheet;
}

void TGraphSheet::Close()
{
  delete GraphSheet;
  GraphSheet = nullptr;
}

bool TGraphSheet::IsOpen()
{
  return GraphSheet != nullptr;
}

QSize TGraphSheet::FrameSize() const
{
  const QSize frame = frameGeometry().size();
  return frame != size() ? frame : size() + decoration_;
}

void TGraphSheet::FollowMainWindow(const QRect& ownerFrame)
{
  const QScreen* screen = QGuiApplication::screenAt(ownerFrame.center());
  if (screen == nullptr)
    screen = this->screen();
  // move() places a top-level window's frame, so the two frames touch.
  move(screen != nullptr ? DockedPosition(ownerFrame, FrameSize(), screen->availableGeometry())
                         : QPoint(ownerFrame.x() + ownerFrame.width(), ownerFrame.y()));
}

QPoint TGraphSheet::DockedPosition(const QRect& ownerFrame, const QSize& frameSize, const QRect& available)
{
  int x = ownerFrame.x() + ownerFrame.width();
  int y = ownerFrame.y();
  // Right and bottom first, so that a sheet larger than the screen keeps
  // its top-left corner (title and legend heading) in sight.
  x = std::max(std::min(x, available.x() + available.width() - frameSize.width()), available.x());
  y = std::max(std::min(y, available.y() + available.height() - frameSize.height()), available.y());
  return QPoint(x, y);
}

int TGraphSheet::PairShift(const QRect& ownerFrame, const QSize& frameSize, const QRect& available)
{
  const int overhang =
      ownerFrame.x() + ownerFrame.width() + frameSize.width() - (available.x() + available.width());
  if (overhang <= 0)
    return 0;
  return -std::min(overhang, std::max(ownerFrame.x() - available.x(), 0));
}

void TGraphSheet::closeEvent(QCloseEvent* event)
{
  // Once the owner has closed, this is the program ending (which gives up
  // when a window refuses): the sheet goes along.
  if (parentWidget() == nullptr || !parentWidget()->isVisible()) {
    event->accept();
    return;
  }
  event->ignore();
  emit CloseRequested();
}

bool TGraphSheet::CopyToClipboard()
{
  return graphix_->CopyToClipBoard();
}

bool TGraphSheet::Print(const QString& pdfFileName)
{
  return graphix_->Print(pdfFileName);
}

QString TGraphSheet::AskPdfFileName()
{
  return QFileDialog::getSaveFileName(this, tr("Save the graph as PDF"),
                                      QStringLiteral("performance-graph.pdf"), tr("PDF files (*.pdf)"));
}

bool TGraphSheet::PrintInteractively()
{
  if (TGraphWin::HasPrinter()) {
    return Print();
  }
  const QString file = AskPdfFileName();
  return !file.isEmpty() && Print(file);
}
