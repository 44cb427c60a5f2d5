// The drawing surface the plot renders onto: pen, brush and font state plus a
// handful of drawing and measuring operations, all in integer device pixels.
// One implementation paints through Qt (screen, clipboard, printer); tests
// record the calls. A canvas is used by one thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/PlotTypes.h"

enum class TPenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
// NotXor inverts what lies beneath, so drawing the same figure twice restores it.
enum class TPenMode { Copy, NotXor };
enum class TBrushStyle { Solid, Clear };

struct TPen {
  TColor color = clBlack;
  TPenStyle style = TPenStyle::Solid;
  TPenMode mode = TPenMode::Copy;
  bool operator==(const TPen&) const = default;
};

struct TBrush {
  TColor color = clWhite;
  TBrushStyle style = TBrushStyle::Solid;
  bool operator==(const TBrush&) const = default;
};

struct TFont {
  std::string name = "Arial";
  int size = 10;  // points
  // Rotation in tenths of a degree, counter-clockwise; 900 writes upwards.
  int escapement = 0;
  TColor color = clBlack;
  bool operator==(const TFont&) const = default;
};

struct TCanvasPoint {
  int x = 0;
  int y = 0;
};

class TPlotCanvas {
public:
  virtual ~TPlotCanvas() = default;

  const TPen& Pen() const { return pen_; }
  const TBrush& Brush() const { return brush_; }
  const TFont& Font() const { return font_; }
  void SetPen(const TPen& pen) { pen_ = pen; }
  void SetBrush(const TBrush& brush) { brush_ = brush; }
  void SetFont(const TFont& font) { font_ = font; }
  void SetFontSize(int points) { font_.size = points; }

  // A curve is over: a canvas that gathers strokes ends its figure here, so
  // two curves in the same pen stay two figures.
  virtual void EndFigure() {}

  // A line from the pen position to (x, y), leaving out the end pixel; the pen
  // position moves there.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Figures in the box from (left, top) up to but excluding (right, bottom):
  // outlined with the pen and filled with the brush.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void Polygon(const std::vector<TCanvasPoint>& points) = 0;
  // Fills with the brush, no outline.
  virtual void FillRect(int left, int top, int right, int bottom) = 0;
  // Text in the current font with the top-left corner of its (unrotated) box
  // at (x, y); a rotated font turns the text about that point. The background
  // is left as it is.
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Extent of a text in the current font, in pixels.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;
  // Horizontal resolution in dots per inch.
  virtual int PixelsPerInch() const = 0;

private:
  TPen pen_;
  TBrush brush_;
  TFont font_;
};
