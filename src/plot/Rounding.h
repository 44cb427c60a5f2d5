// Rounding and distance helpers of the plot component: the decade rounding
// used by automatic scaling and scale division, and the pixel rounding used
// by every transform. Free functions without state; any thread.
#pragma once

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long double RoundHalfEven(long double x);
// RoundHalfEven as a pixel coordinate, clamped into the int range (NaN gives
// 0) so that far-away values never overflow the conversion.
int RoundToPixel(long double x);
// Truncates toward zero after stepping negative values down by one:
// 2.5 -> 2, -2.5 -> -3, -2 -> -3, 0 -> 0.
long double RoundDown(long double x);
// Truncates toward zero after stepping positive values up by one:
// 2.5 -> 3, -2.5 -> -2, 2 -> 3, 0 -> 0.
long double RoundUp(long double x);
// Fractional part with the sign of x; 0 when its magnitude exceeds 0.999999.
long double Fract(long double x);
// Integer part, moved one away from zero when the fraction is within 1e-6 of
// a whole step (2.9999999 -> 3).
long double Runden(long double x);
// The power of ten that starts x's decade: 0.05 -> 0.01, 5 -> 1, 10 -> 10; an
// exact negative power of ten goes one lower (0.01 -> 0.001). Only x > 0 has a
// decade; anything else (0, negative, NaN) gives 1, a neutral divisor.
long double DecadeStart(long double x);
// True when a whole decade exponent lies between exponents a and b (a <= b).
bool DecadeStartIncluded(long double a, long double b);
long double Distance(long double x1, long double y1, long double x2, long double y2);
