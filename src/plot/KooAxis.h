// The axes of the plot's coordinate system: bounds, pixel extension, linear
// and logarithmic value/pixel transforms, validity and the division of an
// axis into labelled scale lines. Owned by TPlot (through TKooSystem); not
// thread-safe, used from the thread that owns the plot.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum TAxisType { INVALID_AXIS = 0, X_AXIS = 1, Y_AXIS = 2 };

// The density of the scale lines: factors 1, 2, 5, 10, 20, 50. The reset
// state means "not chosen by the user", so the division may pick a factor.
// A factor the division picked stays automatic: it is picked again for every
// range, while one the user stepped to with NextVal or PrevVal is kept.
class TScaleLineFactMan {
public:
  TScaleLineFactMan() { Reset(); }
  void Reset();
  int AktVal() const;
  int NextVal();
  int PrevVal();
  bool IsReset() const { return reset_; }
  // The division's own choice: the factor at index (1 to 6), not the user's.
  void Choose(int index);
  bool IsAutomatic() const { return automatic_; }

private:
  int index_ = 1;
  bool reset_ = true;
  bool automatic_ = true;
};

struct TScaleLine {
  int pixel = 0;
  // Label text; empty for an unlabelled line.
  std::string label;
};

struct TScaleDivision;
// Whether a division's labels stand clear of each other (and of whatever
// else the surface draws there) where they would be written.
using TLabelsClear = std::function<bool(const TScaleDivision&)>;

struct TScaleDivision {
  enum Kind { Linear, Equidistant, Decades };
  Kind kind = Linear;
  // The common "x 10^exponent" of a linear axis's labels.
  int exponent = 0;
  std::vector<TScaleLine> lines;
};

// A logarithmic axis stores its bounds as decade exponents (log10 of the
// values); a linear one stores the values. The Y axis runs from its start
// (bottom pixel) to its end (top pixel), so its pixel length is negative.
class TKooAxis {
public:
  explicit TKooAxis(TAxisType type);
  TKooAxis(const TKooAxis&) = delete;
  TKooAxis& operator=(const TKooAxis&) = delete;

  void Init();
  // Recomputes range, pixel length and the transform factors from the bounds
  // and the extension; bound changes take effect at the next Setup.
  void Setup();
  bool SetupDone() const { return setupDone_; }
  // Valid when the bounds are finite and differ and the type is a real axis.
  bool IsValid() const;
  std::string GetInvalidStr() const;

  void SetExtension(int start, int end, int position);
  // Pixel coordinate of a value. Linear axes round to a whole pixel;
  // logarithmic ones do not. Values <= 0 on a logarithmic axis map to the
  // axis start.
  long double ValueToCoord(long double value) const;
  // Value at a pixel (on a logarithmic axis 10 to the exponent there).
  long double CoordToValue(long double pixel) const;
  // Value at a pixel in stored units (the exponent on a logarithmic axis).
  long double CoordToDec(long double pixel) const;

  // Divides the axis into scale lines at whole pixels. A density the user
  // has not chosen is picked for the range at hand: the lowest factor that
  // gives at least four intervals, lowered while labelsClear (when given)
  // finds the labels crowded. The chosen factor is stored in the axis.
  TScaleDivision Divide(const TLabelsClear& labelsClear = {});

  long double GetLower() const { return lower_; }
  long double GetUpper() const { return upper_; }
  void SetLower(long double value) { lower_ = value; }
  void SetUpper(long double value) { upper_ = value; }
  long double GetRange() const { return range_; }
  long double GetScaleFactor() const { return scaleFactor_; }
  long double GetPixelsPerDecade() const { return pixelsPerDecade_; }
  long double GetDecades() const { return decades_; }
  long double GetLinLower() const { return linLower_; }
  long double GetLinUpper() const { return linUpper_; }
  int GetPixelStart() const { return pixelStart_; }
  int GetPixelEnd() const { return pixelEnd_; }
  int GetPixelLength() const { return pixelLength_; }
  int GetPosition() const { return position_; }
  int GetScaleSpace() const { return scaleSpace_; }
  void SetScaleSpace(int pixels) { scaleSpace_ = pixels; }
  int GetLabelSpace() const { return labelSpace_; }
  void SetLabelSpace(int pixels) { labelSpace_ = pixels; }
  int GetScaleLineFactor() const { return scaleLineFactor_; }
  void SetScaleLineFactor(int factor) { scaleLineFactor_ = factor; }
  TScaleLineFactMan& FactMan() { return factMan_; }
  const std::string& GetLabel() const { return label_; }
  void SetLabel(std::string label) { label_ = std::move(label); }
  TAxisType GetType() const { return type_; }
  bool IsLog() const { return log_; }
  void SetLog(bool log) { log_ = log; }

private:
  void DivideEquidistant(TScaleDivision& division, bool logarithmic, const TLabelsClear& labelsClear);
  void DivideWithFactor(TScaleDivision& division, bool logarithmic, int f) const;
  void DivideDecades(TScaleDivision& division) const;
  bool PixelOnAxis(int pixel) const;

  long double lower_ = 0;
  long double upper_ = 10;
  long double range_ = 10;
  int pixelStart_ = 0;
  int pixelEnd_ = 0;
  int pixelLength_ = 0;
  int position_ = 0;
  long double linLower_ = 1;
  long double linUpper_ = 1e10L;
  long double decades_ = 10;
  long double pixelsPerDecade_ = 0;
  long double scaleFactor_ = 0;
  int scaleSpace_ = 0;
  int labelSpace_ = 0;
  int scaleLineFactor_ = 1;
  TScaleLineFactMan factMan_;
  std::string label_;
  TAxisType type_;
  bool log_ = false;
  bool setupDone_ = false;
};

// The X axis and the Y axis of one plot.
class TKooSystem {
public:
  TKooSystem() : x_(X_AXIS), y_(Y_AXIS) {}
  void Init();
  void Setup();
  bool SetupDone() const { return x_.SetupDone() && y_.SetupDone(); }
  bool IsValid() const { return x_.IsValid() && y_.IsValid(); }
  std::string GetInvalidStr() const;
  void SetXExtension(int start, int end, int position) { x_.SetExtension(start, end, position); }
  void SetYExtension(int start, int end, int position) { y_.SetExtension(start, end, position); }
  TKooAxis& X() { return x_; }
  TKooAxis& Y() { return y_; }
  const TKooAxis& X() const { return x_; }
  const TKooAxis& Y() const { return y_; }

private:
  TKooAxis x_;
  TKooAxis y_;
};
