#include "plot/PlotStrings.h"

std::string LoadPlotString(int id)
{
  switch (id) {
    case sPlotRange:
      return "|Darstellungsbereich";
    case sPlotXAxis:
      return "||x-Achse:";
    case sPlotYAxis:
      return "||y-Achse:";
    case sPlotHideCoords:
      return "Koordinatenfenster verstecken";
    case sPlotShowCoords:
      return "Koordinatenfenster anzeigen";
    case sPlotZoomOut:
      return "Zoom aus";
    case sPlotZoomIn:
      return "Zoom ein";
    default:
      return {};
  }
}
