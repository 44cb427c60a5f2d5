// HcPerformanceGraph: how the benchmark's performance graph is fed and styled
// (records processed on x, records per second on y, one curve per run, the
// curve's colour, line and symbol by access path) over either the desktop's
// TGraphWin or a bare TPlot that the headless runner draws into a file. It
// owns neither; the target must outlive it. User-interface thread (or the
// runner's main thread) only.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "plot/PlotTypes.h"

class QPainter;
class QRect;
class TGraphWin;
class TPlot;

// The largest run target and the largest rate for which an axis range has
// been set. The desktop keeps one pair for the whole program run, so a
// reopened graph widens a range only beyond what any earlier run reached;
// the runner keeps one per graph file.
struct HcGraphRanges {
  std::int32_t LargestTarget = 0;
  std::int64_t LargestRate = 0;
};

struct HcCurveStyle {
  TColor color;
  TLineStyle lineStyle;
  TPlotSymbol plotSymbol;
};

struct HcLegendEntry {
  TColor color;
  const char* name;
};

class HcPerformanceGraph {
public:
  // The program-wide pair that the desktop graph sheet uses.
  static HcGraphRanges& ProgramRanges();

  // Both bind without changing the target; call Reset to give it the
  // graph's own settings and drop its curves.
  HcPerformanceGraph(TGraphWin& window, HcGraphRanges& ranges);
  HcPerformanceGraph(TPlot& plot, HcGraphRanges& ranges);
  ~HcPerformanceGraph();
  HcPerformanceGraph(const HcPerformanceGraph&) = delete;
  HcPerformanceGraph& operator=(const HcPerformanceGraph&) = delete;

  // The graph's settings (labels, title, white background, navy solid line
  // without symbol, grid, zoom, panning, coordinate read-out, continuous
  // drawing, both axes 0 to 10), then no curves. Dropping the curves also
  // switches automatic scaling on, so the stored ranges show only while no
  // curve holds a point.
  void Reset();

  // A new current curve for a run; the X range becomes -target/4 to
  // 5*target/4 when the target exceeds every earlier one.
  void StartCurve(std::int32_t target);
  // The Y range becomes 0 to 5*rate/4 when the rate exceeds every earlier
  // one. Takes any 32-bit rate, signed or unsigned, without overflow.
  void ExtendRateRange(std::int64_t rate);
  // A point on the current curve (drawn at once on a shown window).
  void AddPoint(std::int32_t records, std::int64_t rate);
  // Colour, line and symbol of the current curve from the access path
  // (0 native, 1 ADO, 2 OLE DB; others change nothing), then a redraw.
  void ApplyCurveStyle(std::int32_t accessPath);

  const HcGraphRanges& Ranges() const { return ranges_; }

  static std::optional<HcCurveStyle> CurveStyleOf(std::int32_t accessPath);
  static const std::array<HcLegendEntry, 3>& LegendEntries();
  static QColor ToQColor(TColor color);

  // The legend strip: "Legend", then a filled square in each path's colour
  // followed by its name, top-aligned in area.
  static void DrawLegend(QPainter& painter, const QRect& area);

  static constexpr const char* Title = "Performance Graph";
  static constexpr const char* XLabel = "Records";
  static constexpr const char* YLabel = "Records/s";
  static constexpr const char* LegendTitle = "Legend";

  // The whole picture (the sheet's client area and the runner's file): the
  // graph on the left, the legend strip on the right.
  static constexpr int PictureWidth = 682;
  static constexpr int PictureHeight = 487;
  static constexpr int GraphWidth = 529;

private:
  class Target;
  class WindowTarget;
  class PlotTarget;

  std::unique_ptr<Target> target_;
  HcGraphRanges& ranges_;
};
