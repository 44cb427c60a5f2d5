#include "plot/qt/PerformanceGraph.h"

#include "TestApplication.h"
#include "plot/Plot.h"
#include "plot/qt/GraphWin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

// The system's font configuration library keeps a cache for the life of the
// process that the leak checker of sanitizer builds would report as ours.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n";
}

namespace {

class PerformanceGraphTest : public testing::Test {
protected:
  static void SetUpTestSuite() { TestApplication(); }

  void SetUp() override
  {
    win_ = std::make_unique<TGraphWin>();
    win_->resize(529, 487);
    graph_ = std::make_unique<HcPerformanceGraph>(*win_, ranges_);
    graph_->Reset();
  }

  const TDataPointList& CurrentCurve() const
  {
    const TDataCurveList& curves = win_->GetPlot().CurrentData();
    return curves.Curve(curves.GetAktCurve());
  }

  static std::set<QRgb> Colours(const QImage& image)
  {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
  }

  HcGraphRanges ranges_;
  std::unique_ptr<TGraphWin> win_;
  std::unique_ptr<HcPerformanceGraph> graph_;
};

TEST_F(PerformanceGraphTest, ResetGivesTheGraphsSettingsAndNoPoints)
{
  EXPECT_EQ(win_->GetTitle(), "Performance Graph");
  EXPECT_EQ(win_->GetXLabel(), "Records");
  EXPECT_EQ(win_->GetYLabel(), "Records/s");
  EXPECT_TRUE(win_->GetAutoScale());  // dropping the curves switches it on
  EXPECT_TRUE(win_->GetContinuous());
  EXPECT_TRUE(win_->GetZoomEnabled());
  EXPECT_TRUE(win_->GetPanningEnabled());
  EXPECT_TRUE(win_->GetShowMouseCoords());
  EXPECT_EQ(win_->GetXFrom(), 0);
  EXPECT_EQ(win_->GetXTo(), 10);
  EXPECT_EQ(win_->GetYFrom(), 0);
  EXPECT_EQ(win_->GetYTo(), 10);
  EXPECT_EQ(win_->GetBkColor(), clWhite);
}

TEST_F(PerformanceGraphTest, TheXRangeWidensOnlyForALargerTargetAndNeverOverflows)
{
  struct Step {
    std::int32_t target;
    long double from;
    long double to;
  };
  // Each row continues the graph of the row before, as runs follow each other.
  const std::vector<std::vector<Step>> runs = {
      {{1000, -250, 1250}, {800, -250, 1250}, {2000, -500, 2500}},
      {{1001, -250, 1251}},
      {{2000000000, -500000000, 2500000000.0L}},
      {{2100000000, -525000000, 2625000000.0L}, {2099999999, -525000000, 2625000000.0L}},
      {{0, 0, 10}, {-5, 0, 10}, {3, 0, 3}},
  };
  for (const std::vector<Step>& sequence : runs) {
    HcGraphRanges ranges;
    HcPerformanceGraph graph(*win_, ranges);
    graph.Reset();
    for (const Step& step : sequence) {
      const int curvesBefore = win_->GetNumDataSets();
      graph.StartCurve(step.target);
      EXPECT_EQ(win_->GetNumDataSets(), curvesBefore + 1) << step.target;
      EXPECT_EQ(win_->GetXFrom(), step.from) << step.target;
      EXPECT_EQ(win_->GetXTo(), step.to) << step.target;
    }
  }
}

TEST_F(PerformanceGraphTest, TheYRangeWidensOnlyForALargerRateOfAnySize)
{
  struct Step {
    std::int64_t rate;
    long double to;
  };
  const std::vector<std::vector<Step>> runs = {
      {{4000, 5000}, {3999, 5000}, {-1, 5000}, {4001, 5001}},
      {{std::numeric_limits<std::int32_t>::max(), 2684354558.0L}},
      // A rate measured in 32-bit unsigned arithmetic above the signed range.
      {{std::numeric_limits<std::uint32_t>::max(), 5368709118.0L}},
      {{std::numeric_limits<std::int64_t>::max(),
        static_cast<long double>(std::numeric_limits<std::int64_t>::max()) +
            static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 4)}},
      {{0, 10}, {-7, 10}},
  };
  for (const std::vector<Step>& sequence : runs) {
    HcGraphRanges ranges;
    HcPerformanceGraph graph(*win_, ranges);
    graph.Reset();
    for (const Step& step : sequence) {
      graph.ExtendRateRange(step.rate);
      EXPECT_EQ(win_->GetYFrom(), 0) << step.rate;
      EXPECT_EQ(win_->GetYTo(), step.to) << step.rate;
    }
  }
}

TEST_F(PerformanceGraphTest, ARangeReachedOnceIsNotSetAgainOnAnotherGraphSharingThePair)
{
  graph_->StartCurve(1000);
  graph_->ExtendRateRange(4000);
  EXPECT_EQ(ranges_.LargestTarget, 1000);
  EXPECT_EQ(ranges_.LargestRate, 4000);

  TGraphWin other;
  HcPerformanceGraph reopened(other, ranges_);
  reopened.Reset();
  reopened.StartCurve(800);
  reopened.ExtendRateRange(3000);
  EXPECT_EQ(other.GetXTo(), 10);
  EXPECT_EQ(other.GetYTo(), 10);
  reopened.StartCurve(1200);
  EXPECT_EQ(other.GetXFrom(), -300);
  EXPECT_EQ(other.GetXTo(), 1500);
}

TEST_F(PerformanceGraphTest, TheCurveTakesTheStyleOfThePathSelectedAtEachUpdate)
{
  win_->show();
  graph_->StartCurve(1000);
  graph_->ExtendRateRange(4000);
  graph_->AddPoint(100, 4000);
  graph_->ApplyCurveStyle(0);
  EXPECT_EQ(CurrentCurve().GetColor(), clLime);
  EXPECT_EQ(CurrentCurve().GetLineStyle(), lsSolid);
  EXPECT_EQ(CurrentCurve().GetPlotSymbol(), psStar);

  graph_->ExtendRateRange(3000);
  graph_->AddPoint(600, 3000);
  graph_->ApplyCurveStyle(0);
  EXPECT_EQ(CurrentCurve().GetColor(), clLime);
  EXPECT_EQ(CurrentCurve().Count(), 2u);
  EXPECT_TRUE(Colours(win_->ScreenImage()).count(0x00FF00));

  // The operator switches the tab during the run.
  graph_->AddPoint(900, 3500);
  graph_->ApplyCurveStyle(2);
  EXPECT_EQ(CurrentCurve().GetColor(), clRed);
  EXPECT_EQ(CurrentCurve().GetPlotSymbol(), psTriangleDown);
  std::set<QRgb> colours = Colours(win_->ScreenImage());
  EXPECT_TRUE(colours.count(0xFF0000));
  EXPECT_FALSE(colours.count(0x00FF00));

  graph_->ApplyCurveStyle(1);
  EXPECT_EQ(CurrentCurve().GetColor(), clNavy);
  EXPECT_EQ(CurrentCurve().GetPlotSymbol(), psCircle);

  // A path outside 0 to 2 leaves the style as it is.
  graph_->ApplyCurveStyle(3);
  graph_->ApplyCurveStyle(-1);
  EXPECT_EQ(CurrentCurve().GetColor(), clNavy);
  EXPECT_EQ(CurrentCurve().GetPlotSymbol(), psCircle);
}

TEST_F(PerformanceGraphTest, TheBarePlotIsFedByTheSameRules)
{
  TPlot plot;
  HcGraphRanges ranges;
  HcPerformanceGraph graph(plot, ranges);
  graph.Reset();
  graph.StartCurve(2000);
  graph.ExtendRateRange(4000);
  EXPECT_EQ(plot.GetXFrom(), -500);
  EXPECT_EQ(plot.GetXTo(), 2500);
  EXPECT_EQ(plot.GetYTo(), 5000);
  graph.AddPoint(500, 4000);
  graph.ApplyCurveStyle(1);
  const TDataCurveList& curves = plot.CurrentData();
  const TDataPointList& curve = curves.Curve(curves.GetAktCurve());
  EXPECT_EQ(curve.Count(), 1u);
  EXPECT_EQ(curve.GetColor(), clNavy);
  EXPECT_EQ(curve.GetPlotSymbol(), psCircle);
}

TEST_F(PerformanceGraphTest, TheLegendShowsASquareInEachPathsColour)
{
  QImage image(153, 487, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter painter(&image);
    HcPerformanceGraph::DrawLegend(painter, image.rect());
  }
  const std::set<QRgb> colours = Colours(image);
  EXPECT_TRUE(colours.count(0x00FF00));  // native
  EXPECT_TRUE(colours.count(0x000080));  // ADO
  EXPECT_TRUE(colours.count(0xFF0000));  // OLE DB
  EXPECT_FALSE(colours.count(QColor(Qt::gray).rgb() & 0xFFFFFF));
}

}  // namespace
