#include "plot/DataModel.h"

void TDataPointList::AddValue(const TDataPoint& point)
{
  const long double x = point.GetX();
  const long double y = point.GetY();
  if (points_.empty()) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
  } else {
    if (x > maxX_) {
      maxX_ = x;
    }
    if (x < minX_) {
      minX_ = x;
    }
    if (y > maxY_) {
      maxY_ = y;
    }
    if (y < minY_) {
      minY_ = y;
    }
  }
  points_.push_back(point);
}

void TDataPointList::Clear()
{
  points_.clear();
}

TDataCurveList::TDataCurveList()
{
  NewCurve();
}

void TDataCurveList::NewCurve()
{
  curves_.push_back(std::make_unique<TDataPointList>());
  aktCurve_ = Count() - 1;
  SetColorOfIndex(aktCurve_);
}

void TDataCurveList::SetColorOfIndex(int index)
{
  if (index >= 0 && index < Count()) {
    Curve(index).SetColor(ColorOfIndex(index));
  }
}

void TDataCurveList::SetAktCurve(int index)
{
  if (index >= 0 && index < Count()) {
    aktCurve_ = index;
  }
}

TDataPointList* TDataCurveList::Current()
{
  return aktCurve_ >= 0 && aktCurve_ < Count() ? &Curve(aktCurve_) : nullptr;
}

const TDataPointList* TDataCurveList::Current() const
{
  return aktCurve_ >= 0 && aktCurve_ < Count() ? &Curve(aktCurve_) : nullptr;
}

TColor TDataCurveList::GetCurveColor() const
{
  return Current() ? Current()->GetColor() : 0;
}

void TDataCurveList::SetCurveColor(TColor color)
{
  if (TDataPointList* curve = Current()) {
    curve->SetColor(color);
  }
}

TLineStyle TDataCurveList::GetCurveStyle() const
{
  return Current() ? Current()->GetLineStyle() : lsSolid;
}

void TDataCurveList::SetCurveStyle(TLineStyle style)
{
  if (TDataPointList* curve = Current()) {
    curve->SetLineStyle(style);
  }
}

TPlotSymbol TDataCurveList::GetPlotSymbol() const
{
  return Current() ? Current()->GetPlotSymbol() : psNoSym;
}

void TDataCurveList::SetPlotSymbol(TPlotSymbol symbol)
{
  if (TDataPointList* curve = Current()) {
    curve->SetPlotSymbol(symbol);
  }
}

void TDataCurveList::AddData(long double x, long double y)
{
  if (TDataPointList* curve = Current()) {
    curve->AddValue(TDataPoint(x, y));
  }
}

void TDataCurveList::Clear()
{
  curves_.clear();
}

void TDataCurveList::DeleteCurve(int index)
{
  if (index < 0 || index >= Count()) {
    return;
  }
  if (index <= aktCurve_ && aktCurve_ > 0) {
    --aktCurve_;
  }
  curves_.erase(curves_.begin() + index);
  if (curves_.empty()) {
    curves_.push_back(std::make_unique<TDataPointList>());
    aktCurve_ = 0;
  }
}

void TDataCurveList::DeleteCurrentCurve()
{
  if (Current() == nullptr) {
    return;
  }
  curves_.erase(curves_.begin() + aktCurve_);
  if (curves_.empty()) {
    curves_.push_back(std::make_unique<TDataPointList>());
    aktCurve_ = 0;
  } else if (aktCurve_ >= Count()) {
    aktCurve_ = Count() - 1;
  }
}
