#include "plot/PlotLegend.h"

#include "plot/Plot.h"

int DrawPlotLegend(TPlotCanvas& canvas, int left, int top, int right, const std::string& heading,
                   const std::vector<TLegendEntry>& entries)
{
  canvas.SetFont(TFont{"Arial", 10, 0, clBlack});
  const int lineHeight = canvas.TextHeight("X");
  const int margin = canvas.TextWidth("0");
  const int markerWidth = 4 * margin;
  int y = top + margin;
  if (!heading.empty()) {
    canvas.SetFont(TFont{"Arial", 11, 0, clBlack});
    canvas.TextOut(left + margin, y, heading);
    y += canvas.TextHeight(heading) + margin;
    canvas.SetFont(TFont{"Arial", 10, 0, clBlack});
  }
  for (const TLegendEntry& entry : entries) {
    const int markerLeft = left + margin;
    const int middle = y + lineHeight / 2;
    const bool square = entry.lineStyle == lsNoLine && entry.symbol == psNoSym;
    const int side = lineHeight * 2 / 3;
    if (square) {
      canvas.SetBrush(TBrush{entry.color, TBrushStyle::Solid});
      canvas.FillRect(markerLeft, middle - side / 2, markerLeft + side, middle - side / 2 + side);
    } else {
      if (entry.lineStyle != lsNoLine) {
        canvas.SetPen(TPen{entry.color, TPlot::PenStyleOf(entry.lineStyle), TPenMode::Copy});
        canvas.MoveTo(markerLeft, middle);
        canvas.LineTo(markerLeft + markerWidth, middle);
        canvas.EndFigure();
      }
      if (entry.symbol != psNoSym) {
        canvas.SetPen(TPen{entry.color, TPenStyle::Solid, TPenMode::Copy});
        canvas.SetBrush(TBrush{clWhite, TBrushStyle::Clear});
        TPlot::DrawSymbol(canvas, markerLeft + markerWidth / 2, middle, entry.symbol);
        canvas.EndFigure();
      }
    }
    const int textLeft = markerLeft + (square ? side : markerWidth) + margin;
    for (const std::string& line : entry.lines) {
      if (textLeft < right) {
        canvas.TextOut(textLeft, y, line);
      }
      y += lineHeight;
    }
    if (entry.lines.empty()) {
      y += lineHeight;
    }
    y += lineHeight / 3;
  }
  return y;
}
