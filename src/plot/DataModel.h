// What the plot draws: points, curves (a point list with its colour, line
// style and plot symbol) and curve lists with one current curve that receives
// new points. Each container owns what it holds by value. Not thread-safe:
// used from the thread that owns the plot (the user-interface thread).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "plot/PlotTypes.h"

class TDataPoint {
public:
  TDataPoint(long double x, long double y) : x_(x), y_(y) {}
  long double GetX() const { return x_; }
  long double GetY() const { return y_; }

private:
  long double x_;
  long double y_;
};

// One curve. Points keep the order in which they were added; the extremes are
// meaningful only while the curve holds at least one point. A deque keeps
// appending O(1) without moving the points already held, however long the
// curve grows.
class TDataPointList {
public:
  TDataPointList() = default;
  ~TDataPointList() { Clear(); }

  void AddValue(const TDataPoint& point);
  void Clear();

  std::size_t Count() const { return points_.size(); }
  bool IsEmpty() const { return points_.empty(); }
  const TDataPoint& operator[](std::size_t index) const { return points_[index]; }
  const std::deque<TDataPoint>& Points() const { return points_; }

  TColor GetColor() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  TLineStyle GetLineStyle() const { return lineStyle_; }
  void SetLineStyle(TLineStyle style) { lineStyle_ = style; }
  TPlotSymbol GetPlotSymbol() const { return plotSymbol_; }
  void SetPlotSymbol(TPlotSymbol symbol) { plotSymbol_ = symbol; }

  long double GetMinX() const { return minX_; }
  long double GetMaxX() const { return maxX_; }
  long double GetMinY() const { return minY_; }
  long double GetMaxY() const { return maxY_; }

private:
  std::deque<TDataPoint> points_;
  TColor color_ = 0;
  TLineStyle lineStyle_ = lsSolid;
  TPlotSymbol plotSymbol_ = psNoSym;
  long double minX_ = 0;
  long double maxX_ = 0;
  long double minY_ = 0;
  long double maxY_ = 0;
};

// A set of curves with a current one. After construction it holds at least
// one curve until Clear; the current index then addresses an existing curve
// whenever the list is not empty.
class TDataCurveList {
public:
  TDataCurveList();
  ~TDataCurveList() { Clear(); }
  TDataCurveList(const TDataCurveList&) = delete;
  TDataCurveList& operator=(const TDataCurveList&) = delete;

  // Appends an empty curve, makes it current and colours it by its index.
  void NewCurve();
  void SetColorOfIndex(int index);
  // Ignored unless 0 <= index < Count().
  void SetAktCurve(int index);
  int GetAktCurve() const { return aktCurve_; }

  // The current curve's attributes; ignored (or defaults) while empty.
  TColor GetCurveColor() const;
  void SetCurveColor(TColor color);
  TLineStyle GetCurveStyle() const;
  void SetCurveStyle(TLineStyle style);
  TPlotSymbol GetPlotSymbol() const;
  void SetPlotSymbol(TPlotSymbol symbol);

  // Adds to the current curve; ignored while the list holds no curve.
  void AddData(long double x, long double y);
  // Removes every curve; the current index is left for the next NewCurve.
  void Clear();
  // Removes curve index (ignored when out of range); the current index moves
  // back when the removed curve was at or before it. An emptied list gets a
  // fresh default curve.
  void DeleteCurve(int index);
  // Removes the current curve; the index then addresses the curve that
  // followed it, or the last one.
  void DeleteCurrentCurve();

  int Count() const { return static_cast<int>(curves_.size()); }
  TDataPointList& Curve(int index) { return *curves_[static_cast<std::size_t>(index)]; }
  const TDataPointList& Curve(int index) const { return *curves_[static_cast<std::size_t>(index)]; }
  // Null while the list holds no curve.
  TDataPointList* Current();
  const TDataPointList* Current() const;

private:
  std::vector<std::unique_ptr<TDataPointList>> curves_;
  int aktCurve_ = 0;
};
