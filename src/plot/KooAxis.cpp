#include "plot/KooAxis.h"

#include <algorithm>
#include <cmath>

#include "plot/Convert.h"
#include "plot/Mathext.h"
#include "plot/PlotStrings.h"
#include "plot/Rounding.h"

namespace {

constexpr int factorTable[] = {1, 2, 5, 10, 20, 50};
constexpr int factorCount = 6;

// More lines than this cannot be told apart on any surface; the bound also
// keeps a degenerate or absurd range from looping for long.
constexpr int maxScaleLines = 2000;
constexpr long double maxDecades = 2000;

bool Usable(long double factor)
{
  return factor != 0 && std::isfinite(factor);
}

}  // namespace

void TScaleLineFactMan::Reset()
{
  index_ = 1;
  reset_ = true;
  automatic_ = true;
}

void TScaleLineFactMan::Choose(int index)
{
  index_ = std::clamp(index, 1, factorCount);
  // As if stepped up from the reset state: only a step leaves it.
  reset_ = reset_ && index_ == 1;
  automatic_ = true;
}

int TScaleLineFactMan::AktVal() const
{
  return factorTable[index_ - 1];
}

int TScaleLineFactMan::NextVal()
{
  if (index_ < factorCount) {
    ++index_;
  }
  reset_ = false;
  automatic_ = false;
  return AktVal();
}

int TScaleLineFactMan::PrevVal()
{
  if (index_ > 1) {
    --index_;
  }
  reset_ = false;
  automatic_ = false;
  return AktVal();
}

TKooAxis::TKooAxis(TAxisType type) : type_(type)
{
  Init();
}

void TKooAxis::Init()
{
  lower_ = 0;
  upper_ = 10;
  range_ = 10;
  pixelStart_ = pixelEnd_ = pixelLength_ = position_ = 0;
  scaleSpace_ = labelSpace_ = 0;
  scaleLineFactor_ = 1;
  factMan_.Reset();
  log_ = false;
  setupDone_ = false;
}

void TKooAxis::Setup()
{
  range_ = upper_ - lower_;
  pixelLength_ = pixelEnd_ - pixelStart_;
  if (type_ == Y_AXIS) {
    scaleFactor_ = pixelLength_ * 1.0L / range_;
  } else {
    scaleFactor_ = range_ / pixelLength_;
  }
  if (log_) {
    linLower_ = Pow10(lower_);
    linUpper_ = Pow10(upper_);
    decades_ = upper_ - lower_;
    pixelsPerDecade_ = pixelLength_ / decades_;
  }
  setupDone_ = true;
}

bool TKooAxis::IsValid() const
{
  return type_ != INVALID_AXIS && std::isfinite(lower_) && std::isfinite(upper_) && upper_ != lower_;
}

std::string TKooAxis::GetInvalidStr() const
{
  const bool degenerate = log_ ? std::trunc(lower_) == std::trunc(upper_) : lower_ == upper_;
  return degenerate ? LoadPlotString(sPlotRange) : std::string();
}

void TKooAxis::SetExtension(int start, int end, int position)
{
  pixelStart_ = start;
  pixelEnd_ = end;
  position_ = position;
}

long double TKooAxis::ValueToCoord(long double value) const
{
  if (log_) {
    if (!(value > 0) || !Usable(pixelsPerDecade_)) {
      return pixelStart_;
    }
    return (Log10(value) - lower_) * pixelsPerDecade_ + pixelStart_;
  }
  if (!Usable(scaleFactor_)) {
    return pixelStart_;
  }
  if (type_ == Y_AXIS) {
    return RoundHalfEven((value - lower_) * scaleFactor_ + pixelStart_);
  }
  return RoundHalfEven((value - lower_) / scaleFactor_ + pixelStart_);
}

long double TKooAxis::CoordToDec(long double pixel) const
{
  if (log_) {
    if (!Usable(pixelsPerDecade_)) {
      return lower_;
    }
    return lower_ + (pixel - pixelStart_) * 1.0L / pixelsPerDecade_;
  }
  if (!Usable(scaleFactor_)) {
    return lower_;
  }
  if (type_ == Y_AXIS) {
    return lower_ + (pixel - pixelStart_) / scaleFactor_;
  }
  return lower_ + scaleFactor_ * (pixel - pixelStart_);
}

long double TKooAxis::CoordToValue(long double pixel) const
{
  const long double dec = CoordToDec(pixel);
  return log_ ? Pow10(dec) : dec;
}

bool TKooAxis::PixelOnAxis(int pixel) const
{
  return std::min(pixelStart_, pixelEnd_) <= pixel && pixel <= std::max(pixelStart_, pixelEnd_);
}

TScaleDivision TKooAxis::Divide(const TLabelsClear& labelsClear)
{
  TScaleDivision division;
  if (log_ && !(decades_ < 1 && !DecadeStartIncluded(lower_, upper_))) {
    division.kind = TScaleDivision::Decades;
    DivideDecades(division);
  } else {
    division.kind = log_ ? TScaleDivision::Equidistant : TScaleDivision::Linear;
    DivideEquidistant(division, log_, labelsClear);
  }
  return division;
}

void TKooAxis::DivideEquidistant(TScaleDivision& division, bool logarithmic, const TLabelsClear& labelsClear)
{
  const long double d = DecadeStart(upper_ - lower_);
  const long double span = upper_ / d - lower_ / d;
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(lower_ / d)) {
    return;
  }
  if (!factMan_.IsAutomatic()) {
    DivideWithFactor(division, logarithmic, std::max(scaleLineFactor_, 1));
    return;
  }
  // Picked afresh for every range: a density that suited the first range
  // would crowd a wider one with lines and run its labels together.
  int index = 1;
  while (index < factorCount && span * factorTable[index - 1] < 4 && (!logarithmic || span > 0.9L)) {
    ++index;
  }
  for (;; --index) {
    TScaleDivision candidate;
    candidate.kind = division.kind;
    DivideWithFactor(candidate, logarithmic, factorTable[index - 1]);
    if (index == 1 || !labelsClear || labelsClear(candidate)) {
      division = std::move(candidate);
      break;
    }
  }
  factMan_.Choose(index);
  scaleLineFactor_ = factorTable[index - 1];
}

void TKooAxis::DivideWithFactor(TScaleDivision& division, bool logarithmic, int f) const
{
  const long double range = upper_ - lower_;
  const long double d = DecadeStart(range);
  const long double lo = lower_ / d;
  const long double hi = upper_ / d;
  const long double span = hi - lo;

  long double r = lo <= 0 ? std::fabs(Fract(lo * f)) : 1 - std::fabs(Fract(lo * f));
  if (std::fabs(r - 1) < 1e-6L) {
    r = 0;
  }
  long double p = r / span / f;
  const long double s = 1 / span / f;
  long double v = d * (lo + span * p);
  const long double valueStep = d / f;

  long double e = 1;
  if (!logarithmic) {
    e = DecadeStart(std::max(std::fabs(upper_), std::fabs(lower_)));
    division.exponent = static_cast<int>(RoundHalfEven(Log10(e)));
  }

  for (int count = 0; p <= 1.000001L && count < maxScaleLines; ++count) {
    TScaleLine line;
    line.pixel = RoundToPixel(pixelStart_ + pixelLength_ * p);
    if (std::fabs(v) < valueStep * 0.5L) {
      v = 0;
    }
    line.label = logarithmic ? FloatToStrFP(v, ffGeneral, 2, 2) : FloatToStrFP(v / e, ffGeneral, 5, 5);
    division.lines.push_back(std::move(line));
    p = p + s;
    v = v + valueStep;
  }
}

void TKooAxis::DivideDecades(TScaleDivision& division) const
{
  const long double first = RoundDown(lower_);
  const long double n = RoundUp(upper_) - first;
  if (!std::isfinite(n) || !(n > 0) || n > maxDecades || !Usable(pixelsPerDecade_)) {
    return;
  }
  const long double offset = (first - lower_) * pixelsPerDecade_;
  for (int k = 1; k <= static_cast<int>(n); ++k) {
    for (int m = 1; m <= 9; ++m) {
      const int pixel = RoundToPixel((Log10(m) + k - 1) * pixelsPerDecade_ + pixelStart_ + offset);
      if (!PixelOnAxis(pixel)) {
        continue;
      }
      TScaleLine line;
      line.pixel = pixel;
      if (m == 1) {
        line.label = FloatToStrFP(first + k - 1, ffGeneral, 2, 2);
      }
      division.lines.push_back(std::move(line));
    }
  }
}

void TKooSystem::Init()
{
  x_.Init();
  y_.Init();
}

void TKooSystem::Setup()
{
  x_.Setup();
  y_.Setup();
}

std::string TKooSystem::GetInvalidStr() const
{
  std::string text;
  const std::string xText = x_.GetInvalidStr();
  if (!xText.empty()) {
    text += xText + LoadPlotString(sPlotXAxis);
  }
  const std::string yText = y_.GetInvalidStr();
  if (!yText.empty()) {
    text += yText + LoadPlotString(sPlotYAxis);
  }
  return text;
}
