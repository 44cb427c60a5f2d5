// TPlot's drawing of the data: the curves clipped to the plot, their plot
// symbols, and the newest segment drawn while the data come in.
#include "plot/Plot.h"

#include <algorithm>
#include <cmath>

#include "plot/Rounding.h"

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
