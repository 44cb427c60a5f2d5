// The legend beside a plot, drawn over the plot canvas like the plot itself,
// so the console's legend strip and the runner's pictures share one look:
// a heading, then one entry a curve, its marker followed by its text lines.
// Plain functions; the caller's thread.
#pragma once

#include <string>
#include <vector>

#include "plot/PlotCanvas.h"
#include "plot/PlotTypes.h"

struct TLegendEntry {
  TColor color = clBlack;
  // lsNoLine and psNoSym together give a filled square in the colour;
  // otherwise a short line in the style, with the symbol on it.
  TLineStyle lineStyle = lsNoLine;
  TPlotSymbol symbol = psNoSym;
  std::vector<std::string> lines;
};

// Draws into the column from left to right, starting at top; returns the
// pixel below the last entry. Texts are in the plot's label font.
int DrawPlotLegend(TPlotCanvas& canvas, int left, int top, int right, const std::string& heading,
                   const std::vector<TLegendEntry>& entries);
