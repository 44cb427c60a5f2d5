#include "cli/GraphOutput.h"

#include "cli/BenchOptions.h"
#include "cli/BenchOutputs.h"
#include "plot/Plot.h"
#include "plot/qt/PerformanceGraph.h"
#include "plot/qt/QtPlotCanvas.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QThread>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr int GraphWidth = HcPerformanceGraph::GraphWidth;
constexpr int GraphFileWidth = HcPerformanceGraph::PictureWidth;
constexpr int GraphFileHeight = HcPerformanceGraph::PictureHeight;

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

std::int32_t PathNumber(const std::string& name)
{
  for (std::int32_t path = 0; path < 3; ++path)
    if (name == PathName(path))
      return path;
  return -1;
}

// Feeds the runs into the plot as the desktop's statistics update feeds the
// open graph: a curve when a run starts, then for every sample the rate
// range, the point and the path's style, in this order (the point recolours
// the curve by its index, the style then puts the path's colour back).
void Replay(TPlot& plot, const std::vector<HcBenchRun>& runs)
{
  HcGraphRanges ranges;
  HcPerformanceGraph graph(plot, ranges);
  graph.Reset();
  for (const HcBenchRun& run : runs) {
    const std::int32_t path = PathNumber(run.path);
    graph.StartCurve(run.records);
    graph.ApplyCurveStyle(path);
    for (const HcBenchSample& sample : run.samples) {
      graph.ExtendRateRange(sample.rate);
      graph.AddPoint(sample.records, sample.rate);
      graph.ApplyCurveStyle(path);
    }
  }
}

// The graph on the left, the legend strip on the right. The frame, scale
// and labels are drawn first, then each curve on a canvas of its own, its
// whole line before its symbols: so a curve's line is one figure (one path
// in SVG) even where curves share a style or symbols are filled figures.
void Render(TPlot& plot, QPainter& painter, int width, int height)
{
  painter.fillRect(0, 0, width, height, Qt::white);
  if (plot.GetAutoScale() && !plot.IsZoomed())
    plot.CalcScale();

  TPlot page;
  page.SetTitle(plot.GetTitle());
  page.SetXLabel(plot.GetXLabel());
  page.SetYLabel(plot.GetYLabel());
  page.SetGrid(plot.GetGrid());
  page.SetXFrom(plot.GetXFrom());
  page.SetXTo(plot.GetXTo());
  page.SetYFrom(plot.GetYFrom());
  page.SetYTo(plot.GetYTo());
  page.SetAutoScale(false);
  {
    TQtPlotCanvas canvas(painter);
    page.SetTextRoom(canvas);
    page.SetExtensions(0, 0, GraphWidth, height, TPlotLayout::Page);
    page.Show(canvas, true);
  }

  page.SetGrid(false);
  const TDataCurveList& curves = plot.CurrentData();
  for (int i = 0; i < curves.Count(); ++i) {
    const TDataPointList& curve = curves.Curve(i);
    if (curve.IsEmpty())
      continue;
    TQtPlotCanvas canvas(painter);
    const auto pass = [&](TLineStyle lineStyle, TPlotSymbol symbol) {
      page.DeleteAllCurves();
      page.SetAutoScale(false);
      page.SetColor(curve.GetColor());
      page.SetStyle(lineStyle);
      page.SetPlotSymbol(symbol);
      for (const TDataPoint& point : curve.Points())
        page.AddData(nullptr, point.GetX(), point.GetY());
      page.Show(canvas, true);
    };
    pass(curve.GetLineStyle(), psNoSym);
    if (curve.GetPlotSymbol() != psNoSym)
      pass(lsNoLine, curve.GetPlotSymbol());
  }

  HcPerformanceGraph::DrawLegend(painter, QRect(GraphWidth, 0, width - GraphWidth, height));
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
  return std::nullopt;
}

bool WriteGraph(const std::string& fileName, const std::vector<HcBenchRun>& runs, std::string& error)
{
  const std::optional<HcGraphFormat> format = GraphFormatOf(fileName);
  if (!format) {
    error = "the graph file " + fileName + " must end in .svg or .png";
    return false;
  }
  HcOffscreenApplication application;
  TPlot plot;
  Replay(plot, runs);

  // Drawn into memory and written in one checked piece: the painters report
  // no failed write, and a file device forgets one on close.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (*format == HcGraphFormat::Png) {
    QImage image(GraphFileWidth, GraphFileHeight, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      Render(plot, painter, GraphFileWidth, GraphFileHeight);
    }
    if (!image.save(&buffer, "PNG")) {
      error = "cannot write the graph file " + fileName + ": the PNG could not be encoded";
      return false;
    }
  } else {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(GraphFileWidth, GraphFileHeight));
    generator.setViewBox(QRect(0, 0, GraphFileWidth, GraphFileHeight));
    generator.setTitle(QString::fromLatin1(HcPerformanceGraph::Title));
    QPainter painter(&generator);
    Render(plot, painter, GraphFileWidth, GraphFileHeight);
  }
  buffer.close();
  return WriteOutputFile(fileName, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}
