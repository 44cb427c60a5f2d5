#include "plot/Rounding.h"

#include <climits>
#include <cmath>

#include "plot/Mathext.h"

// The default floating-point environment rounds to nearest with halves to
// even, and nothing in the program changes it; rint is then exactly the rule
// wanted, and far cheaper per pixel than floor with a parity test.
long double RoundHalfEven(long double x)
{
  return std::rint(x);
}

int RoundToPixel(long double x)
{
  if (std::isnan(x)) {
    return 0;
  }
  if (x >= static_cast<long double>(INT_MAX)) {
    return INT_MAX;
  }
  if (x <= static_cast<long double>(INT_MIN)) {
    return INT_MIN;
  }
  // lrint converts in the current (nearest, halves to even) mode; a plain
  // cast would switch the FPU to truncation and back for every pixel.
  return static_cast<int>(std::lrint(x));
}

long double RoundDown(long double x)
{
  if (x < 0) {
    x = x - 1;
  }
  return std::trunc(x);
}

long double RoundUp(long double x)
{
  if (x > 0) {
    x = x + 1;
  }
  return std::trunc(x);
}

long double Fract(long double x)
{
  const long double f = x - std::trunc(x);
  return std::fabs(f) > 0.999999L ? 0 : f;
}

long double Runden(long double x)
{
  const long double whole = std::trunc(x);
  const long double f = std::fabs(x - whole);
  if (std::fabs(f - 1) <= 1e-6L) {
    return x < 0 ? whole - 1 : whole + 1;
  }
  return whole;
}

long double DecadeStart(long double x)
{
  if (!(x > 0) || std::isinf(x)) {
    return 1;
  }
  long double l = Log10(x);
  if (l < 0) {
    l = l - 1;
  }
  return Pow10(std::trunc(l));
}

bool DecadeStartIncluded(long double a, long double b)
{
  long double t = b;
  if (t < 0) {
    t = t - 1;
  }
  return a <= std::trunc(t);
}

long double Distance(long double x1, long double y1, long double x2, long double y2)
{
  return std::hypot(x2 - x1, y2 - y1);
}
