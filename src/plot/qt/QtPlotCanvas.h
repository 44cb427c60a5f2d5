// The plot's canvas over a QPainter: screen backing image, SVG generator,
// PNG image or printer alike. The painter must be active for the canvas's
// whole life and is left in its original state afterwards. Consecutive
// strokes in one pen are gathered into one path, so a curve reaches the
// device (and an SVG file) as a single path and a long curve strokes fast.
// Used by the thread that owns the painter (for widgets, the UI thread).
#pragma once

#include <QPainter>
#include <QPainterPath>

#include "plot/PlotCanvas.h"

class TQtPlotCanvas : public TPlotCanvas {
public:
  explicit TQtPlotCanvas(QPainter& painter);
  ~TQtPlotCanvas() override;
  TQtPlotCanvas(const TQtPlotCanvas&) = delete;
  TQtPlotCanvas& operator=(const TQtPlotCanvas&) = delete;

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Polygon(const std::vector<TCanvasPoint>& points) override;
  void FillRect(int left, int top, int right, int bottom) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  int PixelsPerInch() const override;

  void EndFigure() override { Flush(); }

  // Draws the strokes gathered so far.
  void Flush();

  static QColor ToQColor(TColor color);

private:
  void ApplyPenAndBrush();
  QFont ToQFont() const;

  QPainter& painter_;
  QPainterPath path_;
  QPoint position_;
  QPoint pathEnd_;
  TPen pathPen_;
  bool pathOpen_ = false;
};
