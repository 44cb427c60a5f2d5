#include <gtest/gtest.h>

#include <algorithm>

#include "RecordingCanvas.h"
#include "plot/Plot.h"

namespace {

// The recording canvas measures a 10-point character as 5 x 15 pixels, so on
// a 300 x 200 screen the plot area runs from x 62 to 280 and from y 159 (the
// bottom) up to 27.
constexpr int left = 62, right = 280, bottom = 159, top = 27;

struct Fixture {
  explicit Fixture(bool grid = true, int dpi = 96) : canvas(dpi)
  {
    plot.SetAutoScale(false);
    plot.SetGrid(grid);
    plot.SetXFrom(0);
    plot.SetXTo(10);
    plot.SetYFrom(0);
    plot.SetYTo(10);
    plot.SetTitle("Performance Graph");
    plot.SetXLabel("Records");
    plot.SetYLabel("Records/s");
  }
  void Show(bool colour = true)
  {
    plot.BindTextMeasures(canvas);
    plot.SetTextRoom(canvas);
    plot.SetExtensions(0, 0, 300, 200, TPlotLayout::Screen);
    plot.Show(canvas, colour);
  }
  void Curve(std::initializer_list<std::pair<long double, long double>> points)
  {
    for (const auto& [x, y] : points) {
      plot.AddData(nullptr, x, y);
    }
  }
  bool HasLine(int x1, int y1, int x2, int y2, TColor color, TPenStyle style) const
  {
    for (const TRecord& r : canvas.LinesIn(color, style)) {
      if (r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2) {
        return true;
      }
    }
    return false;
  }
  TPlot plot;
  TRecordingCanvas canvas;
};

int Count(const std::vector<std::string>& texts, const std::string& text)
{
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace

TEST(PlotRender, FrameGridLabelsAndTitle)
{
  Fixture f;
  f.Show();
  EXPECT_EQ(f.plot.System().X().GetPixelStart(), left);
  EXPECT_EQ(f.plot.System().X().GetPixelEnd(), right);
  EXPECT_EQ(f.plot.System().Y().GetPixelStart(), bottom);
  EXPECT_EQ(f.plot.System().Y().GetPixelEnd(), top);

  EXPECT_TRUE(f.HasLine(left, bottom, right, bottom, clBlack, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(right, bottom, right, top, clBlack, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(right, top, left, top, clBlack, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(left, top, left, bottom, clBlack, TPenStyle::Solid));

  for (int x : {62, 106, 149, 193, 236, 280}) {
    EXPECT_TRUE(f.HasLine(x, bottom, x, top, clBlack, TPenStyle::Dot)) << x;
  }
  for (int y : {159, 133, 106, 80, 53, 27}) {
    EXPECT_TRUE(f.HasLine(left, y, right, y, clBlack, TPenStyle::Dot)) << y;
  }
  EXPECT_EQ(f.canvas.LinesIn(clBlack, TPenStyle::Dot).size(), 12u);

  const std::vector<std::string> texts = f.canvas.Texts();
  for (const char* label : {"0.2", "0.4", "0.6", "0.8"}) {
    EXPECT_EQ(Count(texts, label), 2) << label;
  }
  // At the origin the Y axis's "0" would overlap the X axis's and gives way.
  EXPECT_EQ(Count(texts, "0"), 1);
  EXPECT_EQ(Count(texts, "x 10"), 2);
  EXPECT_EQ(Count(texts, "1"), 4);  // the top labels and both exponents

  // The X axis's first label is centred under its line; the exponent marker
  // sits at the end of the X axis with its power raised in 8 points.
  const std::vector<TRecord> records = f.canvas.Of(TRecord::Text);
  const auto find = [&](const std::string& text, int skip = 0) {
    for (const TRecord& r : records) {
      if (r.text == text && skip-- == 0) {
        return r;
      }
    }
    return TRecord{TRecord::Text, 0, 0, 0, 0, {}, {}, {}, {}, {}};
  };
  EXPECT_EQ(find("0").x1, left - 2);
  EXPECT_EQ(find("0").y1, 200 - 15 - 22);
  const TRecord marker = find("x 10");
  EXPECT_EQ(marker.x1, right - (20 + 12));
  const TRecord power = find("1");
  EXPECT_EQ(power.font.size, 8);
  EXPECT_EQ(power.x1, marker.x1 + 20);
  EXPECT_EQ(power.y1, marker.y1 - 8);

  const TRecord yLabel = find("Records/s");
  EXPECT_EQ(yLabel.font.escapement, 900);
  EXPECT_EQ(yLabel.x1, 0);
  EXPECT_EQ(yLabel.y1, bottom - (bottom - top - 45) / 2);
  const TRecord title = find("Performance Graph");
  EXPECT_EQ(title.font.escapement, 0);
  EXPECT_EQ(title.x1, (right - left - 85) / 2 + left);
  EXPECT_EQ(title.y1, 0);
}

TEST(PlotRender, SegmentsAreClippedToTheFrame)
{
  Fixture f;
  f.Curve({{0, 5}, {20, 5}, {-10, 5}, {-5, 8}, {5, 5}, {5, 100}});
  f.Show();
  const std::vector<TRecord> red = f.canvas.LinesIn(clRed, TPenStyle::Solid);
  // Inside to far right ends on the right edge; far right to far left crosses
  // edge to edge; entirely left of the plot draws nothing; from the left into
  // the middle starts on the left edge; from the middle to far above ends on
  // the top edge.
  ASSERT_EQ(red.size(), 4u);
  EXPECT_TRUE(f.HasLine(left, 93, right, 93, clRed, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(right, 93, left, 93, clRed, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(left, 73, 171, 93, clRed, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(171, 93, 171, top, clRed, TPenStyle::Solid));
  for (const TRecord& r : red) {
    for (int x : {r.x1, r.x2}) {
      EXPECT_GE(x, left);
      EXPECT_LE(x, right);
    }
    for (int y : {r.y1, r.y2}) {
      EXPECT_GE(y, top);
      EXPECT_LE(y, bottom);
    }
  }
}

TEST(PlotRender, GridOffDrawsOnlyCurvesOverTheWholeSurface)
{
  Fixture f(false);
  f.Curve({{0, 0}, {10, 10}});
  f.Show();
  EXPECT_EQ(f.plot.System().X().GetPixelStart(), 0);
  EXPECT_EQ(f.plot.System().X().GetPixelEnd(), 300);
  EXPECT_EQ(f.plot.System().Y().GetPixelStart(), 199);
  EXPECT_EQ(f.plot.System().Y().GetPixelEnd(), 0);
  EXPECT_TRUE(f.canvas.Texts().empty());
  ASSERT_EQ(f.canvas.records.size(), 1u);
  EXPECT_TRUE(f.HasLine(0, 199, 300, 0, clRed, TPenStyle::Solid));
}

TEST(PlotRender, SymbolsScaleWithResolution)
{
  struct Case {
    int dpi;
    TPlotSymbol symbol;
    TRecord::Op op;
    std::vector<int> box;  // left, top, right, bottom; or polygon x,y pairs
  };
  // The point (5, 5) lies at pixel (171, 93).
  const Case cases[] = {
      {96, psPoint, TRecord::Ellipse, {170, 92, 172, 94}},
      {96, psCircle, TRecord::Ellipse, {168, 90, 174, 96}},
      {96, psSquare, TRecord::Rect, {168, 90, 175, 97}},
      {96, psTriangleDown, TRecord::Polygon, {168, 91, 174, 91, 171, 96}},
      {600, psPoint, TRecord::Ellipse, {165, 87, 177, 99}},
      {600, psTriangleDown, TRecord::Polygon, {152, 81, 190, 81, 171, 112}},
      {600, psTriangleRight, TRecord::Polygon, {159, 74, 159, 112, 190, 93}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, symbol " << int(c.symbol));
    Fixture f(true, c.dpi);
    f.plot.SetPlotSymbol(c.symbol);
    f.plot.SetStyle(lsNoLine);
    f.Curve({{5, 5}});
    f.Show();
    const std::vector<TRecord> drawn = f.canvas.Of(c.op);
    ASSERT_EQ(drawn.size(), 1u);
    std::vector<int> got;
    if (c.op == TRecord::Polygon) {
      for (const TCanvasPoint& p : drawn[0].points) {
        got.insert(got.end(), {p.x, p.y});
      }
    } else {
      got = {drawn[0].x1, drawn[0].y1, drawn[0].x2, drawn[0].y2};
    }
    EXPECT_EQ(got, c.box);
    EXPECT_EQ(drawn[0].pen.color, clRed);
    EXPECT_EQ(drawn[0].pen.style, TPenStyle::Solid);
  }
}

TEST(PlotRender, StrokeSymbolsReachTheirLastPixel)
{
  Fixture f;
  f.plot.SetPlotSymbol(psPlus);
  f.Curve({{5, 5}});
  f.Show();
  EXPECT_TRUE(f.HasLine(168, 93, 175, 93, clRed, TPenStyle::Solid));
  EXPECT_TRUE(f.HasLine(171, 90, 171, 97, clRed, TPenStyle::Solid));
}

TEST(PlotRender, SymbolsOnTheFrameAreDrawnOutsideAreNot)
{
  Fixture f;
  f.plot.SetPlotSymbol(psCircle);
  f.plot.SetStyle(lsDash);
  f.Curve({{0, 0}, {10, 10}, {-1, 5}, {5, 11}});
  f.Show();
  const std::vector<TRecord> circles = f.canvas.Of(TRecord::Ellipse);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].x1, left - 3);
  EXPECT_EQ(circles[0].y1, bottom - 3);
  EXPECT_EQ(circles[1].x1, right - 3);
  EXPECT_EQ(circles[1].y1, top - 3);
  EXPECT_TRUE(f.HasLine(left, bottom, right, top, clRed, TPenStyle::Dash));
}

TEST(PlotRender, BlackAndWhiteAndHeldCurves)
{
  Fixture f;
  f.Curve({{1, 1}, {2, 2}});
  f.plot.Hold();
  f.plot.NewCurve();
  f.Curve({{3, 3}, {4, 4}});
  f.Show(false);
  for (const TRecord& r : f.canvas.Of(TRecord::Line)) {
    EXPECT_EQ(r.pen.color, clBlack);
  }
  Fixture coloured;
  coloured.Curve({{1, 1}, {2, 2}});
  coloured.plot.Hold();
  coloured.plot.NewCurve();
  coloured.Curve({{3, 3}, {4, 4}});
  coloured.Show(true);
  EXPECT_EQ(coloured.canvas.LinesIn(clRed, TPenStyle::Solid).size(), 1u);   // held curve 0
  EXPECT_EQ(coloured.canvas.LinesIn(clLime, TPenStyle::Solid).size(), 1u);  // current curve 1
}

TEST(PlotRender, InvalidSystemDrawsNothing)
{
  Fixture f;
  f.plot.SetXTo(0);
  f.Curve({{0, 0}, {1, 1}});
  f.Show();
  EXPECT_TRUE(f.canvas.records.empty());
  EXPECT_EQ(f.plot.GetInvalidStr(), "|Darstellungsbereich||x-Achse:");
}

TEST(PlotRender, LogarithmicAxisLabelsDecades)
{
  Fixture f;
  f.plot.SetLogXAxis();
  f.plot.SetXFrom(0);
  f.plot.SetXTo(2);
  f.Show();
  const std::vector<TRecord> texts = f.canvas.Of(TRecord::Text);
  std::vector<std::string> exponents;
  for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
    if (texts[i].text == "10" && texts[i + 1].font.size == 8) {
      exponents.push_back(texts[i + 1].text);
      EXPECT_EQ(texts[i].y1, bottom + 7);
    }
  }
  EXPECT_EQ(exponents, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(f.canvas.LinesIn(clBlack, TPenStyle::Dot).size(), 19u + 6u);
}

TEST(PlotRender, ContinuousModeDrawsOnlyTheNewestSegment)
{
  Fixture f;
  f.Show();
  f.plot.NewCurve();
  f.plot.SetContinuous(true);
  f.plot.SetColor(clNavy);
  TRecordingCanvas live;
  f.plot.AddData(&live, 1, 1);
  EXPECT_TRUE(live.records.empty());  // one point: no segment yet
  f.plot.AddData(&live, 5, 5);
  ASSERT_EQ(live.records.size(), 1u);
  const TRecord& r = live.records[0];
  EXPECT_EQ(r.pen.color, clLime);  // the sequence colour of curve 1
  EXPECT_EQ(r.x1, f.plot.XToScreen(1));
  EXPECT_EQ(r.y1, f.plot.YToScreen(1));
  EXPECT_EQ(r.x2, 171);
  EXPECT_EQ(r.y2, 93);
  f.plot.AddData(&live, 50, 5);  // beyond the axis: not drawn until a repaint
  EXPECT_EQ(live.records.size(), 1u);
}

namespace {

struct TextBox {
  std::string text;
  int left, top, right, bottom;
};

// Every text the canvas recorded, as the box it covers; a text written
// upwards turns about its starting point.
std::vector<TextBox> TextBoxes(const TRecordingCanvas& canvas, int dpi)
{
  TRecordingCanvas measure(dpi, true);
  std::vector<TextBox> boxes;
  for (const TRecord& r : canvas.Of(TRecord::Text)) {
    measure.SetFont(r.font);
    const int w = measure.TextWidth(r.text);
    const int h = measure.TextHeight(r.text);
    if (r.font.escapement == 900) {
      boxes.push_back({r.text, r.x1, r.y1 - w, r.x1 + h, r.y1});
    } else {
      boxes.push_back({r.text, r.x1, r.y1, r.x1 + w, r.y1 + h});
    }
  }
  return boxes;
}

}  // namespace

// Labels never overlap at any range the performance graph reaches, on the
// screen and on a printed page, and each axis keeps a readable number of
// grid lines. The plot is drawn at 0..10 first, as the graph opens, so a
// density chosen for that range must not stick when the range widens.
TEST(PlotRender, LabelsStayClearAtEveryRange)
{
  struct Surface {
    const char* name;
    int width, height, dpi;
    TPlotLayout layout;
  };
  const Surface surfaces[] = {{"screen", 529, 487, 96, TPlotLayout::Screen},
                              {"printer", 4961, 7016, 600, TPlotLayout::Page}};
  const std::pair<long double, long double> ranges[] = {{0, 10},         {0, 37},
                                                        {-250, 1250},    {0, 999},
                                                        {1000, 30000},   {0, 45000},
                                                        {512, 90000},    {-22500, 112500},
                                                        {0, 800000},     {17000, 41000},
                                                        {0, 1234567},    {0, 99999999},
                                                        {0, 2100000000}, {-500000000, 2500000000.0L}};
  for (const Surface& surface : surfaces) {
    TPlot plot;
    plot.SetAutoScale(false);
    plot.SetTitle("Performance Graph");
    plot.SetXLabel("Records");
    plot.SetYLabel("Records/s");
    for (const auto& [from, to] : ranges) {
      SCOPED_TRACE(testing::Message()
                   << surface.name << " " << static_cast<double>(from) << ".." << static_cast<double>(to));
      TRecordingCanvas canvas(surface.dpi, true);
      plot.SetXFrom(from);
      plot.SetXTo(to);
      plot.SetYFrom(from);
      plot.SetYTo(to);
      plot.BindTextMeasures(canvas);
      plot.SetTextRoom(canvas);
      plot.SetExtensions(0, 0, surface.width, surface.height, surface.layout);
      plot.Show(canvas, true);

      const std::vector<TextBox> boxes = TextBoxes(canvas, surface.dpi);
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
          const TextBox& a = boxes[i];
          const TextBox& b = boxes[j];
          const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
          EXPECT_FALSE(overlap) << "\"" << a.text << "\" and \"" << b.text << "\"";
        }
      }
      std::size_t vertical = 0;
      std::size_t horizontal = 0;
      for (const TRecord& r : canvas.LinesIn(clBlack, TPenStyle::Dot)) {
        (r.x1 == r.x2 ? vertical : horizontal) += 1;
      }
      EXPECT_GE(vertical, 4u);
      EXPECT_LE(vertical, 11u);
      EXPECT_GE(horizontal, 4u);
      EXPECT_LE(horizontal, 11u);
    }
  }
}

// A density the user asked for is kept, lines and all; labels that would
// crowd each other are left out rather than written over each other.
TEST(PlotRender, AUserDensityKeepsItsLinesAndThinsItsLabels)
{
  Fixture f;
  for (int i = 0; i < 5; ++i) {
    f.plot.IncXScaleLineFactor();
  }
  f.Show();
  EXPECT_EQ(f.plot.System().X().GetScaleLineFactor(), 50);
  std::size_t vertical = 0;
  for (const TRecord& r : f.canvas.LinesIn(clBlack, TPenStyle::Dot)) {
    vertical += r.x1 == r.x2;
  }
  EXPECT_EQ(vertical, 51u);
  std::vector<TRecord> xLabels;
  for (const TRecord& r : f.canvas.Of(TRecord::Text)) {
    if (r.y1 == 200 - 15 - 22) {
      xLabels.push_back(r);
    }
  }
  ASSERT_GE(xLabels.size(), 4u);
  for (std::size_t i = 1; i < xLabels.size(); ++i) {
    const int previousEnd = xLabels[i - 1].x1 + static_cast<int>(xLabels[i - 1].text.size()) * 5;
    EXPECT_GE(xLabels[i].x1, previousEnd + 5) << xLabels[i].text;
  }
}
