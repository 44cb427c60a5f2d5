// Prints what a live graph costs: appending one point to a long curve against
// a short one in continuous mode (only the newest segment is drawn, so the
// two should cost the same), and a full repaint of ten long curves into an
// image against the 16.7 ms of one frame at 60 Hz. Figures only; no limits
// are asserted. Runs without a display (offscreen platform).
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "plot/Plot.h"
#include "plot/qt/GraphWin.h"
#include "plot/qt/QtPlotCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds per AddData on a continuous widget whose current curve
// already holds `existing` points; median of several batches.
double AddCost(int existing)
{
  TGraphWin win;
  win.resize(529, 487);
  win.SetAutoScale(false);
  win.SetXFrom(0);
  win.SetXTo(existing + 20000);
  win.SetYFrom(-2);
  win.SetYTo(2);
  for (int i = 0; i < existing; ++i) {
    win.AddData(i, std::sin(i / 50.0));
  }
  win.SetContinuous(true);
  win.Refresh();
  constexpr int batch = 1000;
  std::vector<double> perPoint;
  int x = existing;
  for (int round = 0; round < 9; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i, ++x) {
      win.AddData(x, std::sin(x / 50.0));
    }
    perPoint.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batch);
  }
  return Median(perPoint);
}

double RepaintMilliseconds()
{
  TPlot plot;
  for (int c = 0; c < 10; ++c) {
    if (c > 0) {
      plot.NewCurve();
    }
    for (int i = 0; i < 10000; ++i) {
      plot.AddData(nullptr, i, c + std::sin(i / 100.0 + c));
    }
  }
  QImage image(529, 487, QImage::Format_RGB32);
  std::vector<double> times;
  for (int round = 0; round < 15; ++round) {
    const auto start = Clock::now();
    QPainter painter(&image);
    {
      TQtPlotCanvas canvas(painter);
      canvas.SetBrush(TBrush{clWhite, TBrushStyle::Solid});
      canvas.FillRect(0, 0, image.width(), image.height());
      plot.BindTextMeasures(canvas);
      plot.SetTextRoom(canvas);
      plot.SetExtensions(0, 0, image.width(), image.height(), TPlotLayout::Screen);
      plot.Show(canvas, true);
      plot.SetTextHeight(nullptr);
      plot.SetTextWidth(nullptr);
    }
    painter.end();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);

  const double shortCurve = AddCost(10);
  const double longCurve = AddCost(100000);
  std::printf("continuous AddData, curve of 10 points:     %8.3f us/point\n", shortCurve);
  std::printf("continuous AddData, curve of 100000 points: %8.3f us/point\n", longCurve);
  std::printf("ratio long/short:                           %8.2f\n", longCurve / shortCurve);

  const double repaint = RepaintMilliseconds();
  std::printf("full repaint, 10 curves x 10000 points:     %8.3f ms (median of 15)\n", repaint);
  std::printf("one frame at 60 Hz:                         %8.3f ms (%s)\n", 1000.0 / 60,
              repaint < 1000.0 / 60 ? "within" : "over");
  return 0;
}
