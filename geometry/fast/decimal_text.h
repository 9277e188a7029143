// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal texts of the CSV and JSON rows, as std::to_chars writes them, made
// with whole-number arithmetic where the library's general conversion costs
// several times as much: a double with six decimal places (the degrees, made
// once per centre) and a whole number (the record number of every row).
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvel::fast {

/// 128-bit whole numbers, which GCC and Clang provide.
__extension__ using UnsignedWide = unsigned __int128;

/// The eight decimal digits of a number below 10^8, most significant first, as
/// the bytes of a word in memory (little-endian), each byte a digit's value 0
/// to 9. Each step splits every lane of the word at once: into two halves of
/// four digits, each into two of two, each into two digits. The multiplications
/// divide exactly for the lanes' ranges: x * 10486 >> 20 is x / 100 for x
/// below 10^4, x * 103 >> 10 is x / 10 for x below 100, and no lane's product
/// reaches the next lane.
inline std::uint64_t eightDigitValues(std::uint32_t value)
{
    const std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
    const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t twos = hundreds | (fours - 100 * hundreds) << 16;
    const std::uint64_t tens = (twos * 103 >> 10) & 0x000F000F000F000Fu;
    return tens | (twos - 10 * tens) << 8;
}

/// The digits of a number below 10^8 without the zeros in front (at least
/// one digit stays, for 0) as the bytes of a word in memory, and their count.
struct ShortDigits {
    std::uint64_t text;
    unsigned count;
};
inline ShortDigits shortDigits(std::uint32_t value)
{
    // The zeros in front are the word's first bytes in memory.
    const std::uint64_t digits = eightDigitValues(value);
    const auto leading = static_cast<unsigned>(std::countr_zero(digits | std::uint64_t{1} << 56)) / 8;
    return {(digits + 0x3030303030303030u) >> (8 * leading), 8 - leading};
}

/// Writes `value` with six decimal places, '-' in front when it is negative,
/// exactly as std::to_chars(out, out + 32, value, std::chars_format::fixed, 6)
/// does, into the 32 characters at `out`; returns the end.
inline char* putFixedSixDecimals(char* out, double value)
{
    // value = mantissa x 2^-shift. From 2^-10 up to 2^10 the shift lies between
    // 43 and 62, so mantissa x 10^6 (below 2^73) and the part that the shift
    // cuts off are exact in 128 bits; other values, and a cut-off part of
    // exactly one half (where the rounding to even decides), go to the library.
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 0x1p-10 && magnitude < 0x1p10))
        return std::to_chars(out, out + 32, value, std::chars_format::fixed, 6).ptr;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const auto shift = static_cast<unsigned>(1075 - (bits >> 52));
    const UnsignedWide scaled = static_cast<UnsignedWide>(mantissa) * 1000000u;
    auto millionths = static_cast<std::uint64_t>(scaled >> shift);
    const auto cutOff = static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (cutOff == half)
        return std::to_chars(out, out + 32, value, std::chars_format::fixed, 6).ptr;
    millionths += cutOff > half;
    if (value < 0)
        *out++ = '-';
    // The whole part (below 1025), the point, then six digits with their
    // zeros: the last six of the eight that the word of the fraction holds.
    if constexpr (std::endian::native != std::endian::little)
        return std::to_chars(out, out + 32, magnitude, std::chars_format::fixed, 6).ptr;
    const ShortDigits whole = shortDigits(static_cast<std::uint32_t>(millionths / 1000000));
    std::memcpy(out, &whole.text, 8);
    out += whole.count;
    *out++ = '.';
    const std::uint64_t fraction =
        eightDigitValues(static_cast<std::uint32_t>(millionths % 1000000)) + 0x3030303030303030u;
    std::memcpy(out, reinterpret_cast<const char*>(&fraction) + 2, 6);
    return out + 6;
}


/// Writes the decimal digits of `value` as std::to_chars does into the 24
/// characters at `out` (up to 8 past the digits may be written); returns the
/// end of the digits. Up to eight digits take one word, up to sixteen two.
inline char* putWholeNumber(char* out, std::uint64_t value)
{
    constexpr std::uint64_t hundredMillion = 100000000;
    if constexpr (std::endian::native != std::endian::little)
        return std::to_chars(out, out + 24, value).ptr;
    if (value >= hundredMillion * hundredMillion)
        return std::to_chars(out, out + 24, value).ptr;
    const bool twoWords = value >= hundredMillion;
    const ShortDigits first = shortDigits(static_cast<std::uint32_t>(twoWords ? value / hundredMillion : value));
    std::memcpy(out, &first.text, 8);
    out += first.count;
    if (!twoWords)
        return out;
    const std::uint64_t last = eightDigitValues(static_cast<std::uint32_t>(value % hundredMillion)) + 0x3030303030303030u;
    std::memcpy(out, &last, 8);
    return out + 8;
}

}  // namespace quorvel::fast
