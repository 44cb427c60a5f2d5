// A canvas that records what the plot draws, with fixed text metrics so that
// layouts are predictable: a character is size/2 pixels wide and a line of
// text 1.5 x size pixels high, or with textFollowsDpi those sizes times
// dpi/96, as a printer's fonts grow with its resolution.
#pragma once

#include <string>
#include <vector>

#include "plot/PlotCanvas.h"

struct TRecord {
  enum Op { Line, Rect, Ellipse, Polygon, Fill, Text };
  Op op;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  std::vector<TCanvasPoint> points;
  std::string text;
  TPen pen;
  TBrush brush;
  TFont font;
};

class TRecordingCanvas : public TPlotCanvas {
public:
  explicit TRecordingCanvas(int dpi = 96, bool textFollowsDpi = false)
      : dpi_(dpi), textScale_(textFollowsDpi ? dpi : 96)
  {
  }

  void MoveTo(int x, int y) override
  {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override
  {
    Add(TRecord::Line, x_, y_, x, y);
    x_ = x;
    y_ = y;
  }
  void Rectangle(int l, int t, int r, int b) override { Add(TRecord::Rect, l, t, r, b); }
  void Ellipse(int l, int t, int r, int b) override { Add(TRecord::Ellipse, l, t, r, b); }
  void Polygon(const std::vector<TCanvasPoint>& points) override
  {
    Add(TRecord::Polygon, 0, 0, 0, 0).points = points;
  }
  void FillRect(int l, int t, int r, int b) override { Add(TRecord::Fill, l, t, r, b); }
  void TextOut(int x, int y, std::string_view text) override { Add(TRecord::Text, x, y, 0, 0).text = text; }
  int TextWidth(std::string_view text) override
  {
    return static_cast<int>(text.size()) * Font().size * textScale_ / (2 * 96);
  }
  int TextHeight(std::string_view) override { return Font().size * 3 * textScale_ / (2 * 96); }
  int PixelsPerInch() const override { return dpi_; }

  std::vector<TRecord> records;

  std::vector<TRecord> Of(TRecord::Op op) const
  {
    std::vector<TRecord> out;
    for (const TRecord& r : records) {
      if (r.op == op) {
        out.push_back(r);
      }
    }
    return out;
  }
  std::vector<TRecord> LinesIn(TColor color, TPenStyle style) const
  {
    std::vector<TRecord> out;
    for (const TRecord& r : Of(TRecord::Line)) {
      if (r.pen.color == color && r.pen.style == style) {
        out.push_back(r);
      }
    }
    return out;
  }
  std::vector<std::string> Texts() const
  {
    std::vector<std::string> out;
    for (const TRecord& r : Of(TRecord::Text)) {
      out.push_back(r.text);
    }
    return out;
  }

private:
  TRecord& Add(TRecord::Op op, int x1, int y1, int x2, int y2)
  {
    TRecord r{op, x1, y1, x2, y2, {}, {}, Pen(), Brush(), Font()};
    records.push_back(r);
    return records.back();
  }
  int dpi_;
  int textScale_;
  int x_ = 0;
  int y_ = 0;
};
