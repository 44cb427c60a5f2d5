// The plot component's own string table (validity texts and the texts of the
// window's context menu), looked up by number. Any thread.
#pragma once

#include <string>

constexpr int sPlotRange = 200;
constexpr int sPlotXAxis = 201;
constexpr int sPlotYAxis = 202;
constexpr int sPlotHideCoords = 204;
constexpr int sPlotShowCoords = 205;
constexpr int sPlotZoomOut = 206;
constexpr int sPlotZoomIn = 207;

// Empty for a number the table does not hold.
std::string LoadPlotString(int id);
