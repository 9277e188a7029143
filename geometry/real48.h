// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric model of the calculation.
//
// Every stored real value is a Real48: six bytes holding a 40-bit significand
// (the leading 1 implied), an 8-bit exponent biased by 129 and a sign bit; no
// infinity, no NaN, no subnormals, and every bit pattern with exponent 0 reads
// as zero. All arithmetic runs in 80-bit extended precision (`long double` on
// x86-64) and a value is rounded to Real48 only when it is stored, so that
// every result is defined to the last bit.
#pragma once

#include <array>
#include <cstdint>

namespace quorvel {

/// 80-bit extended precision: a 64-bit significand, rounding to nearest, ties to even.
using Extended = long double;

class Real48 {
public:
    /// Zero: six zero bytes.
    constexpr Real48() = default;

    /// The value with these bytes: byte 0 the biased exponent, bytes 1 to 5 the
    /// fraction, least significant byte first, bit 7 of byte 5 the sign.
    static constexpr Real48 fromBytes(const std::array<std::uint8_t, 6>& bytes)
    {
        Real48 r;
        r.value_ = decode(bytes);
        return r;
    }

    /// The value with these three 16-bit words, low word first: word 0 holds the
    /// exponent in its low byte, the top bit of word 2 is the sign.
    static constexpr Real48 fromWords(std::uint16_t word0, std::uint16_t word1, std::uint16_t word2)
    {
        return fromBytes({static_cast<std::uint8_t>(word0 & 0xFF), static_cast<std::uint8_t>(word0 >> 8),
                          static_cast<std::uint8_t>(word1 & 0xFF), static_cast<std::uint8_t>(word1 >> 8),
                          static_cast<std::uint8_t>(word2 & 0xFF), static_cast<std::uint8_t>(word2 >> 8)});
    }

    /// Stores an extended value, the only narrowing of the model:
    /// - a magnitude below 2^-128 (zero included) becomes 0, silently, the test
    ///   made before rounding;
    /// - otherwise the significand is cut to 40 bits and rounded up when the first
    ///   bit cut off is 1 (so exact halves go away from zero);
    /// - a result of 2^127 or more, an infinity or a NaN throws
    ///   Error("Floating point overflow").
    static Real48 store(Extended value)
    {
        // Most stored values (whole numbers, sums of stored values) are doubles
        // already; the rest keep the extended bits that the rounding looks at.
        const auto narrow = static_cast<double>(value);
        if (static_cast<Extended>(narrow) == value)
            return storeDouble(narrow);
        return storeWide(value);
    }

    /// The same store for a double value.
    static Real48 storeDouble(double value);

    /// The store of a 32-bit whole number: always exact, as 40 significant
    /// bits hold every one of them.
    static constexpr Real48 ofWhole(std::int32_t value)
    {
        Real48 stored;
        stored.value_ = value;
        return stored;
    }

    /// The exact value, read into extended precision.
    Extended value() const { return value_; }

    /// The same exact value in double, for calculations that work in double.
    double exactDouble() const { return value_; }

    /// The six bytes of the value; every pattern with exponent 0 reads back as
    /// six zero bytes, since they all hold zero.
    std::array<std::uint8_t, 6> bytes() const;

    /// The three 16-bit words, low word first.
    std::array<std::uint16_t, 3> words() const;

    /// Comparison by value.
    friend bool operator==(const Real48& a, const Real48& b) { return a.value_ == b.value_; }
    friend auto operator<=>(const Real48& a, const Real48& b) { return a.value_ <=> b.value_; }

private:
    /// store() for values with more significant bits than a double holds.
    static Real48 storeWide(Extended value);

    /// The exact value of six bytes: the 40-bit significand times 2^(exponent - 129 - 39).
    static constexpr double decode(const std::array<std::uint8_t, 6>& bytes)
    {
        if (bytes[0] == 0)
            return 0;
        std::uint64_t fraction = 0;
        for (int i = 4; i >= 0; --i)
            fraction = (fraction << 8) | bytes[1 + i];
        fraction &= (std::uint64_t{1} << 39) - 1;
        double magnitude = static_cast<double>(fraction | (std::uint64_t{1} << 39));
        for (int shift = bytes[0] - 129 - 39; shift > 0; --shift)
            magnitude *= 2;
        for (int shift = bytes[0] - 129 - 39; shift < 0; ++shift)
            magnitude /= 2;
        return (bytes[5] & 0x80) ? -magnitude : magnitude;
    }

    // Every Real48 value is exact in double (40 significant bits, exponents from
    // -128 to 126), so the value itself is kept as a double: reading it, which
    // the calculation does far more often than storing, costs a conversion to
    // extended at most, and an 8-byte value moves through memory without the
    // stalls of the 10-byte extended format. The bytes are made when asked for.
    double value_ = 0;
};

/// Real to integer conversions, all with 32-bit signed results. A value whose
/// result does not fit throws Error("Invalid floating point operation").
/// truncToInt drops the fraction (towards zero).
std::int32_t truncToInt(Extended x);
/// roundToInt goes to the nearest whole number, a half going to the even neighbour.
std::int32_t roundToInt(Extended x);
/// frac(x) = x - truncToInt(x), in extended precision.
Extended frac(Extended x);

/// Throws Error("Integer overflow").
[[noreturn]] void throwIntegerOverflow();

/// 16-bit signed counter arithmetic with overflow checks: a result outside
/// -32768 to 32767 throws Error("Integer overflow").
inline std::int16_t checkedInt16(std::int32_t value)
{
    if (value < -32768 || value > 32767)
        throwIntegerOverflow();
    return static_cast<std::int16_t>(value);
}

}  // namespace quorvel
