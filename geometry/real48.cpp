// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/real48.h"

#include "geometry/errors.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorvel {

namespace {
constexpr int exponentBias = 129;
constexpr int fractionBits = 39;
constexpr std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
constexpr std::uint64_t significandLimit = std::uint64_t{1} << (fractionBits + 1);

// The 80-bit extended format: a 64-bit significand with an explicit leading
// bit, then 15 exponent bits biased by 16383 and the sign. Working on these bits
// directly keeps a store or a read to a few integer operations.
static_assert(std::numeric_limits<Extended>::digits == 64, "Extended must be the x87 80-bit format");
constexpr int extendedBias = 16383;
constexpr int extendedExponentMask = 0x7FFF;

// The double format: 52 fraction bits, of which a Real48 keeps the top 39.
constexpr int doubleBias = 1023;
constexpr int doubleCut = 52 - fractionBits;
constexpr std::uint64_t doubleSign = std::uint64_t{1} << 63;

struct ExtendedBits {
    std::uint64_t significand;
    int exponent;  // biased, 0 to 0x7FFF
    bool negative;
};

ExtendedBits bitsOf(Extended value)
{
    unsigned char raw[sizeof(Extended)] = {};
    std::memcpy(raw, &value, 10);
    ExtendedBits bits{};
    std::memcpy(&bits.significand, raw, 8);
    const unsigned signAndExponent = raw[8] | (raw[9] << 8);
    bits.exponent = static_cast<int>(signAndExponent & extendedExponentMask);
    bits.negative = (signAndExponent & 0x8000) != 0;
    return bits;
}

}  // namespace

Real48 Real48::storeWide(Extended value)
{
    const ExtendedBits bits = bitsOf(value);
    if (bits.exponent == extendedExponentMask)  // infinity or NaN
        throw Error(messages::floatingPointOverflow);
    // Below 2^-128 (zero and the subnormals included) the stored value is 0,
    // decided before any rounding.
    int exponent = bits.exponent - extendedBias + exponentBias;
    if (exponent < 1 || bits.significand == 0)
        return Real48{};

    // Keep 40 bits; the first bit cut off alone decides the rounding.
    std::uint64_t significand = bits.significand >> 24;
    if ((bits.significand >> 23) & 1)
        ++significand;
    if (significand == significandLimit) {
        significand >>= 1;
        ++exponent;
    }
    if (exponent > 255)
        throw Error(messages::floatingPointOverflow);

    Real48 stored;
    const std::uint64_t doubleBits = (bits.negative ? doubleSign : 0) |
                                     (static_cast<std::uint64_t>(exponent - exponentBias + doubleBias) << 52) |
                                     ((significand & fractionMask) << doubleCut);
    stored.value_ = std::bit_cast<double>(doubleBits);
    return stored;
}

Real48 Real48::storeDouble(double value)
{
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (doubleExponent == 0x7FF)  // infinity or NaN
        throw Error(messages::floatingPointOverflow);
    // Below 2^-128 (zero and the subnormals included): 0, before any rounding.
    if (doubleExponent - doubleBias + exponentBias < 1)
        return Real48{};
    // Keep 40 of the 53 significant bits, rounding up when the first bit cut
    // off is 1; a carry runs on into the exponent, as it should.
    constexpr std::uint64_t cutMask = (std::uint64_t{1} << doubleCut) - 1;
    bits = (bits + (std::uint64_t{1} << (doubleCut - 1))) & ~cutMask;
    if (static_cast<int>((bits >> 52) & 0x7FF) - doubleBias + exponentBias > 255)
        throw Error(messages::floatingPointOverflow);
    Real48 stored;
    stored.value_ = std::bit_cast<double>(bits);
    return stored;
}

std::array<std::uint8_t, 6> Real48::bytes() const
{
    std::array<std::uint8_t, 6> bytes{};
    if (value_ == 0)
        return bytes;
    const auto bits = std::bit_cast<std::uint64_t>(value_);
    const std::uint64_t fraction = (bits >> doubleCut) & fractionMask;
    bytes[0] = static_cast<std::uint8_t>(static_cast<int>((bits >> 52) & 0x7FF) - doubleBias + exponentBias);
    for (int i = 0; i < 5; ++i)
        bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (bits & doubleSign)
        bytes[5] |= 0x80;
    return bytes;
}

std::array<std::uint16_t, 3> Real48::words() const
{
    const std::array<std::uint8_t, 6> b = bytes();
    std::array<std::uint16_t, 3> words{};
    for (int i = 0; i < 3; ++i)
        words[i] = static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return words;
}

std::int32_t truncToInt(Extended x)
{
    if (!(x > -2147483649.0L && x < 2147483648.0L))
        throw Error(messages::invalidFloatingPointOperation);
    return static_cast<std::int32_t>(x);
}

// lrint rounds in the current mode, the default one: to nearest, ties to even.
std::int32_t roundToInt(Extended x)
{
    if (!(x >= -2147483648.5L && x < 2147483647.5L))
        throw Error(messages::invalidFloatingPointOperation);
    return static_cast<std::int32_t>(std::lrint(x));
}

Extended frac(Extended x) { return x - std::trunc(x); }

void throwIntegerOverflow()
{
    throw Error(messages::integerOverflow);
}

}  // namespace quorvel
