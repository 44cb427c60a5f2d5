#include "plot/qt/PerformanceGraph.h"

#include <QPainter>
#include <QRect>

#include "plot/Plot.h"
#include "plot/PlotLegend.h"
#include "plot/qt/GraphWin.h"
#include "plot/qt/QtPlotCanvas.h"

// What the graph needs of the surface it feeds: the plot itself, and the
// few things a window does its own way (its copies of the ranges for
// zooming back, drawing a new point at once, mouse interaction).
class HcPerformanceGraph::Target {
public:
  virtual ~Target() = default;
  virtual TPlot& Plot() = 0;
  virtual void SetXRange(long double from, long double to) = 0;
  virtual void SetYRange(long double from, long double to) = 0;
  virtual void AddData(long double x, long double y) = 0;
  // Background and mouse interaction, where there is a window.
  virtual void ApplyInteraction() {}
  // Nothing to do without a window: the owner draws the plot when it needs
  // a picture.
  virtual void Refresh() {}
};

class HcPerformanceGraph::WindowTarget : public Target {
public:
  explicit WindowTarget(TGraphWin& window) : window_(window) {}

  TPlot& Plot() override { return window_.EditPlot(); }
  void SetXRange(long double from, long double to) override
  {
    window_.SetXFrom(from);
    window_.SetXTo(to);
  }
  void SetYRange(long double from, long double to) override
  {
    window_.SetYFrom(from);
    window_.SetYTo(to);
  }
  void AddData(long double x, long double y) override { window_.AddData(x, y); }
  void ApplyInteraction() override
  {
    window_.SetBkColor(clWhite);
    window_.SetZoomEnabled(true);
    window_.SetPanningEnabled(true);
    window_.SetShowMouseCoords(true);
  }
  void Refresh() override { window_.Refresh(); }

private:
  TGraphWin& window_;
};

class HcPerformanceGraph::PlotTarget : public Target {
public:
  explicit PlotTarget(TPlot& plot) : plot_(plot) {}

  TPlot& Plot() override { return plot_; }
  void SetXRange(long double from, long double to) override
  {
    plot_.SetXFrom(from);
    plot_.SetXTo(to);
  }
  void SetYRange(long double from, long double to) override
  {
    plot_.SetYFrom(from);
    plot_.SetYTo(to);
  }
  void AddData(long double x, long double y) override { plot_.AddData(nullptr, x, y); }

private:
  TPlot& plot_;
};

HcGraphRanges& HcPerformanceGraph::ProgramRanges()
{
  static HcGraphRanges ranges;
  return ranges;
}

HcPerformanceGraph::HcPerformanceGraph(TGraphWin& window, HcGraphRanges& ranges)
    : target_(std::make_unique<WindowTarget>(window)), ranges_(ranges)
{
}

HcPerformanceGraph::HcPerformanceGraph(TPlot& plot, HcGraphRanges& ranges)
    : target_(std::make_unique<PlotTarget>(plot)), ranges_(ranges)
{
}

HcPerformanceGraph::~HcPerformanceGraph() = default;

void HcPerformanceGraph::Reset()
{
  TPlot& plot = target_->Plot();
  plot.SetColor(clNavy);
  plot.SetStyle(lsSolid);
  plot.SetPlotSymbol(psNoSym);
  plot.SetAutoScale(false);
  plot.SetLinXAxis();
  plot.SetLinYAxis();
  target_->SetXRange(0, 10);
  target_->SetYRange(0, 10);
  plot.SetXLabel(XLabel);
  plot.SetYLabel(YLabel);
  plot.SetTitle(Title);
  plot.SetCurrentCurve(0);
  plot.SetGrid(true);
  plot.SetContinuous(true);
  target_->ApplyInteraction();
  plot.DeleteAllCurves();
}

void HcPerformanceGraph::StartCurve(std::int32_t target)
{
  target_->Plot().NewCurve();
  if (target > ranges_.LargestTarget) {
    // Quarter first: five quarters of a large target do not fit 32 bits,
    // and 5n/4 equals n + n/4 for every n >= 0 when truncated.
    const std::int64_t quarter = target / 4;
    target_->SetXRange(static_cast<long double>(-quarter), static_cast<long double>(target + quarter));
    ranges_.LargestTarget = target;
  }
}

void HcPerformanceGraph::ExtendRateRange(std::int64_t rate)
{
  if (rate > ranges_.LargestRate) {
    // Exact in long double for every 64-bit rate.
    target_->SetYRange(0, static_cast<long double>(rate) + static_cast<long double>(rate / 4));
    ranges_.LargestRate = rate;
  }
}

void HcPerformanceGraph::AddPoint(std::int32_t records, std::int64_t rate)
{
  target_->AddData(records, static_cast<long double>(rate));
}

void HcPerformanceGraph::ApplyCurveStyle(std::int32_t accessPath)
{
  if (const std::optional<HcCurveStyle> style = CurveStyleOf(accessPath)) {
    TPlot& plot = target_->Plot();
    plot.SetColor(style->color);
    plot.SetStyle(style->lineStyle);
    plot.SetPlotSymbol(style->plotSymbol);
  }
  target_->Refresh();
}

std::optional<HcCurveStyle> HcPerformanceGraph::CurveStyleOf(std::int32_t accessPath)
{
  switch (accessPath) {
    case 0:
      return HcCurveStyle{clLime, lsSolid, psStar};
    case 1:
      return HcCurveStyle{clNavy, lsSolid, psCircle};
    case 2:
      return HcCurveStyle{clRed, lsSolid, psTriangleDown};
    default:
      return std::nullopt;
  }
}

const std::array<HcLegendEntry, 3>& HcPerformanceGraph::LegendEntries()
{
  static const std::array<HcLegendEntry, 3> entries{{
      {clLime, "Native API"},
      {clNavy, "ADO (Qt SQL)"},
      {clRed, "Pure OLE DB"},
  }};
  return entries;
}

QColor HcPerformanceGraph::ToQColor(TColor color)
{
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

void HcPerformanceGraph::DrawLegend(QPainter& painter, const QRect& area)
{
  TQtPlotCanvas canvas(painter);
  canvas.SetBrush(TBrush{clWhite, TBrushStyle::Solid});
  canvas.FillRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
  std::vector<TLegendEntry> entries;
  for (const HcLegendEntry& entry : LegendEntries())
    entries.push_back(TLegendEntry{entry.color, lsNoLine, psNoSym, {entry.name}});
  DrawPlotLegend(canvas, area.left(), area.top(), area.right() + 1, LegendTitle, entries);
}
