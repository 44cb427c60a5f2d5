#include "plot/DataModel.h"

#include <gtest/gtest.h>

#include <limits>

#include "plot/Plot.h"

TEST(DataModel, NewPlotHasOneEmptyRedCurve)
{
  TPlot plot;
  EXPECT_EQ(plot.GetNumDataSets(), 1);
  EXPECT_EQ(plot.GetCurrentCurve(), 0);
  EXPECT_EQ(plot.GetColor(), clRed);
  EXPECT_EQ(plot.GetStyle(), lsSolid);
  EXPECT_EQ(plot.GetPlotSymbol(), psNoSym);
  EXPECT_FALSE(plot.GetContinuous());
  EXPECT_TRUE(plot.CurrentData().Curve(0).IsEmpty());
}

TEST(DataModel, ColourSequenceByIndex)
{
  TDataCurveList list;
  for (int i = 0; i < 11; ++i) {
    list.NewCurve();
  }
  const TColor expected[] = {clRed,    clLime,  clBlue, clYellow, clAqua,   clFuchsia,
                             clMaroon, clGreen, clNavy, clOlive,  clPurple, clPurple};
  ASSERT_EQ(list.Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(list.Curve(i).GetColor(), expected[i]) << i;
  }
  EXPECT_EQ(list.GetAktCurve(), 11);
}

TEST(DataModel, ExtremesFollowTheAddedPoints)
{
  TDataPointList curve;
  curve.AddValue(TDataPoint(2, 5));
  EXPECT_EQ(curve.GetMinX(), 2);
  EXPECT_EQ(curve.GetMaxY(), 5);
  curve.AddValue(TDataPoint(1, 7));
  curve.AddValue(TDataPoint(3, 6));
  EXPECT_EQ(curve.GetMinX(), 1);
  EXPECT_EQ(curve.GetMaxX(), 3);
  EXPECT_EQ(curve.GetMinY(), 5);
  EXPECT_EQ(curve.GetMaxY(), 7);
  // Insertion order is kept.
  EXPECT_EQ(curve[1].GetX(), 1);
}

TEST(DataModel, ClearedDataTakesNoPointsUntilNewCurve)
{
  TPlot plot;
  plot.NewCurve();
  plot.ClearData();
  plot.AddData(nullptr, 1, 2);
  EXPECT_EQ(plot.GetNumDataSets(), 0);
  plot.NewCurve();
  EXPECT_EQ(plot.GetNumDataSets(), 1);
  EXPECT_EQ(plot.GetColor(), clRed);
  EXPECT_TRUE(plot.CurrentData().Curve(0).IsEmpty());
}

TEST(DataModel, NonFinitePointsAreIgnored)
{
  TPlot plot;
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  plot.AddData(nullptr, nan, 1);
  plot.AddData(nullptr, 1, inf);
  plot.AddData(nullptr, 1, 2);
  ASSERT_EQ(plot.CurrentData().Curve(0).Count(), 1u);
  EXPECT_EQ(plot.CurrentData().Curve(0).GetMinX(), 1);
}

TEST(DataModel, ContinuousAddRestoresTheSequenceColour)
{
  TPlot plot;
  plot.NewCurve();
  plot.SetColor(clNavy);
  plot.AddData(nullptr, 1, 1);
  EXPECT_EQ(plot.GetColor(), clNavy);
  plot.SetContinuous(true);
  plot.AddData(nullptr, 2, 2);
  EXPECT_EQ(plot.GetColor(), clLime);
}

TEST(DataModel, DeleteCurveMovesTheCurrentIndex)
{
  struct Case {
    int count;
    int current;
    int deleted;
    int countAfter;
    int currentAfter;
  };
  const Case cases[] = {
      {2, 0, 0, 1, 0},  {3, 2, 0, 2, 1}, {3, 0, 2, 2, 0}, {3, 1, 1, 2, 0},
      {3, 1, -1, 3, 1}, {3, 1, 3, 3, 1}, {1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " curves, current " << c.current << ", delete "
                                    << c.deleted);
    TDataCurveList list;
    for (int i = 1; i < c.count; ++i) {
      list.NewCurve();
    }
    list.SetAktCurve(c.current);
    list.DeleteCurve(c.deleted);
    EXPECT_EQ(list.Count(), c.countAfter);
    EXPECT_EQ(list.GetAktCurve(), c.currentAfter);
  }
  // The curve replacing the last one keeps the construction defaults.
  TDataCurveList list;
  list.DeleteCurve(0);
  EXPECT_EQ(list.Curve(0).GetColor(), 0u);
  EXPECT_EQ(list.Curve(0).GetLineStyle(), lsSolid);
}

TEST(DataModel, DeleteCurrentCurveKeepsTheFollowingCurve)
{
  TDataCurveList list;
  list.NewCurve();
  list.NewCurve();
  list.Curve(2).AddValue(TDataPoint(9, 9));
  list.SetAktCurve(1);
  list.DeleteCurrentCurve();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetAktCurve(), 1);
  EXPECT_EQ(list.Current()->Count(), 1u);  // the former curve 2
  list.DeleteCurrentCurve();
  EXPECT_EQ(list.GetAktCurve(), 0);
  list.DeleteCurrentCurve();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Curve(0).GetColor(), 0u);
}

TEST(DataModel, SetCurrentCurveIgnoresOutOfRange)
{
  TPlot plot;
  plot.NewCurve();
  plot.SetCurrentCurve(0);
  plot.SetCurrentCurve(-1);
  EXPECT_EQ(plot.GetCurrentCurve(), 0);
  plot.SetCurrentCurve(plot.GetNumDataSets());
  EXPECT_EQ(plot.GetCurrentCurve(), 0);
  plot.SetCurrentCurve(1);
  EXPECT_EQ(plot.GetCurrentCurve(), 1);
}

TEST(DataModel, HoldAndDeleteAll)
{
  TPlot plot;
  plot.AddData(nullptr, 1, 1);
  plot.NewCurve();
  plot.Hold();
  EXPECT_EQ(plot.GetNumHeldSets(), 1);
  EXPECT_EQ(plot.HeldData(0).Count(), 2);
  EXPECT_EQ(plot.GetNumDataSets(), 1);
  EXPECT_EQ(plot.GetColor(), clRed);
  plot.DeleteHeldCurves();
  EXPECT_EQ(plot.GetNumHeldSets(), 0);

  plot.SetAutoScale(false);
  plot.SetZoom(true);
  plot.NewCurve();
  plot.DeleteAllCurves();
  EXPECT_EQ(plot.GetNumDataSets(), 1);
  EXPECT_EQ(plot.GetColor(), clRed);
  EXPECT_TRUE(plot.GetAutoScale());
  EXPECT_FALSE(plot.IsZoomed());
}
