#include "app/GraphSheet.h"

#include <QFileDialog>
#include <QPainter>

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
    // buttons, because the owner's RunGraphix action is the way to close it.
    : QWidget(&owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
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

void TGraphSheet::FollowMainWindow(const QRect& ownerFrame)
{
  // move() places a top-level window's frame, so the two frames touch.
  move(ownerFrame.x() + ownerFrame.width(), ownerFrame.y());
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
