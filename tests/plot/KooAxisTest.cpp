#include "plot/KooAxis.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// An X axis over pixels 0..100 with the given bounds, set up.
struct AxisFixture {
  explicit AxisFixture(long double lower, long double upper, bool log = false, TAxisType type = X_AXIS)
      : axis(type)
  {
    axis.SetLower(lower);
    axis.SetUpper(upper);
    axis.SetLog(log);
    if (type == Y_AXIS) {
      axis.SetExtension(100, 0, 100);
    } else {
      axis.SetExtension(0, 100, 0);
    }
    axis.Setup();
  }
  TKooAxis axis;
};

std::vector<int> Pixels(const TScaleDivision& d)
{
  std::vector<int> out;
  for (const TScaleLine& l : d.lines) {
    out.push_back(l.pixel);
  }
  return out;
}

std::vector<std::string> Labels(const TScaleDivision& d)
{
  std::vector<std::string> out;
  for (const TScaleLine& l : d.lines) {
    if (!l.label.empty()) {
      out.push_back(l.label);
    }
  }
  return out;
}

}  // namespace

TEST(ScaleLineFactMan, StepsThroughTheTableAndStopsAtItsEnds)
{
  TScaleLineFactMan man;
  EXPECT_TRUE(man.IsReset());
  EXPECT_EQ(man.AktVal(), 1);
  EXPECT_EQ(man.PrevVal(), 1);
  EXPECT_FALSE(man.IsReset());
  const int expected[] = {2, 5, 10, 20, 50, 50};
  for (int e : expected) {
    EXPECT_EQ(man.NextVal(), e);
  }
  EXPECT_EQ(man.PrevVal(), 20);
  man.Reset();
  EXPECT_TRUE(man.IsReset());
  EXPECT_EQ(man.AktVal(), 1);
}

TEST(KooAxis, LinearDivisionsWithLabelsAndExponent)
{
  struct Case {
    long double lower;
    long double upper;
    std::vector<int> pixels;
    std::vector<std::string> labels;
    int exponent;
    int factor;
  };
  const Case cases[] = {
      {0, 10, {0, 20, 40, 60, 80, 100}, {"0", "0.2", "0.4", "0.6", "0.8", "1"}, 1, 5},
      {-3, 7, {10, 30, 50, 70, 90}, {"-2", "0", "2", "4", "6"}, 0, 5},
      {0, 3, {0, 17, 33, 50, 67, 83, 100}, {"0", "0.5", "1", "1.5", "2", "2.5", "3"}, 0, 2},
      {-1000, 0, {0, 20, 40, 60, 80, 100}, {"-1", "-0.8", "-0.6", "-0.4", "-0.2", "0"}, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.lower) << ".." << static_cast<double>(c.upper));
    AxisFixture f(c.lower, c.upper);
    const TScaleDivision d = f.axis.Divide();
    EXPECT_EQ(d.kind, TScaleDivision::Linear);
    EXPECT_EQ(Pixels(d), c.pixels);
    EXPECT_EQ(Labels(d), c.labels);
    EXPECT_EQ(d.exponent, c.exponent);
    EXPECT_EQ(f.axis.GetScaleLineFactor(), c.factor);
  }
}

TEST(KooAxis, UserFactorIsKeptUntilReset)
{
  AxisFixture f(0, 3);
  f.axis.SetScaleLineFactor(f.axis.FactMan().NextVal());
  f.axis.SetScaleLineFactor(f.axis.FactMan().NextVal());
  EXPECT_EQ(f.axis.Divide().lines.size(), 16u);  // every 0.2, not adjusted
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 5);
  f.axis.FactMan().Reset();
  f.axis.SetScaleLineFactor(1);
  EXPECT_EQ(f.axis.Divide().lines.size(), 7u);
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 2);
}

// The density chosen for 0..10 (factor 5) is chosen again when the range
// widens, as automatic scaling does during a run; one the user set stays.
TEST(KooAxis, AnAutomaticDensityFollowsTheRange)
{
  AxisFixture f(0, 10);
  EXPECT_EQ(f.axis.Divide().lines.size(), 6u);
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 5);
  f.axis.SetLower(900);
  f.axis.SetUpper(90000);
  f.axis.Setup();
  const TScaleDivision wide = f.axis.Divide();
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 1);
  EXPECT_EQ(Labels(wide), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));

  // Labels that do not fit take the density down a step.
  f.axis.SetLower(0);
  f.axis.SetUpper(10);
  f.axis.Setup();
  const TScaleDivision sparse = f.axis.Divide([](const TScaleDivision& d) { return d.lines.size() < 5; });
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 2);
  EXPECT_EQ(sparse.lines.size(), 3u);

  f.axis.SetScaleLineFactor(f.axis.FactMan().NextVal());
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 5);
  f.axis.SetUpper(90000);
  f.axis.Setup();
  f.axis.Divide();
  EXPECT_EQ(f.axis.GetScaleLineFactor(), 5);
}

TEST(KooAxis, LogarithmicDivisions)
{
  // 1 to 100: nine lines a decade, the decade starts labelled by exponent.
  AxisFixture decades(0, 2, true);
  const TScaleDivision d = decades.axis.Divide();
  EXPECT_EQ(d.kind, TScaleDivision::Decades);
  EXPECT_EQ(Labels(d), (std::vector<std::string>{"0", "1", "2"}));
  ASSERT_EQ(d.lines.size(), 19u);
  EXPECT_EQ(d.lines[1].pixel, 15);  // log10(2) of the first 50-pixel decade
  EXPECT_EQ(d.lines.back().pixel, 100);

  // Less than a decade with no whole exponent inside: exponents divided evenly.
  AxisFixture part(0.2L, 0.8L, true);
  const TScaleDivision e = part.axis.Divide();
  EXPECT_EQ(e.kind, TScaleDivision::Equidistant);
  EXPECT_EQ(Labels(e), (std::vector<std::string>{"0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}));

  // Less than a decade but a whole exponent inside: decade lines.
  AxisFixture across(0.8L, 1.3L, true);
  EXPECT_EQ(across.axis.Divide().kind, TScaleDivision::Decades);
}

TEST(KooAxis, TransformsRoundHalvesToEvenAndGuardLogarithms)
{
  AxisFixture x(0, 10);
  x.axis.SetExtension(0, 20, 0);
  x.axis.Setup();
  EXPECT_EQ(x.axis.ValueToCoord(0.25L), 0);  // 0.5 px
  EXPECT_EQ(x.axis.ValueToCoord(0.75L), 2);  // 1.5 px
  EXPECT_EQ(x.axis.CoordToValue(10), 5);

  AxisFixture y(0, 10, false, Y_AXIS);
  EXPECT_EQ(y.axis.ValueToCoord(10), 0);
  EXPECT_EQ(y.axis.ValueToCoord(2.5L), 75);
  EXPECT_EQ(y.axis.CoordToValue(25), 7.5L);

  AxisFixture log(0, 2, true);
  EXPECT_EQ(log.axis.ValueToCoord(10), 50);
  EXPECT_EQ(log.axis.ValueToCoord(0), 0);
  EXPECT_EQ(log.axis.ValueToCoord(-5), 0);
  EXPECT_EQ(log.axis.CoordToValue(50), 10);
  EXPECT_EQ(log.axis.CoordToDec(50), 1);
}

TEST(KooAxis, ValidityTexts)
{
  EXPECT_TRUE(AxisFixture(0, 10).axis.IsValid());
  EXPECT_EQ(AxisFixture(0, 10).axis.GetInvalidStr(), "");
  EXPECT_FALSE(AxisFixture(3, 3).axis.IsValid());
  EXPECT_EQ(AxisFixture(3, 3).axis.GetInvalidStr(), "|Darstellungsbereich");
  // A logarithmic axis within one decade is valid to draw but reported.
  EXPECT_TRUE(AxisFixture(1.2L, 1.8L, true).axis.IsValid());
  EXPECT_EQ(AxisFixture(1.2L, 1.8L, true).axis.GetInvalidStr(), "|Darstellungsbereich");
  EXPECT_FALSE(AxisFixture(0, std::numeric_limits<long double>::infinity()).axis.IsValid());
  EXPECT_FALSE(AxisFixture(std::numeric_limits<long double>::quiet_NaN(), 1).axis.IsValid());

  TKooSystem system;
  EXPECT_EQ(system.GetInvalidStr(), "");
  system.X().SetUpper(0);
  EXPECT_EQ(system.GetInvalidStr(), "|Darstellungsbereich||x-Achse:");
  system.Y().SetUpper(0);
  EXPECT_EQ(system.GetInvalidStr(), "|Darstellungsbereich||x-Achse:|Darstellungsbereich||y-Achse:");
  EXPECT_FALSE(system.IsValid());
  EXPECT_FALSE(system.SetupDone());
  system.Setup();
  EXPECT_TRUE(system.SetupDone());
}

// Degenerate ranges and extensions must neither hang nor produce NaN pixels.
TEST(KooAxis, DegenerateRangesStayBounded)
{
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  struct Case {
    long double lower;
    long double upper;
    bool log;
  };
  const Case cases[] = {{0, 0, false},
                        {5, 1, false},
                        {nan, 1, false},
                        {0, inf, false},
                        {-1e4900L, 1e4900L, false},
                        {1, 1 + 1e-18L, false},
                        {-4000, 4000, true},
                        {0, nan, true},
                        {2, -2, true},
                        {1e-30L, 2e-30L, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.lower) << ".." << static_cast<double>(c.upper));
    AxisFixture f(c.lower, c.upper, c.log);
    const TScaleDivision d = f.axis.Divide();
    EXPECT_LE(d.lines.size(), 2000u);
    for (const TScaleLine& l : d.lines) {
      EXPECT_GE(l.pixel, -1);
      EXPECT_LE(l.pixel, 101);
    }
  }
  // A zero-length extension leaves the transforms finite.
  AxisFixture flat(0, 10);
  flat.axis.SetExtension(5, 5, 0);
  flat.axis.Setup();
  EXPECT_EQ(flat.axis.ValueToCoord(3), 5);
  EXPECT_EQ(flat.axis.CoordToValue(7), 0);
}
