// SPDX-License-Identifier: GPL-3.0-or-later
// Digit writers for the texts of every contact: whole numbers written as words
// of eight characters, counts raised digit by digit. std::to_chars (the plain
// form, as geometry/ uses it) writes the same digits; these write them in place,
// without the calls, where one contact's texts cost no more than its arithmetic.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel::fast {

/// The two digits of each number from 0 to 99.
inline constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";

/// How many decimal digits a whole number has: from its bit length (times
/// log10(2), 1233 / 4096), less one where it lies below that power of ten.
inline std::size_t digitCount(unsigned long long value)
{
    static constexpr unsigned long long powers[20] = {1ULL,
                                                      10ULL,
                                                      100ULL,
                                                      1000ULL,
                                                      10000ULL,
                                                      100000ULL,
                                                      1000000ULL,
                                                      10000000ULL,
                                                      100000000ULL,
                                                      1000000000ULL,
                                                      10000000000ULL,
                                                      100000000000ULL,
                                                      1000000000000ULL,
                                                      10000000000000ULL,
                                                      100000000000000ULL,
                                                      1000000000000000ULL,
                                                      10000000000000000ULL,
                                                      100000000000000000ULL,
                                                      1000000000000000000ULL,
                                                      10000000000000000000ULL};
    // value | 1 keeps 0 at one digit, and no power of ten above 1 lies between value and value | 1.
    const unsigned long long atLeastOne = value | 1;
    const auto bits = static_cast<unsigned>(std::bit_width(atLeastOne));
    const unsigned estimate = bits * 1233 >> 12;  // floor(log10(2^bits)), 0 to 19
    return estimate + 1 - (atLeastOne < powers[estimate]);
}

/// A whole number below 10^8 as eight characters, right-aligned behind
/// blanks, in one 8-byte word in memory order (a box or a result line takes it
/// with a single store), and how many of them are digits.
struct RightAlignedDigits {
    std::uint64_t word;
    std::size_t count;

    /// The digits moved to the front of the word (the rest of it is blanks).
    std::uint64_t leftAligned() const
    {
        const auto blanks = static_cast<unsigned>(8 * (8 - count));
        return std::endian::native == std::endian::little ? word >> blanks : word << blanks;
    }
};

/// The four digits of each number from 0 to 9999 (leading zeros included),
/// the first in the lowest byte: 40 kB, read two words a number.
struct DigitQuads {
    std::uint32_t words[10000] = {};

    constexpr DigitQuads()
    {
        for (std::uint32_t n = 0; n < 10000; ++n)
            words[n] = (0x30 + n / 1000) | (0x30 + n / 100 % 10) << 8 | (0x30 + n / 10 % 10) << 16 |
                       (0x30 + n % 10) << 24;
    }
};
inline constexpr DigitQuads digitQuads;

inline RightAlignedDigits rightAligned(std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        // The first four digits and the last four from the table, the first
        // digit in the lowest byte.
        const std::uint64_t word =
            digitQuads.words[value / 10000] | std::uint64_t{digitQuads.words[value % 10000]} << 32;
        // Leading zeros are the low bytes that hold '0' (0x30 less gives 0), at
        // most 7 of them (0 keeps one digit).
        const std::uint64_t digits = word - 0x3030303030303030u;
        const auto leading = static_cast<unsigned>(std::countr_zero(digits | std::uint64_t{1} << 56)) / 8;
        const std::uint64_t blanksMask = (std::uint64_t{1} << (8 * leading)) - 1;
        return {(word & ~blanksMask) | (0x2020202020202020u & blanksMask), 8 - leading};
    } else {
        char characters[8];
        char* const end = characters + 8;
        std::memset(characters, ' ', 8);
        std::uint32_t rest = value;
        char* out = end;
        do {
            *--out = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        std::uint64_t word;
        std::memcpy(&word, characters, 8);
        return {word, static_cast<std::size_t>(end - out)};
    }
}

/// A whole number below 10^8 as exactly eight digits, leading zeros
/// included, in one word in memory order: the low part of a longer number.
inline std::uint64_t eightDigits(std::uint32_t value);

/// The same word for a number already known to have `count` digits.
inline std::uint64_t rightAlignedDigits(std::uint32_t value, std::size_t count)
{
    const RightAlignedDigits digits = rightAligned(value);
    if (count <= digits.count)
        return digits.word;
    // Zeros that the count asks for in front: only 8 digits of 00000123, as the
    // wider numbers' low eight are written.
    const auto zeros = static_cast<unsigned>(count - digits.count);
    const std::uint64_t zerosMask = ((std::uint64_t{1} << (8 * zeros)) - 1)
                                    << (std::endian::native == std::endian::little ? 8 * (8 - count) : 8 * digits.count);
    return (digits.word & ~zerosMask) | (0x3030303030303030u & zerosMask);
}

/// A whole number below 10^8 as its decimal digits one a byte, the least
/// significant in the lowest byte (0 to 9 each, zero bytes above the number):
/// a count kept so is raised by one with a few additions, without a division.
inline std::uint64_t digitBytes(std::uint32_t value)
{
    std::uint64_t bytes = 0;
    for (unsigned shift = 0; value != 0; shift += 8, value /= 10)
        bytes |= std::uint64_t{value % 10} << shift;
    return bytes;
}

/// The digit bytes of one more, for a number below 10^8 - 1. Every byte gets
/// 246 more, so that a digit that reaches 10 carries into the next byte as
/// 256 would; the bytes that did not carry (246 or more: bit 7 set) give the
/// 246 back.
inline std::uint64_t nextDigitBytes(std::uint64_t bytes)
{
    const std::uint64_t sum = bytes + 0xF6F6F6F6F6F6F6F7u;
    const std::uint64_t keptBytes = sum >> 7 & 0x0101010101010101u;
    return sum - keptBytes * 0xF6;
}

/// The characters of digit bytes, the most significant first in memory order,
/// as one word, and how many of them there are (0 has one).
struct LeftAlignedDigits {
    std::uint64_t word;
    std::size_t count;
};

inline LeftAlignedDigits charactersOfDigitBytes(std::uint64_t bytes)
{
    const auto zeroBytes = static_cast<unsigned>(std::countl_zero(bytes | 1)) / 8;
    const std::uint64_t shift = 8 * zeroBytes;
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__)
        const std::uint64_t reversed = __builtin_bswap64(bytes);
#else
        std::uint64_t reversed = 0;
        for (int i = 0; i < 8; ++i)
            reversed |= (bytes >> (8 * i) & 0xFF) << (8 * (7 - i));
#endif
        return {(reversed >> shift) | (0x3030303030303030u >> shift), 8 - zeroBytes};
    } else {
        return {(bytes << shift) | (0x3030303030303030u << shift), 8 - zeroBytes};
    }
}

inline std::uint64_t eightDigits(std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::little)
        return digitQuads.words[value / 10000] | std::uint64_t{digitQuads.words[value % 10000]} << 32;
    else
        return rightAlignedDigits(value, 8);
}

/// Writes the decimal digits of `value` so that they end just before `end`;
/// returns where they start (at most 20 characters).
inline char* digitsBefore(char* end, unsigned long long value)
{
    const char* const pairs = digitPairs;
    while (value > 0xFFFFFFFFu) {
        const auto pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    }
    // The rest in 32 bits, whose division by 100 is cheaper.
    auto small = static_cast<std::uint32_t>(value);
    while (small >= 100) {
        const auto pair = small % 100 * 2;
        small /= 100;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    }
    if (small >= 10) {
        const auto pair = small * 2;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    } else {
        *--end = static_cast<char>('0' + small);
    }
    return end;
}

}  // namespace quorvel::fast
