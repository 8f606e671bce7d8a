// Conversion between double and the x87 extended format, done bit by bit so that it does not
// depend on what long double is on the machine.
#include "toolkit/Extended.h"

#include <bit>

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr uint64_t kTopBit = uint64_t{1} << 63;

TExtendedBytes Pack(bool negative, int biasedExponent, uint64_t mantissa) {
    TExtendedBytes b{};
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    const uint16_t se = static_cast<uint16_t>((negative ? 0x8000 : 0) | (biasedExponent & 0x7FFF));
    b[8] = static_cast<uint8_t>(se);
    b[9] = static_cast<uint8_t>(se >> 8);
    return b;
}

} // namespace

TExtendedBytes DoubleToExtended(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) return Pack(negative, 0x7FFF, kTopBit | (fraction << 11)); // inf, NaN
    if (exponent == 0) {
        if (fraction == 0) return Pack(negative, 0, 0);
        // Subnormal double: normalise, the extended exponent has room for it.
        const int shift = std::countl_zero(fraction);
        return Pack(negative, -1011 - shift + kExtendedBias, fraction << shift);
    }
    return Pack(negative, exponent - kDoubleBias + kExtendedBias, kTopBit | (fraction << 11));
}

double ExtendedToDouble(const uint8_t bytes[10]) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const int se = bytes[8] | (bytes[9] << 8);
    const uint64_t sign = static_cast<uint64_t>(se >> 15) << 63;
    const int biased = se & 0x7FFF;
    if (biased == 0x7FFF) {
        if ((mantissa << 1) == 0) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
        return std::bit_cast<double>(sign | 0x7FF8000000000000ull | ((mantissa << 1) >> 12));
    }
    if (mantissa == 0) return std::bit_cast<double>(sign);
    // value = mantissa / 2^63 * 2^e once the mantissa is normalised (denormals use exponent 1).
    const int shift = std::countl_zero(mantissa);
    mantissa <<= shift;
    int e = (biased == 0 ? 1 : biased) - kExtendedBias - shift;
    if (e > kDoubleBias) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    auto roundShift = [](uint64_t m, int s) { // m >> s rounded to nearest, ties to even
        if (s >= 65) return uint64_t{0};
        const unsigned __int128 wide = m;
        const auto q = static_cast<uint64_t>(wide >> s);
        const unsigned __int128 rem = wide & ((static_cast<unsigned __int128>(1) << s) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (s - 1);
        return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
    };
    if (e >= 1 - kDoubleBias) {
        uint64_t m53 = roundShift(mantissa, 11);
        if (m53 == (uint64_t{1} << 53)) {
            m53 >>= 1;
            ++e;
            if (e > kDoubleBias) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
        }
        const uint64_t biasedOut = static_cast<uint64_t>(e + kDoubleBias);
        return std::bit_cast<double>(sign | (biasedOut << 52) | (m53 & ((uint64_t{1} << 52) - 1)));
    }
    // Subnormal result in units of 2^-1074; a carry into bit 52 gives the smallest normal,
    // which the bit layout expresses by itself.
    return std::bit_cast<double>(sign | roundShift(mantissa, -1011 - e));
}
