// Rounding and integer arithmetic with the conventions the card geometry relies on.
#pragma once

#include <cmath>
#include <cstdint>

namespace num {

// Nearest integer, ties to even (banker's rounding), as the FPU does by default. rint gives the
// same result as nearbyint in that mode; nearbyint also saves and restores the floating-point
// environment on every call, which makes it some twenty times slower for long double.
inline int Round(long double v) { return static_cast<int>(std::rint(v)); }
inline int Round(double v) { return static_cast<int>(std::rint(v)); }
inline int Round(float v) { return static_cast<int>(std::rint(static_cast<double>(v))); }

// Toward zero.
inline int Trunc(long double v) { return static_cast<int>(v); }
inline int Trunc(double v) { return static_cast<int>(v); }

// Integer division truncating toward zero (C++ '/' already does).
inline int Div(int a, int b) { return a / b; }

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0.
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t p = static_cast<int64_t>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const int64_t ap = p < 0 ? -p : p;
    const int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    const int64_t q = (ap + ac / 2) / ac;
    return static_cast<int>(negative ? -q : q);
}

} // namespace num
