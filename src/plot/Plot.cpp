#include "plot/Plot.h"

#include <algorithm>
#include <cmath>

#include "plot/Mathext.h"
#include "plot/Rounding.h"

namespace {

// The widest texts the scale and labels are given room for.
constexpr std::string_view scaleSample = "-0.0E-00";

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
