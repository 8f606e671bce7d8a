// The 80-bit x87 extended float as ten little-endian bytes, converted to and from double.
#pragma once

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<uint8_t, 10>;

// Exact: every double has an extended value (subnormals are normalised).
TExtendedBytes DoubleToExtended(double value);
// Rounds the 64-bit mantissa to the nearest double, ties to even; values beyond the double
// range become infinities or (below it) subnormals and zero.
double ExtendedToDouble(const uint8_t bytes[10]);
