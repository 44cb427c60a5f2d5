#include "plot/Plot.h"

#include <algorithm>
#include <cmath>

#include "plot/Mathext.h"
#include "plot/Rounding.h"

namespace {

// The widest texts the scale and labels are given room for.
constexpr std::string_view scaleSample = "-0.0E-00";
constexpr int exponentFontSize = 8;

int Half(int value)
{
  return RoundToPixel(value * 0.5L);
}

}  // namespace

TPlot::TPlot() : current_(std::make_unique<TDataCurveList>())
{
  system_.Init();
}

// ---- data ----

void TPlot::AddData(TPlotCanvas* canvas, long double x, long double y)
{
  TDataPointList* curve = current_->Current();
  if (curve == nullptr || !std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  curve->AddValue(TDataPoint(x, y));
  if (continuous_) {
    current_->SetColorOfIndex(current_->GetAktCurve());
    if (canvas != nullptr) {
      DrawAddedData(*canvas, *curve);
    }
  }
}

void TPlot::NewCurve()
{
  current_->NewCurve();
}

void TPlot::ClearData()
{
  current_->Clear();
}

void TPlot::DeleteCurve(int index)
{
  current_->DeleteCurve(index);
}

void TPlot::DeleteCurrentCurve()
{
  current_->DeleteCurrentCurve();
}

void TPlot::DeleteAllCurves()
{
  current_ = std::make_unique<TDataCurveList>();
  zoomed_ = false;
  stack_.Clear();
  autoScale_ = true;
}

void TPlot::Hold()
{
  held_.push_back(std::move(current_));
  current_ = std::make_unique<TDataCurveList>();
}

void TPlot::DeleteHeldCurves()
{
  held_.clear();
}

// ---- axes, scaling, zoom ----

int TPlot::XToScreen(long double x) const
{
  return RoundToPixel(system_.X().ValueToCoord(x));
}

int TPlot::YToScreen(long double y) const
{
  return RoundToPixel(system_.Y().ValueToCoord(y));
}

std::pair<long double, long double> TPlot::ScreenToXRange(int p1, int p2) const
{
  return {ScreenToXDec(p1), ScreenToXDec(p2)};
}

std::pair<long double, long double> TPlot::ScreenToYRange(int p1, int p2) const
{
  return {ScreenToYDec(p1), ScreenToYDec(p2)};
}

void TPlot::SetXFrom(long double value)
{
  system_.X().SetLower(value);
  zoomed_ = false;
  stack_.Clear();
}

void TPlot::SetXTo(long double value)
{
  system_.X().SetUpper(value);
  zoomed_ = false;
  stack_.Clear();
}

void TPlot::SetYFrom(long double value)
{
  system_.Y().SetLower(value);
  zoomed_ = false;
  stack_.Clear();
}

void TPlot::SetYTo(long double value)
{
  system_.Y().SetUpper(value);
  zoomed_ = false;
  stack_.Clear();
}

bool TPlot::Zoom(int x1, int y1, int x2, int y2)
{
  if (x1 == x2 || y1 == y2) {
    return false;
  }
  TKooAxis& xAxis = system_.X();
  TKooAxis& yAxis = system_.Y();
  stack_.Push(std::make_unique<TStackElement>(xAxis.GetLower(), xAxis.GetUpper(), yAxis.GetLower(),
                                              yAxis.GetUpper()));
  const auto [xa, xb] = ScreenToXRange(std::min(x1, x2), std::max(x1, x2));
  const auto [ya, yb] = ScreenToYRange(std::min(y1, y2), std::max(y1, y2));
  xAxis.SetLower(std::min(xa, xb));
  xAxis.SetUpper(std::max(xa, xb));
  yAxis.SetLower(std::min(ya, yb));
  yAxis.SetUpper(std::max(ya, yb));
  zoomed_ = true;
  ResetScaleLineFactors();
  return true;
}

void TPlot::Pan(int xs, int ys, int x, int y)
{
  // In stored units, so a logarithmic axis shifts by decades: the same as
  // log10 of the values at both pixels, without the round trip.
  const long double dx = ScreenToXDec(xs) - ScreenToXDec(x);
  const long double dy = ScreenToYDec(ys) - ScreenToYDec(y);
  TKooAxis& xAxis = system_.X();
  TKooAxis& yAxis = system_.Y();
  xAxis.SetLower(xAxis.GetLower() + dx);
  xAxis.SetUpper(xAxis.GetUpper() + dx);
  yAxis.SetLower(yAxis.GetLower() + dy);
  yAxis.SetUpper(yAxis.GetUpper() + dy);
  zoomed_ = true;
  ResetScaleLineFactors();
}

bool TPlot::ZoomBack()
{
  std::unique_ptr<TStackElement> element = stack_.Pop();
  if (!element) {
    return false;
  }
  system_.X().SetLower(element->xLower);
  system_.X().SetUpper(element->xUpper);
  system_.Y().SetLower(element->yLower);
  system_.Y().SetUpper(element->yUpper);
  ResetScaleLineFactors();
  return true;
}

void TPlot::IncXScaleLineFactor()
{
  system_.X().SetScaleLineFactor(system_.X().FactMan().NextVal());
}

void TPlot::DecXScaleLineFactor()
{
  system_.X().SetScaleLineFactor(system_.X().FactMan().PrevVal());
}

void TPlot::IncYScaleLineFactor()
{
  system_.Y().SetScaleLineFactor(system_.Y().FactMan().NextVal());
}

void TPlot::DecYScaleLineFactor()
{
  system_.Y().SetScaleLineFactor(system_.Y().FactMan().PrevVal());
}

void TPlot::ResetScaleLineFactors()
{
  for (TKooAxis* axis : {&system_.X(), &system_.Y()}) {
    axis->FactMan().Reset();
    axis->SetScaleLineFactor(axis->FactMan().AktVal());
  }
}

namespace {

void ScaleAxis(TKooAxis& axis, long double minimum, long double maximum)
{
  if (!axis.IsLog()) {
    axis.SetLower(minimum);
    axis.SetUpper(maximum);
    return;
  }
  constexpr long double maxDecades = 5;
  if (minimum > 0 && maximum > 0) {
    long double lower = RoundDown(Log10(minimum));
    const long double upper = RoundUp(Log10(maximum));
    if (upper - lower > maxDecades) {
      lower = upper - maxDecades;
    }
    axis.SetLower(lower);
    axis.SetUpper(upper);
  } else if (maximum <= 0) {
    axis.SetLower(0);
    axis.SetUpper(1);
  } else {
    const long double upper = RoundUp(Log10(maximum));
    axis.SetLower(upper - 3);
    axis.SetUpper(upper);
  }
}

}  // namespace

void TPlot::CalcScale()
{
  long double minX = 0;
  long double maxX = 0;
  long double minY = 0;
  long double maxY = 0;
  bool any = false;
  for (int i = 0; i < current_->Count(); ++i) {
    const TDataPointList& curve = current_->Curve(i);
    if (curve.IsEmpty()) {
      continue;
    }
    any = true;
    if (i == 0) {
      minX = curve.GetMinX();
      maxX = curve.GetMaxX();
      minY = curve.GetMinY();
      maxY = curve.GetMaxY();
    } else {
      minX = std::min(minX, curve.GetMinX());
      maxX = std::max(maxX, curve.GetMaxX());
      minY = std::min(minY, curve.GetMinY());
      maxY = std::max(maxY, curve.GetMaxY());
    }
  }
  if (!any) {
    return;
  }
  if (minX == maxX) {
    maxX = minX + 1;
  }
  if (minY == maxY) {
    maxY = minY + 1;
  }
  ScaleAxis(system_.X(), minX, maxX);
  ScaleAxis(system_.Y(), minY, maxY);
}

// ---- text room and layout ----

int TPlot::TextH(TPlotCanvas& canvas, std::string_view text) const
{
  return textHeight_ ? textHeight_(text) : canvas.TextHeight(text);
}

int TPlot::TextW(TPlotCanvas& canvas, std::string_view text) const
{
  return textWidth_ ? textWidth_(text) : canvas.TextWidth(text);
}

void TPlot::BindTextMeasures(TPlotCanvas& canvas)
{
  textHeight_ = [&canvas](std::string_view text) { return canvas.TextHeight(text); };
  textWidth_ = [&canvas](std::string_view text) { return canvas.TextWidth(text); };
}

void TPlot::SetScaleSpace(TPlotCanvas& canvas)
{
  if (!grid_) {
    system_.X().SetScaleSpace(0);
    system_.Y().SetScaleSpace(0);
    return;
  }
  SetScaleTextStyle(canvas);
  system_.X().SetScaleSpace(RoundToPixel(TextH(canvas, scaleSample) * 1.2L));
  system_.Y().SetScaleSpace(TextW(canvas, scaleSample));
}

void TPlot::SetLabelSpace(TPlotCanvas& canvas)
{
  int space = 0;
  if (grid_) {
    SetLabelTextStyle(canvas);
    space = RoundToPixel(TextH(canvas, "X") * 1.5L);
  }
  system_.X().SetLabelSpace(space);
  system_.Y().SetLabelSpace(space);
}

void TPlot::SetTitleSpace(TPlotCanvas& canvas)
{
  titleSpace_ = 0;
  if (grid_) {
    SetTitleTextStyle(canvas);
    titleSpace_ = TextH(canvas, "X");
  }
}

void TPlot::SetTextRoom(TPlotCanvas& canvas)
{
  SetScaleSpace(canvas);
  SetLabelSpace(canvas);
  SetTitleSpace(canvas);
}

void TPlot::SetExtensions(int left, int top, int right, int bottom, TPlotLayout layout)
{
  const TKooAxis& x = system_.X();
  const TKooAxis& y = system_.Y();
  surfaceLeft_ = left;
  surfaceTop_ = top;
  system_.SetXExtension(left + y.GetScaleSpace() + y.GetLabelSpace(), right - y.GetScaleSpace() / 2, left);
  const int topRoom = layout == TPlotLayout::Screen ? x.GetScaleSpace() / 2 : y.GetScaleSpace() / 2;
  system_.SetYExtension(bottom - x.GetScaleSpace() - x.GetLabelSpace() - 1, top + titleSpace_ + topRoom,
                        bottom);
}

// ---- pens and fonts ----

void TPlot::SetScaleTextStyle(TPlotCanvas& canvas)
{
  canvas.SetFont(TFont{"Arial", 10, 0, clBlack});
}

void TPlot::SetLabelTextStyle(TPlotCanvas& canvas)
{
  canvas.SetFont(TFont{"Arial", 10, 0, clBlack});
}

void TPlot::SetTitleTextStyle(TPlotCanvas& canvas)
{
  canvas.SetFont(TFont{"Arial", 12, 0, clBlack});
}

void TPlot::SetSolidLine(TPlotCanvas& canvas)
{
  canvas.SetPen(TPen{clBlack, TPenStyle::Solid, TPenMode::Copy});
  canvas.SetBrush(TBrush{canvas.Brush().color, TBrushStyle::Clear});
}

void TPlot::SetDotLine(TPlotCanvas& canvas)
{
  canvas.SetPen(TPen{clBlack, TPenStyle::Dot, TPenMode::Copy});
  canvas.SetBrush(TBrush{canvas.Brush().color, TBrushStyle::Clear});
}

TPenStyle TPlot::PenStyleFromLineStyle(TLineStyle style)
{
  switch (style) {
    case lsDash:
      return TPenStyle::Dash;
    case lsDot:
      return TPenStyle::Dot;
    case lsDashDot:
      return TPenStyle::DashDot;
    case lsDashDotDot:
      return TPenStyle::DashDotDot;
    default:
      return TPenStyle::Solid;
  }
}

// ---- drawing ----

void TPlot::Show(TPlotCanvas& canvas, bool colour)
{
  if (autoScale_ && !zoomed_) {
    CalcScale();
  }
  if (!IsValid()) {
    return;
  }
  system_.Setup();
  if (grid_) {
    DrawScale(canvas);
    DrawLabels(canvas);
  }
  SetSolidLine(canvas);
  for (const auto& held : held_) {
    ShowCurves(canvas, *held, colour);
  }
  ShowCurves(canvas, *current_, colour);
}

void TPlot::Render(TPlotCanvas& canvas, int left, int top, int right, int bottom, TPlotLayout layout,
                   bool colour)
{
  BindTextMeasures(canvas);
  SetTextRoom(canvas);
  SetExtensions(left, top, right, bottom, layout);
  Show(canvas, colour);
  textHeight_ = nullptr;
  textWidth_ = nullptr;
}

void TPlot::DrawScale(TPlotCanvas& canvas)
{
  TKooAxis& x = system_.X();
  TKooAxis& y = system_.Y();
  SetScaleTextStyle(canvas);
  const TScaleDivision xDivision =
      x.Divide([&](const TScaleDivision& division) { return LabelsClear(canvas, x, division); });
  const TScaleDivision yDivision =
      y.Divide([&](const TScaleDivision& division) { return LabelsClear(canvas, y, division); });
  // The exponent markers first: scale labels give way to them.
  labelBoxes_.clear();
  for (const auto& [axis, division] : {std::pair{&x, &xDivision}, std::pair{&y, &yDivision}}) {
    if (!axis->IsLog()) {
      labelBoxes_.push_back(DrawAxisExponent(canvas, *axis, division->exponent, true));
    }
  }
  DrawAxisScale(canvas, x, xDivision);
  DrawAxisScale(canvas, y, yDivision);
  labelBoxes_.clear();
  SetSolidLine(canvas);
  canvas.MoveTo(x.GetPixelStart(), y.GetPixelStart());
  canvas.LineTo(x.GetPixelEnd(), y.GetPixelStart());
  canvas.LineTo(x.GetPixelEnd(), y.GetPixelEnd());
  canvas.LineTo(x.GetPixelStart(), y.GetPixelEnd());
  canvas.LineTo(x.GetPixelStart(), y.GetPixelStart());
}

void TPlot::DrawAxisScale(TPlotCanvas& canvas, TKooAxis& axis, const TScaleDivision& division)
{
  SetScaleTextStyle(canvas);
  SetDotLine(canvas);
  for (const TScaleLine& line : division.lines) {
    DrawGridLine(canvas, axis, line.pixel);
  }
  DrawScaleLabels(canvas, axis, division);
}

void TPlot::DrawGridLine(TPlotCanvas& canvas, const TKooAxis& axis, int pixel) const
{
  const TKooAxis& x = system_.X();
  const TKooAxis& y = system_.Y();
  if (axis.GetType() == X_AXIS) {
    canvas.MoveTo(pixel, y.GetPixelStart());
    canvas.LineTo(pixel, y.GetPixelEnd());
  } else {
    canvas.MoveTo(x.GetPixelStart(), pixel);
    canvas.LineTo(x.GetPixelEnd(), pixel);
  }
}

TPlot::TTextBox TPlot::LabelBox(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division,
                                const TScaleLine& line)
{
  if (division.kind != TScaleDivision::Linear) {
    return ExponentOut(canvas, axis, line.pixel, line.label, false);
  }
  const TKooAxis& x = system_.X();
  const TKooAxis& y = system_.Y();
  const int width = TextW(canvas, line.label);
  const int height = TextH(canvas, line.label);
  if (axis.GetType() == X_AXIS) {
    const int left = line.pixel - width / 2;
    const int top = y.GetPosition() - height - x.GetLabelSpace();
    return {left, top, left + width, top + height};
  }
  const int left = x.GetPosition() + y.GetLabelSpace() + y.GetScaleSpace() - width;
  const int top = line.pixel - Half(TextH(canvas, "X"));
  return {left, top, left + width, top + height};
}

bool TPlot::ClearAlong(const TKooAxis& axis, const TTextBox& a, const TTextBox& b, int gap)
{
  if (axis.GetType() == X_AXIS) {
    return a.right + gap <= b.left || b.right + gap <= a.left;
  }
  return a.bottom + gap <= b.top || b.bottom + gap <= a.top;
}

bool TPlot::LabelsClear(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division)
{
  const int gap = TextW(canvas, "0");
  bool havePrevious = false;
  TTextBox previous{};
  for (const TScaleLine& line : division.lines) {
    if (line.label.empty()) {
      continue;
    }
    const TTextBox box = LabelBox(canvas, axis, division, line);
    if (havePrevious && !ClearAlong(axis, previous, box, gap)) {
      return false;
    }
    previous = box;
    havePrevious = true;
  }
  return true;
}

void TPlot::DrawScaleLabels(TPlotCanvas& canvas, const TKooAxis& axis, const TScaleDivision& division)
{
  // The division picks a density whose labels fit; a density the user set,
  // or narrow decades, may still crowd them, and then some go unlabelled.
  const int gap = TextW(canvas, "0");
  bool havePrevious = false;
  TTextBox previous{};
  const std::size_t obstacles = labelBoxes_.size();
  for (const TScaleLine& line : division.lines) {
    if (line.label.empty()) {
      continue;
    }
    const TTextBox box = LabelBox(canvas, axis, division, line);
    if (havePrevious && !ClearAlong(axis, previous, box, gap)) {
      continue;
    }
    const auto blocked = [&box](const TTextBox& other) { return box.Intersects(other); };
    if (std::any_of(labelBoxes_.begin(), labelBoxes_.begin() + static_cast<std::ptrdiff_t>(obstacles),
                    blocked)) {
      continue;
    }
    if (division.kind == TScaleDivision::Linear) {
      canvas.TextOut(box.left, box.top, line.label);
    } else {
      ExponentOut(canvas, axis, line.pixel, line.label, true);
    }
    labelBoxes_.push_back(box);
    previous = box;
    havePrevious = true;
  }
}

TPlot::TTextBox TPlot::DrawAxisExponent(TPlotCanvas& canvas, const TKooAxis& axis, int exponent, bool draw)
{
  const TFont font = canvas.Font();
  const std::string marker = "x 10";
  const std::string power = std::to_string(exponent);
  const int markerWidth = TextW(canvas, marker);
  const int markerHeight = TextH(canvas, marker);
  const int raise = Half(TextH(canvas, "0"));
  canvas.SetFontSize(exponentFontSize);
  const int powerRoom = TextW(canvas, "-00");
  const int powerWidth = TextW(canvas, power);
  canvas.SetFont(font);
  int x = 0;
  int y = 0;
  if (axis.GetType() == X_AXIS) {
    x = axis.GetPixelEnd() - (markerWidth + powerRoom);
    y = system_.Y().GetPosition() - RoundToPixel(axis.GetLabelSpace() * 0.8L);
  } else {
    x = surfaceLeft_ + axis.GetLabelSpace();
    y = surfaceTop_ + raise;
  }
  if (draw) {
    canvas.TextOut(x, y, marker);
    canvas.SetFontSize(exponentFontSize);
    canvas.TextOut(x + markerWidth, y - raise, power);
    canvas.SetFont(font);
  }
  return {x, y - raise, x + markerWidth + powerWidth, y + markerHeight};
}

TPlot::TTextBox TPlot::ExponentOut(TPlotCanvas& canvas, const TKooAxis& axis, int pixel,
                                   const std::string& exponent, bool draw)
{
  const TFont font = canvas.Font();
  const std::string base = "10";
  const int baseWidth = TextW(canvas, base);
  const int zeroHeight = TextH(canvas, "0");
  const int raise = Half(zeroHeight);
  canvas.SetFontSize(exponentFontSize);
  const int exponentWidth = TextW(canvas, exponent);
  const int exponentRoom = TextW(canvas, "-0.00");
  canvas.SetFont(font);
  int x = 0;
  int y = 0;
  if (axis.GetType() == X_AXIS) {
    x = pixel - baseWidth / 2;
    y = system_.Y().GetPixelStart() + zeroHeight / 2;
  } else {
    x = system_.X().GetPixelStart() - baseWidth - exponentRoom;
    y = pixel - raise;
  }
  if (draw) {
    canvas.TextOut(x, y, base);
    canvas.SetFontSize(exponentFontSize);
    canvas.TextOut(x + baseWidth, y - raise, exponent);
    canvas.SetFont(font);
  }
  return {x, y - raise, x + baseWidth + exponentWidth, y + zeroHeight};
}

void TPlot::DrawLabels(TPlotCanvas& canvas)
{
  SetLabelTextStyle(canvas);
  const TKooAxis& x = system_.X();
  const TKooAxis& y = system_.Y();
  const int xStart = x.GetPixelStart();
  const int xEnd = x.GetPixelEnd();
  if (!x.GetLabel().empty()) {
    const std::string& text = x.GetLabel();
    canvas.TextOut((xEnd - xStart - TextW(canvas, text)) / 2 + xStart, y.GetPosition() - TextH(canvas, text),
                   text);
  }
  if (!y.GetLabel().empty()) {
    const std::string& text = y.GetLabel();
    const TFont font = canvas.Font();
    const int width = TextW(canvas, text);
    TFont rotated = font;
    rotated.escapement = 900;
    canvas.SetFont(rotated);
    canvas.TextOut(x.GetPosition(), y.GetPixelStart() - (y.GetPixelStart() - y.GetPixelEnd() - width) / 2,
                   text);
    canvas.SetFont(font);
  }
  if (!title_.empty()) {
    canvas.TextOut((xEnd - xStart - TextW(canvas, title_)) / 2 + xStart,
                   y.GetPixelEnd() - titleSpace_ - x.GetScaleSpace() / 2, title_);
  }
}

void TPlot::ShowCurves(TPlotCanvas& canvas, const TDataCurveList& curves, bool colour)
{
  for (int i = 0; i < curves.Count(); ++i) {
    ShowData(canvas, curves.Curve(i), colour);
    canvas.EndFigure();
  }
}

void TPlot::ShowData(TPlotCanvas& canvas, const TDataPointList& curve, bool colour)
{
  const TColor penColor = colour ? curve.GetColor() : clBlack;
  const TKooAxis& xAxis = system_.X();
  const TKooAxis& yAxis = system_.Y();
  const long double left = xAxis.GetPixelStart();
  const long double right = xAxis.GetPixelEnd();
  const long double bottom = std::min(yAxis.GetPixelStart(), yAxis.GetPixelEnd());
  const long double top = std::max(yAxis.GetPixelStart(), yAxis.GetPixelEnd());
  const TPlotSymbol symbol = curve.GetPlotSymbol();

  // The whole line first, then the symbols over it: a curve is one line on
  // every surface, not a chain of segments broken at each symbol.
  if (curve.GetLineStyle() != lsNoLine) {
    canvas.SetPen(TPen{penColor, PenStyleFromLineStyle(curve.GetLineStyle()), TPenMode::Copy});
    long double previousX = 0;
    long double previousY = 0;
    int previousPixelX = 0;
    int previousPixelY = 0;
    bool first = true;
    const auto inside = [&](long double x, long double y) {
      return left <= x && x <= right && bottom <= y && y <= top;
    };
    for (const TDataPoint& point : curve.Points()) {
      const long double x = xAxis.ValueToCoord(point.GetX());
      const long double y = yAxis.ValueToCoord(point.GetY());
      const int pixelX = RoundToPixel(x);
      const int pixelY = RoundToPixel(y);
      if (!first) {
        // Most segments of a plot lie inside it: they need no clipping and
        // reuse the pixels already rounded.
        if (inside(previousX, previousY) && inside(x, y)) {
          canvas.MoveTo(previousPixelX, previousPixelY);
          canvas.LineTo(pixelX, pixelY);
        } else {
          long double x1 = previousX;
          long double y1 = previousY;
          long double x2 = x;
          long double y2 = y;
          if (ClipCurve(x1, y1, x2, y2, left, right, bottom, top)) {
            canvas.MoveTo(RoundToPixel(x1), RoundToPixel(y1));
            canvas.LineTo(RoundToPixel(x2), RoundToPixel(y2));
          }
        }
      }
      previousX = x;
      previousY = y;
      previousPixelX = pixelX;
      previousPixelY = pixelY;
      first = false;
    }
    canvas.EndFigure();
  }
  if (symbol != psNoSym) {
    canvas.SetPen(TPen{penColor, TPenStyle::Solid, TPenMode::Copy});
    for (const TDataPoint& point : curve.Points()) {
      ShowPlotSymbol(canvas, RoundToPixel(xAxis.ValueToCoord(point.GetX())),
                     RoundToPixel(yAxis.ValueToCoord(point.GetY())), symbol);
    }
  }
}

bool TPlot::ClipCurve(long double& x1, long double& y1, long double& x2, long double& y2, long double left,
                      long double right, long double bottom, long double top)
{
  constexpr int codeLeft = 4;
  constexpr int codeRight = 8;
  constexpr int codeAbove = 2;
  constexpr int codeBelow = 1;
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) {
    return false;
  }
  const auto outcode = [&](long double x, long double y) {
    int code = 0;
    if (x < left) {
      code |= codeLeft;
    } else if (x > right) {
      code |= codeRight;
    }
    if (y > top) {
      code |= codeAbove;
    } else if (y < bottom) {
      code |= codeBelow;
    }
    return code;
  };
  int code1 = outcode(x1, y1);
  int code2 = outcode(x2, y2);
  // Each pass puts one end on a boundary line, so a few passes settle any
  // segment; the bound guards against values that rounding keeps outside.
  for (int pass = 0; pass < 8; ++pass) {
    if ((code1 | code2) == 0) {
      return true;
    }
    if ((code1 & code2) != 0) {
      return false;
    }
    const int code = code1 != 0 ? code1 : code2;
    long double x = 0;
    long double y = 0;
    if (code & codeRight) {
      x = right;
      y = y1 + (y2 - y1) * (right - x1) / (x2 - x1);
    } else if (code & codeAbove) {
      y = top;
      x = x1 + (x2 - x1) * (top - y1) / (y2 - y1);
    } else if (code & codeBelow) {
      y = bottom;
      x = x1 + (x2 - x1) * (bottom - y1) / (y2 - y1);
    } else {
      x = left;
      y = y1 + (y2 - y1) * (left - x1) / (x2 - x1);
    }
    if (std::isnan(x) || std::isnan(y)) {
      return false;
    }
    if (code == code1) {
      x1 = x;
      y1 = y;
      code1 = outcode(x1, y1);
    } else {
      x2 = x;
      y2 = y;
      code2 = outcode(x2, y2);
    }
  }
  return false;
}

void TPlot::ShowPlotSymbol(TPlotCanvas& canvas, int x, int y, TPlotSymbol symbol)
{
  const TKooAxis& xAxis = system_.X();
  const TKooAxis& yAxis = system_.Y();
  if (x < xAxis.GetPixelStart() || x > xAxis.GetPixelEnd() || y < yAxis.GetPixelEnd() ||
      y > yAxis.GetPixelStart()) {
    return;
  }
  DrawSymbol(canvas, x, y, symbol);
}

void TPlot::DrawSymbol(TPlotCanvas& canvas, int x, int y, TPlotSymbol symbol)
{
  const long double dpi = canvas.PixelsPerInch();
  const int s1 = RoundToPixel(dpi / 96);
  const int s2 = RoundToPixel(dpi / 48);
  const int s3 = RoundToPixel(dpi / 32);
  // The line drawing leaves out a stroke's last pixel, so each far end goes
  // one pixel further.
  const auto stroke = [&canvas](int xa, int ya, int xb, int yb) {
    canvas.MoveTo(xa, ya);
    canvas.LineTo(xb + (xb > xa) - (xb < xa), yb + (yb > ya) - (yb < ya));
  };
  switch (symbol) {
    case psPoint:
      canvas.Ellipse(x - s1, y - s1, x + s1, y + s1);
      break;
    case psCircle:
      canvas.Ellipse(x - s3, y - s3, x + s3, y + s3);
      break;
    case psXMark:
      stroke(x - s3, y - s3, x + s3, y + s3);
      stroke(x + s3, y - s3, x - s3, y + s3);
      break;
    case psPlus:
      stroke(x - s3, y, x + s3, y);
      stroke(x, y - s3, x, y + s3);
      break;
    case psStar:
      stroke(x - s3, y - s3, x + s3, y + s3);
      stroke(x + s3, y - s3, x - s3, y + s3);
      stroke(x - s3, y, x + s3, y);
      break;
    case psSquare:
      canvas.Rectangle(x - s3, y - s3, x + s3 + 1, y + s3 + 1);
      break;
    case psTriangleDown:
      canvas.Polygon({{x - s3, y - s2}, {x + s3, y - s2}, {x, y + s3}});
      break;
    case psTriangleUp:
      canvas.Polygon({{x - s3, y + s2}, {x + s3, y + s2}, {x, y - s3}});
      break;
    case psTriangleLeft:
      canvas.Polygon({{x + s2, y - s3}, {x + s2, y + s3}, {x - s3, y}});
      break;
    case psTriangleRight:
      canvas.Polygon({{x - s2, y - s3}, {x - s2, y + s3}, {x + s3, y}});
      break;
    default:
      break;
  }
}

void TPlot::DrawAddedData(TPlotCanvas& canvas, const TDataPointList& curve)
{
  if (curve.Count() < 2 || !IsValid()) {
    return;
  }
  system_.Setup();
  const TDataPoint& newest = curve[curve.Count() - 1];
  const TDataPoint& previous = curve[curve.Count() - 2];
  // Compared as values: a logarithmic axis stores exponents, so its value
  // bounds are the linear ones.
  const auto inside = [](const TKooAxis& axis, long double value) {
    const long double a = axis.IsLog() ? axis.GetLinLower() : axis.GetLower();
    const long double b = axis.IsLog() ? axis.GetLinUpper() : axis.GetUpper();
    return std::min(a, b) <= value && value <= std::max(a, b);
  };
  if (!inside(system_.X(), newest.GetX()) || !inside(system_.Y(), newest.GetY())) {
    return;
  }
  SetSolidLine(canvas);
  canvas.SetPen(TPen{curve.GetColor(), TPenStyle::Solid, TPenMode::Copy});
  canvas.MoveTo(XToScreen(previous.GetX()), YToScreen(previous.GetY()));
  canvas.LineTo(XToScreen(newest.GetX()), YToScreen(newest.GetY()));
}
