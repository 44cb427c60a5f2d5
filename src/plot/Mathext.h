// Decimal logarithm and power of ten at long double precision, as used by the
// logarithmic axes. Free functions; any thread.
#pragma once

// Defined for x > 0; 0 gives -infinity and negative x NaN, so callers that
// may see such values check them first. Exact at powers of ten.
long double Log10(long double x);
// Exact for whole exponents up to 27 in magnitude (negative ones correctly
// rounded).
long double Pow10(long double x);
