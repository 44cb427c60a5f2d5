// TPlot's drawing of the coordinate frame: the frame, the grid lines, the
// scale labels with their exponent markers, the axis labels and the title.
#include "plot/Plot.h"

#include <algorithm>

#include "plot/Rounding.h"

namespace {

constexpr int exponentFontSize = 8;

int Half(int value)
{
  return RoundToPixel(value * 0.5L);
}

}  // namespace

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
