#include "cli/GraphOutput.h"

#include "cli/BenchOptions.h"
#include "cli/BenchOutputs.h"
#include "plot/Plot.h"
#include "plot/PlotLegend.h"
#include "plot/qt/PerformanceGraph.h"
#include "plot/qt/QtPlotCanvas.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace {

// A Qt application for as long as the drawing takes, on the offscreen
// platform so that no display is needed; an existing one is used as it is.
class HcOffscreenApplication {
public:
  HcOffscreenApplication()
  {
    if (QCoreApplication::instance() == nullptr)
      application_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }

private:
  char name_[16] = "tarvoque-bench";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* argv_[4] = {name_, option_, platform_, nullptr};
  int argc_ = 3;
  std::unique_ptr<QGuiApplication> application_;
};

constexpr int PictureDpi = 96;
// The legend's column on the right of the panels.
constexpr int LegendWidth = 270;

std::int32_t PathNumber(const std::string& name)
{
  for (std::int32_t path = 0; path < 3; ++path)
    if (name == PathName(path))
      return path;
  return -1;
}

// Runs of one path are told apart by their lines, in the order they ran.
TLineStyle RunLineStyle(int runOfPath)
{
  constexpr TLineStyle styles[] = {lsSolid, lsDash, lsDot, lsDashDot, lsDashDotDot};
  return styles[runOfPath % 5];
}

// Too short for a curve: fewer than two samples, or under two intervals.
bool IsShortRun(const HcBenchRun& run, std::uint32_t intervalMs)
{
  return run.samples.size() < 2 || run.processingMs < 2 * intervalMs;
}

// A short run's one point: all its records at its average rate, which
// covers the whole run where its last sample covers only a part.
HcBenchSample ShortRunPoint(const HcBenchRun& run)
{
  const HcBenchSample last = run.samples.empty() ? HcBenchSample{} : run.samples.back();
  return {run.processingMs, run.records, run.averageRate != 0 ? run.averageRate : last.rate};
}

struct HcPanel {
  std::string title;
  std::vector<const HcBenchRun*> runs;
};

struct HcStyledRun {
  const HcBenchRun* run;
  TLineStyle lineStyle;
};

std::string Thousands(std::int64_t value)
{
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), " ");
  return value < 0 ? "-" + digits : digits;
}

// The conditions the runs were measured under, each different set once.
std::string Caption(const std::vector<HcBenchRun>& runs, std::uint32_t intervalMs)
{
  std::vector<std::string> conditions;
  for (const HcBenchRun& run : runs) {
    std::string text = (run.protocol.empty() ? std::string("protocol unknown") : run.protocol) +
                       (run.forcedWrites ? ", forced writes on" : ", forced writes off");
    if (!run.serverVersion.empty())
      text += ", Firebird " + run.serverVersion;
    if (std::find(conditions.begin(), conditions.end(), text) == conditions.end())
      conditions.push_back(text);
  }
  std::string caption = "Measured ";
  for (std::size_t i = 0; i < conditions.size(); ++i) caption += (i == 0 ? "" : "; ") + conditions[i];
  if (conditions.empty())
    caption = "No runs";
  return caption + "; a sample every " + std::to_string(intervalMs) + " ms";
}

// Replays the panel's runs as the desktop's statistics update feeds the open
// graph (a curve when a run starts, then for every sample, or a short run's
// one point, the rate range, the point and the path's style), then gives
// each run its line and the panel its ranges: records from 0 to the largest
// run of the picture, rates from 0 to a quarter above the panel's largest.
void FillPanel(TPlot& plot, const HcPanel& panel, std::int32_t largestRecords, std::uint32_t intervalMs,
               std::vector<HcStyledRun>& styled)
{
  HcGraphRanges ranges;
  HcPerformanceGraph graph(plot, ranges);
  graph.Reset();
  plot.SetTitle(panel.title);
  std::map<std::int32_t, int> runsOfPath;
  for (const HcBenchRun* run : panel.runs) {
    const std::int32_t path = PathNumber(run->path);
    graph.StartCurve(run->records);
    graph.ApplyCurveStyle(path);
    const std::vector<HcBenchSample> points =
        IsShortRun(*run, intervalMs) ? std::vector<HcBenchSample>{ShortRunPoint(*run)} : run->samples;
    for (const HcBenchSample& sample : points) {
      graph.ExtendRateRange(sample.rate);
      graph.AddPoint(sample.records, sample.rate);
      graph.ApplyCurveStyle(path);
    }
    const TLineStyle lineStyle = RunLineStyle(runsOfPath[path]++);
    plot.SetStyle(lineStyle);
    styled.push_back({run, lineStyle});
  }
  plot.SetAutoScale(false);
  plot.SetXFrom(0);
  plot.SetXTo(std::max<std::int32_t>(largestRecords, 10));
  plot.SetYFrom(0);
  plot.SetYTo(ranges.LargestRate > 0 ? static_cast<long double>(ranges.LargestRate) * 5 / 4 : 10);
}

struct HcPointLabel {
  int x;
  int y;
  std::string text;
};

// The rate of each run too short for a curve, written above and left of its
// point (clear of its line); labels that would touch move apart.
void LabelShortRuns(TPlotCanvas& canvas, const TPlot& plot, const std::vector<const HcBenchRun*>& runs,
                    std::uint32_t intervalMs)
{
  canvas.SetFont(TFont{"Arial", 9, 0, clBlack});
  const TKooAxis& x = plot.System().X();
  const TKooAxis& y = plot.System().Y();
  const int height = canvas.TextHeight("0");
  const int gap = canvas.TextWidth("0");
  std::vector<HcPointLabel> labels;
  for (const HcBenchRun* run : runs) {
    if (!IsShortRun(*run, intervalMs))
      continue;
    const HcBenchSample sample = ShortRunPoint(*run);
    const std::string text = run->path + " " + Thousands(sample.rate) + " records/s";
    const int width = canvas.TextWidth(text);
    const int px = plot.XToScreen(sample.records);
    const int py = plot.YToScreen(sample.rate);
    const int left = std::clamp(px - width - 2 * gap, x.GetPixelStart() + gap, x.GetPixelEnd() - width - gap);
    labels.push_back({left, py - height - gap / 2, text});
  }
  std::sort(labels.begin(), labels.end(),
            [](const HcPointLabel& a, const HcPointLabel& b) { return a.y < b.y; });
  const int lowest = y.GetPixelStart() - height - 1;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    labels[i].y = std::clamp(labels[i].y, y.GetPixelEnd() + 1, lowest);
    if (i > 0)
      labels[i].y = std::max(labels[i].y, labels[i - 1].y + height + 1);
  }
  // Pushed past the bottom: the stack moves up instead.
  for (std::size_t i = labels.size(); i-- > 0;) {
    const int limit = i + 1 < labels.size() ? labels[i + 1].y - height - 1 : lowest;
    labels[i].y = std::min(labels[i].y, limit);
  }
  for (const HcPointLabel& label : labels) canvas.TextOut(label.x, label.y, label.text);
}

// The write runs of more than one client count: one curve a path (and
// statement mode) of the aggregate rate against the clients, the median
// of the repetitions at each count. False when there is no such scaling.
bool FillScalingPanel(TPlot& plot, const std::vector<HcBenchRun>& runs)
{
  std::map<std::pair<std::string, std::string>, std::map<std::int32_t, std::vector<std::uint32_t>>> rates;
  std::set<std::int32_t> counts;
  for (const HcBenchRun& run : runs) {
    if (run.operation != "write")
      continue;
    rates[{run.path, run.statement}][run.clients].push_back(run.averageRate);
    counts.insert(run.clients);
  }
  if (counts.size() < 2)
    return false;
  plot.SetTitle("Aggregate write rate against clients");
  plot.SetXLabel("Clients");
  plot.SetYLabel(HcPerformanceGraph::YLabel);
  plot.SetGrid(true);
  plot.SetContinuous(true);
  plot.DeleteAllCurves();
  std::uint32_t largest = 0;
  for (auto& [key, byClients] : rates) {
    plot.NewCurve();
    const std::optional<HcCurveStyle> style = HcPerformanceGraph::CurveStyleOf(PathNumber(key.first));
    const TLineStyle lineStyle = key.second == "prepared" ? lsDash : lsSolid;
    // Set after every point: a point gives the curve its index's colour.
    const auto applyStyle = [&] {
      plot.SetColor(style ? style->color : clBlack);
      plot.SetPlotSymbol(style ? style->plotSymbol : psNoSym);
      plot.SetStyle(lineStyle);
    };
    for (auto& [clients, values] : byClients) {
      std::sort(values.begin(), values.end());
      const std::uint32_t median = values[values.size() / 2];
      largest = std::max(largest, median);
      plot.AddData(nullptr, clients, median);
      applyStyle();
    }
  }
  plot.SetAutoScale(false);
  plot.SetXFrom(0);
  plot.SetXTo(*counts.rbegin() + 1);
  plot.SetYFrom(0);
  plot.SetYTo(largest > 0 ? static_cast<long double>(largest) * 5 / 4 : 10);
  return true;
}

std::string LegendOperation(const HcBenchRun& run)
{
  return run.path + " " + run.operation +
         (run.clients != 1 ? ", " + std::to_string(run.clients) + " clients" : "") +
         (run.stopped ? " (stopped)" : "");
}

}  // namespace

void ClaimQtMainThread()
{
  // Qt takes the first thread that asks for its thread data as the main one.
  (void)QThread::currentThread();
}

std::optional<HcGraphFormat> GraphFormatOf(const std::string& fileName)
{
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == fileName.size() ||
      dot == 0 || fileName[dot - 1] == '/')
    return std::nullopt;
  std::string extension = fileName.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg")
    return HcGraphFormat::Svg;
  if (extension == "png")
    return HcGraphFormat::Png;
  if (extension == "pdf")
    return HcGraphFormat::Pdf;
  return std::nullopt;
}

void DrawBenchGraph(TPlotCanvas& canvas, const std::vector<HcBenchRun>& runs, std::uint32_t intervalMs,
                    int width, int height)
{
  canvas.SetBrush(TBrush{clWhite, TBrushStyle::Solid});
  canvas.FillRect(0, 0, width, height);

  // Writes and reads run at rates apart by a factor of ten or more: each
  // gets a panel scaled to its own.
  HcPanel writes{"Write runs", {}};
  HcPanel reads{"Read runs", {}};
  std::int32_t largestRecords = 0;
  for (const HcBenchRun& run : runs) {
    (run.operation == "write" ? writes : reads).runs.push_back(&run);
    largestRecords = std::max(largestRecords, run.records);
  }
  std::vector<const HcPanel*> panels;
  for (const HcPanel* panel : {&writes, &reads})
    if (!panel->runs.empty())
      panels.push_back(panel);
  HcPanel empty{HcPerformanceGraph::Title, {}};
  if (panels.empty())
    panels.push_back(&empty);
  TPlot scaling;
  const bool scaled = FillScalingPanel(scaling, runs);

  canvas.SetFont(TFont{"Arial", 9, 0, clBlack});
  const int captionHeight = canvas.TextHeight("X") * 2;
  const int plotsRight = width - LegendWidth;
  const int plotsBottom = height - captionHeight;
  const int panelHeight = plotsBottom / static_cast<int>(panels.size() + (scaled ? 1 : 0));

  std::vector<HcStyledRun> styled;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    TPlot plot;
    FillPanel(plot, *panels[i], largestRecords, intervalMs, styled);
    const int top = static_cast<int>(i) * panelHeight;
    plot.Render(canvas, 0, top, plotsRight, top + panelHeight, TPlotLayout::Page, true);
    LabelShortRuns(canvas, plot, panels[i]->runs, intervalMs);
  }
  if (scaled) {
    const int top = static_cast<int>(panels.size()) * panelHeight;
    scaling.Render(canvas, 0, top, plotsRight, top + panelHeight, TPlotLayout::Page, true);
  }

  std::vector<TLegendEntry> entries;
  for (const HcStyledRun& entry : styled) {
    const HcBenchRun& run = *entry.run;
    const std::optional<HcCurveStyle> style = HcPerformanceGraph::CurveStyleOf(PathNumber(run.path));
    std::string amount = Thousands(run.records) + " records";
    if (run.operation == "write")
      amount += ", commit " + Thousands(run.commitInterval);
    entries.push_back(TLegendEntry{style ? style->color : clBlack,
                                   entry.lineStyle,
                                   style ? style->plotSymbol : psNoSym,
                                   {LegendOperation(run), amount}});
  }
  DrawPlotLegend(canvas, plotsRight, 0, width, HcPerformanceGraph::LegendTitle, entries);

  canvas.SetFont(TFont{"Arial", 9, 0, clBlack});
  canvas.TextOut(canvas.TextWidth("0"), plotsBottom + captionHeight / 4, Caption(runs, intervalMs));
}

bool WriteGraph(const std::string& fileName, const std::vector<HcBenchRun>& runs, std::string& error,
                std::uint32_t intervalMs)
{
  const std::optional<HcGraphFormat> format = GraphFormatOf(fileName);
  if (!format) {
    error = "the graph file " + fileName + " must end in .svg, .png or .pdf";
    return false;
  }
  HcOffscreenApplication application;
  const int width = GraphPictureWidth;
  const int height = GraphPictureHeight;
  const auto draw = [&](QPainter& painter) {
    TQtPlotCanvas canvas(painter);
    DrawBenchGraph(canvas, runs, intervalMs, width, height);
  };

  // Drawn into memory and written in one checked piece: the painters report
  // no failed write, and a file device forgets one on close.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (*format == HcGraphFormat::Png) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(PictureDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(PictureDpi / 0.0254 + 0.5));
    {
      QPainter painter(&image);
      draw(painter);
    }
    if (!image.save(&buffer, "PNG")) {
      error = "cannot write the graph file " + fileName + ": the PNG could not be encoded";
      return false;
    }
  } else if (*format == HcGraphFormat::Pdf) {
    QPdfWriter writer(&buffer);
    writer.setTitle(QString::fromLatin1(HcPerformanceGraph::Title));
    writer.setResolution(PictureDpi);
    writer.setPageSize(
        QPageSize(QSizeF(width * 72.0 / PictureDpi, height * 72.0 / PictureDpi), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
      error = "cannot write the graph file " + fileName + ": the PDF could not be made";
      return false;
    }
    draw(painter);
    if (!painter.end()) {
      error = "cannot write the graph file " + fileName + ": the PDF could not be made";
      return false;
    }
  } else {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(PictureDpi);
    generator.setTitle(QString::fromLatin1(HcPerformanceGraph::Title));
    QPainter painter(&generator);
    draw(painter);
  }
  buffer.close();
  return WriteOutputFile(fileName, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         error);
}
