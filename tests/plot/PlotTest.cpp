#include "plot/Plot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Point {
  long double x;
  long double y;
};

// A plot laid out on pixels 0..100 for both axes (Y from 100 up to 0).
void LayOut(TPlot& plot)
{
  plot.System().SetXExtension(0, 100, 0);
  plot.System().SetYExtension(100, 0, 100);
  plot.Setup();
}

}  // namespace

TEST(PlotScale, AutomaticScalingTable)
{
  struct Case {
    const char* name;
    std::vector<std::vector<Point>> curves;
    bool logX;
    long double xFrom, xTo, yFrom, yTo;
  };
  const Case cases[] = {
      {"single point", {{{3, 4}}}, false, 3, 4, 4, 5},
      {"log 0.02..500", {{{0.02L, 1}, {500, 2}}}, true, -2, 3, 1, 2},
      {"log 1..100", {{{1, 1}, {100, 2}}}, true, 0, 3, 1, 2},
      {"log capped at five decades", {{{1e-9L, 1}, {100, 2}}}, true, -2, 3, 1, 2},
      {"log all at or below 0", {{{-5, 1}, {0, 2}}}, true, 0, 1, 1, 2},
      {"log from below 0", {{{-5, 1}, {100, 2}}}, true, 0, 3, 1, 2},
      {"curves widen", {{{1, 1}, {2, 2}}, {{-1, 5}}}, false, -1, 2, 1, 5},
      {"empty curve 0 keeps 0 in range", {{}, {{5, 5}, {6, 7}}}, false, 0, 6, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPlot plot;
    if (c.logX) {
      plot.SetLogXAxis();
    }
    for (std::size_t i = 0; i < c.curves.size(); ++i) {
      if (i > 0) {
        plot.NewCurve();
      }
      for (const Point& p : c.curves[i]) {
        plot.AddData(nullptr, p.x, p.y);
      }
    }
    plot.CalcScale();
    EXPECT_EQ(plot.GetXFrom(), c.xFrom);
    EXPECT_EQ(plot.GetXTo(), c.xTo);
    EXPECT_EQ(plot.GetYFrom(), c.yFrom);
    EXPECT_EQ(plot.GetYTo(), c.yTo);
  }
}

TEST(PlotScale, NoPointsAndHeldCurvesLeaveTheRanges)
{
  TPlot plot;
  plot.AddData(nullptr, 50, 50);
  plot.Hold();
  plot.CalcScale();
  EXPECT_EQ(plot.GetXFrom(), 0);
  EXPECT_EQ(plot.GetXTo(), 10);
}

TEST(PlotZoom, RectangleEitherWayRoundGivesTheSameRanges)
{
  TPlot a;
  TPlot b;
  LayOut(a);
  LayOut(b);
  ASSERT_TRUE(a.Zoom(20, 80, 60, 40));
  ASSERT_TRUE(b.Zoom(60, 40, 20, 80));
  for (TPlot* p : {&a, &b}) {
    EXPECT_EQ(p->GetXFrom(), 2);
    EXPECT_EQ(p->GetXTo(), 6);
    EXPECT_EQ(p->GetYFrom(), 2);
    EXPECT_EQ(p->GetYTo(), 6);
    EXPECT_TRUE(p->IsZoomed());
  }
  // A click without a drag is no rectangle.
  EXPECT_FALSE(a.Zoom(30, 30, 30, 50));
  EXPECT_FALSE(a.Zoom(30, 30, 50, 30));
  EXPECT_EQ(a.GetXTo(), 6);
}

TEST(PlotZoom, ZoomBackRestoresEachStep)
{
  TPlot plot;
  LayOut(plot);
  plot.IncXScaleLineFactor();
  std::vector<std::vector<long double>> seen;
  for (int i = 0; i < 3; ++i) {
    seen.push_back({plot.GetXFrom(), plot.GetXTo(), plot.GetYFrom(), plot.GetYTo()});
    ASSERT_TRUE(plot.Zoom(10, 90, 50, 10));
    plot.Setup();
  }
  EXPECT_EQ(plot.System().X().GetScaleLineFactor(), 1);
  EXPECT_TRUE(plot.System().X().FactMan().IsReset());
  for (int i = 2; i >= 0; --i) {
    ASSERT_TRUE(plot.ZoomBack());
    plot.Setup();
    EXPECT_EQ((std::vector<long double>{plot.GetXFrom(), plot.GetXTo(), plot.GetYFrom(), plot.GetYTo()}),
              seen[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(plot.ZoomBack());
  EXPECT_EQ(plot.GetXTo(), 10);
  EXPECT_TRUE(plot.IsZoomed());  // stays until a bound is set
  plot.SetXTo(10);
  EXPECT_FALSE(plot.IsZoomed());
}

TEST(PlotZoom, SettingABoundForgetsTheStack)
{
  TPlot plot;
  LayOut(plot);
  plot.Zoom(10, 90, 50, 10);
  plot.SetYFrom(0);
  EXPECT_FALSE(plot.CanZoomBack());
  EXPECT_FALSE(plot.ZoomBack());
}

TEST(PlotPan, ContentFollowsTheMouse)
{
  TPlot plot;
  LayOut(plot);
  plot.Pan(50, 50, 60, 40);  // right and up by 10 pixels = 1 unit
  EXPECT_EQ(plot.GetXFrom(), -1);
  EXPECT_EQ(plot.GetXTo(), 9);
  EXPECT_EQ(plot.GetYFrom(), -1);
  EXPECT_EQ(plot.GetYTo(), 9);
  EXPECT_TRUE(plot.IsZoomed());
  EXPECT_FALSE(plot.CanZoomBack());

  TPlot log;
  log.SetLogXAxis();
  log.SetXFrom(0);
  log.SetXTo(2);
  LayOut(log);
  log.Pan(50, 50, 0, 50);  // half the axis = one decade
  EXPECT_EQ(log.GetXFrom(), 1);
  EXPECT_EQ(log.GetXTo(), 3);
}

TEST(PlotScale, ScreenTransforms)
{
  TPlot plot;
  plot.SetXFrom(0);
  plot.SetXTo(10);
  plot.System().SetXExtension(50, 150, 0);
  plot.System().SetYExtension(200, 100, 200);
  plot.Setup();
  EXPECT_EQ(plot.XToScreen(5), 100);
  EXPECT_EQ(plot.YToScreen(5), 150);
  EXPECT_EQ(plot.ScreenToX(100), 5);
  EXPECT_EQ(plot.ScreenToY(150), 5);
  EXPECT_EQ(plot.ScreenToXRange(50, 150), (std::pair<long double, long double>(0, 10)));
  EXPECT_EQ(plot.XToScreen(1e30L), INT_MAX);
}
