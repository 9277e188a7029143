// SPDX-License-Identifier: GPL-3.0-or-later
// A double with six decimal places, as std::to_chars(..., std::chars_format::fixed, 6)
// writes it, from the double's exact binary value in whole-number arithmetic:
// the CSV and JSON rows' degrees, made once per centre, where the library's
// general conversion costs several times as much.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvel::cli {

/// 128-bit whole numbers, which GCC and Clang provide.
__extension__ using UnsignedWide = unsigned __int128;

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
    // The whole part (below 1025), the point, then six digits with their zeros.
    out = std::to_chars(out, out + 8, millionths / 1000000).ptr;
    *out++ = '.';
    auto fraction = static_cast<std::uint32_t>(millionths % 1000000);
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + 6;
}

}  // namespace quorvel::cli
