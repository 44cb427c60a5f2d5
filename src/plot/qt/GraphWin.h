// TGraphWin: the interactive plot widget. It owns one TPlot, draws it into a
// backing image (so a continuous curve adds its newest segment without a full
// repaint), and turns mouse gestures into rubber-band zoom, stepwise zoom
// back (right button), panning (Shift + left button) and a coordinate
// read-out. It also copies the plot to the clipboard (SVG and PNG) and prints
// it on one page. Property setters only store: the owner calls Refresh or
// Plot afterwards. User-interface thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "plot/Plot.h"
#include "plot/PlotLegend.h"

class QPrinter;
class TQtPlotCanvas;

class TGraphWin : public QWidget {
  Q_OBJECT

public:
  // handler(sender, x, y): the plot coordinates under the mouse, clamped
  // into the plot area.
  using TCoordChangedEvent = std::function<void(TGraphWin*, long double, long double)>;

  explicit TGraphWin(QWidget* parent = nullptr);
  ~TGraphWin() override;

  // ---- data (forwarded to the plot) ----
  // Lays the plot out first when a clipboard copy or print used the layout
  // last, so that a continuous plot draws the new segment at once.
  void AddData(long double x, long double y);
  void ClearData()
  {
    plot_.ClearData();
    Invalidate();
  }
  void NewDataSet()
  {
    plot_.NewCurve();
    Invalidate();
  }
  void DeleteDataSet(int index)
  {
    plot_.DeleteCurve(index);
    Invalidate();
  }
  void DeleteCurrentDataSet()
  {
    plot_.DeleteCurrentCurve();
    Invalidate();
  }
  void DeleteAllDataSets()
  {
    plot_.DeleteAllCurves();
    Invalidate();
  }
  void Hold()
  {
    plot_.Hold();
    Invalidate();
  }
  void DeleteHeldCurves()
  {
    plot_.DeleteHeldCurves();
    Invalidate();
  }
  int GetNumDataSets() const { return plot_.GetNumDataSets(); }

  void IncXScaleLineFactor()
  {
    plot_.IncXScaleLineFactor();
    Invalidate();
  }
  void DecXScaleLineFactor()
  {
    plot_.DecXScaleLineFactor();
    Invalidate();
  }
  void IncYScaleLineFactor()
  {
    plot_.IncYScaleLineFactor();
    Invalidate();
  }
  void DecYScaleLineFactor()
  {
    plot_.DecYScaleLineFactor();
    Invalidate();
  }
  void ResetScaleLineFactors()
  {
    plot_.ResetScaleLineFactors();
    Invalidate();
  }
  std::string GetInvalidStr() const { return plot_.GetInvalidStr(); }

  // ---- display ----
  // Redraws the plot now and drops the selection rectangle.
  void Refresh();
  // Back to the stored ranges and automatic density, then redraws.
  void Plot();
  // Clears the zoom stack, stores XFrom, XTo, YFrom and YTo into the axes
  // (ending any zoom or pan) and refreshes.
  void UnZoom();

  // The plot as SVG ("image/svg+xml") and PNG image in one clipboard entry.
  // False (clipboard untouched) for an invalid coordinate system.
  bool CopyToClipBoard();
  // The clipboard's pictures on their own; empty for an invalid coordinate system.
  QByteArray SvgPicture();
  QImage ImagePicture();
  // A legend for the copied and printed pictures, which leave the window's
  // surroundings behind: a column of width screen pixels (scaled with the
  // printer's resolution) on the right of the plot. No entries, no legend.
  void SetPageLegend(std::string heading, std::vector<TLegendEntry> entries, int width);
  // Prints one page on the printer; colour or black follows its colour
  // mode. False for an invalid coordinate system or a printer that cannot
  // start.
  bool Print(QPrinter& printer);
  // Prints to pdfFileName as a PDF file, or to the default printer when the
  // name is empty. False when the name is empty and no printer is set up:
  // the caller then asks the user for a file.
  bool Print(const QString& pdfFileName = QString());
  static bool HasPrinter();

  // ---- properties ----
  TColor GetBkColor() const { return bkColor_; }
  void SetBkColor(TColor color);
  TColor GetColor() const { return plot_.GetColor(); }
  void SetColor(TColor color)
  {
    plot_.SetColor(color);
    Invalidate();
  }
  TLineStyle GetLineStyle() const { return plot_.GetStyle(); }
  void SetLineStyle(TLineStyle style)
  {
    plot_.SetStyle(style);
    Invalidate();
  }
  TPlotSymbol GetPlotSymbol() const { return plot_.GetPlotSymbol(); }
  void SetPlotSymbol(TPlotSymbol symbol)
  {
    plot_.SetPlotSymbol(symbol);
    Invalidate();
  }
  bool GetAutoScale() const { return plot_.GetAutoScale(); }
  void SetAutoScale(bool on)
  {
    plot_.SetAutoScale(on);
    Invalidate();
  }
  bool GetLogXAxis() const { return plot_.IsLogXAxis(); }
  void SetLogXAxis(bool log);
  bool GetLogYAxis() const { return plot_.IsLogYAxis(); }
  void SetLogYAxis(bool log);
  // Reading gives the axis's current (possibly zoomed or panned) bound;
  // writing stores the value for UnZoom as well as in the axis.
  long double GetXFrom() const { return plot_.GetXFrom(); }
  void SetXFrom(long double value);
  long double GetXTo() const { return plot_.GetXTo(); }
  void SetXTo(long double value);
  long double GetYFrom() const { return plot_.GetYFrom(); }
  void SetYFrom(long double value);
  long double GetYTo() const { return plot_.GetYTo(); }
  void SetYTo(long double value);
  std::string GetXLabel() const { return plot_.GetXLabel(); }
  void SetXLabel(const std::string& label);
  std::string GetYLabel() const { return plot_.GetYLabel(); }
  void SetYLabel(const std::string& label);
  std::string GetTitle() const { return plot_.GetTitle(); }
  void SetTitle(const std::string& title);
  int GetCurrentDataSet() const { return plot_.GetCurrentCurve(); }
  void SetCurrentDataSet(int index)
  {
    plot_.SetCurrentCurve(index);
    Invalidate();
  }
  bool GetGrid() const { return plot_.GetGrid(); }
  void SetGrid(bool grid);
  bool GetZoomEnabled() const { return zoomEnabled_; }
  void SetZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
  bool GetPanningEnabled() const { return panningEnabled_; }
  void SetPanningEnabled(bool enabled) { panningEnabled_ = enabled; }
  bool GetShowMouseCoords() const { return showMouseCoords_; }
  // Switching off erases the read-out at once.
  void SetShowMouseCoords(bool show);
  bool GetContinuous() const { return plot_.GetContinuous(); }
  void SetContinuous(bool continuous)
  {
    plot_.SetContinuous(continuous);
    Invalidate();
  }
  void SetOnCoordChanged(TCoordChangedEvent handler) { onCoordChanged_ = std::move(handler); }
  QString GetPrintJobTitle() const { return printJobTitle_; }
  void SetPrintJobTitle(const QString& title) { printJobTitle_ = title; }

  // The read-out's two lines ("x=..." and "y=..."); empty while none is shown.
  QString MouseCoordsText() const;
  // The last drawn screen picture (what paintEvent shows, without overlays).
  const QImage& ScreenImage() const { return backing_; }
  const TPlot& GetPlot() const { return plot_; }
  // The plot for settings the window keeps no copy of; the next drawing
  // lays it out afresh. Ranges go through SetXFrom and the like, so that
  // UnZoom finds them.
  TPlot& EditPlot()
  {
    layoutInitialised_ = false;
    Invalidate();
    return plot_;
  }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ScreenPlot();
  void EnsureBacking();
  void InitScreenPlot(TQtPlotCanvas& canvas);
  void ResizeSelection();
  // Draws the plot, and the page legend beside it, for a clipboard picture
  // or a printed page.
  void RenderPage(QPainter& painter, int width, int height, bool colour);
  // The picture's width for the clipboard: the window's and the legend's.
  int PictureWidth() const;
  QPoint Clamp(QPoint point) const;
  void Invalidate() { backingValid_ = false; }

  TPlot plot_;
  QImage backing_;
  bool backingValid_ = false;
  TColor bkColor_ = clWhite;
  long double xFrom_ = 0;
  long double xTo_ = 0;
  long double yFrom_ = 0;
  long double yTo_ = 0;
  bool zoomEnabled_ = false;
  bool panningEnabled_ = false;
  bool showMouseCoords_ = false;
  TCoordChangedEvent onCoordChanged_;
  QString printJobTitle_ = QStringLiteral("Performance Graph");
  std::string pageLegendHeading_;
  std::vector<TLegendEntry> pageLegend_;
  int pageLegendWidth_ = 0;

  bool printing_ = false;
  bool layoutInitialised_ = false;
  bool leftDown_ = false;
  bool rubberBandDrawn_ = false;
  bool selectionVisible_ = false;
  QPoint corner1_;
  QPoint corner2_;
  int previousXStart_ = 0;
  int previousYStart_ = 0;
  int previousWidth_ = 1;
  int previousHeight_ = 1;
  bool panning_ = false;
  QPoint panStart_;
  QPoint lastMouse_;
  bool readoutShown_ = false;
  long double readoutX_ = 0;
  long double readoutY_ = 0;
};
