// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorvel::fast {
namespace {

std::string library(double value)
{
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr};
}

std::string fast(double value)
{
    char text[32];
    return {text, putFixedSixDecimals(text, value)};
}

TEST(FixedSixDecimals, WritesWhatTheLibraryWrites)
{
    // Ties of the seventh decimal (2^-7 = 0.0078125 and its multiples by odd
    // numbers), the edges of the whole-number range, values that round up
    // into the next whole number, and some outside the range.
    const double cases[] = {0x1p-7,       3 * 0x1p-7,        -5 * 0x1p-7,      0x1p-10,   -0x1p-10,
                            0x1p-10 * (1 - 0x1p-53), 0x1p10, -0x1p10,   0x1p10 * (1 - 0x1p-53),
                            999.9999995,  -89.9999996,       179.958333333333, 0.0000005, 1e-300,
                            0.0,          -0.0,              1e20,             52.5,      -0.02083333333333};
    for (const double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fast(value), library(value));
    }
    // Random doubles over the range and beyond, and the centres of subsquares.
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> exponent(-14, 14);
    for (int i = 0; i < 200000; ++i) {
        const double value = (i % 2 ? -1 : 1) * std::exp2(exponent(random));
        ASSERT_EQ(fast(value), library(value)) << value;
    }
    for (int index = 0; index < 4320; ++index) {
        const double latitude = (index + 0.5) / 24 - 90;
        const double longitude = (index + 0.5) / 12 - 180;
        ASSERT_EQ(fast(latitude), library(latitude)) << latitude;
        ASSERT_EQ(fast(longitude), library(longitude)) << longitude;
    }
}

TEST(WholeNumber, WritesWhatTheLibraryWrites)
{
    const auto library = [](std::uint64_t value) {
        char text[24];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    const auto written = [](std::uint64_t value) {
        char text[24];
        return std::string(text, putWholeNumber(text, value));
    };
    // Every change in the number of digits and in the way the number is
    // written (one word, two words, the library), and the digits that each
    // step of the split divides.
    std::vector<std::uint64_t> cases = {0, 1, 100, 10000, 10001, 12345678, 90000009, 100000001, 1234567890123456,
                                        std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t power = 1;; power *= 10) {
        cases.insert(cases.end(), {power - 1, power, power + 1});
        if (power == 10000000000000000000u)
            break;
        cases.insert(cases.end(), {9 * power, 9 * power + power - 1});
    }
    for (const std::uint64_t value : cases)
        EXPECT_EQ(written(value), library(value)) << value;
    // Every number up to a million, and random ones of every length.
    for (std::uint64_t value = 0; value < 1000000; ++value)
        ASSERT_EQ(written(value), library(value));
    std::mt19937_64 random(20270104);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t value = random() >> (i % 64);
        ASSERT_EQ(written(value), library(value)) << value;
    }
}

}  // namespace
}  // namespace quorvel::cli
