#include "plot/Mathext.h"

#include <cmath>

namespace {

// 10^27 is the largest power of ten a 64-bit mantissa holds exactly.
constexpr int maxExactPower = 27;

}  // namespace

// The decade rounding depends on log10(1000) being 3, not 3.0000000000000000002
// as the library's logarithm gives at this precision, so results next to a
// whole number are snapped to it when x is exactly that power of ten.
long double Log10(long double x)
{
  const long double l = std::log10(x);
  if (!std::isfinite(l)) {
    return l;
  }
  const long double whole = std::nearbyint(l);
  if (std::fabs(l - whole) < 1e-15L && std::fabs(whole) <= maxExactPower && Pow10(whole) == x) {
    return whole;
  }
  return l;
}

// Whole exponents are built exactly (negative ones by one correctly rounded
// division), so Pow10(-2) equals the literal 0.01.
long double Pow10(long double x)
{
  if (x == std::trunc(x) && std::fabs(x) <= maxExactPower) {
    long double power = 1;
    for (int i = 0; i < static_cast<int>(std::fabs(x)); ++i) {
      power *= 10;
    }
    return x < 0 ? 1 / power : power;
  }
  return std::pow(10.0L, x);
}
