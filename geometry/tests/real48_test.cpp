// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/errors.h"
#include "geometry/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

using Words = std::array<std::uint16_t, 3>;

// ldexp only changes the exponent, so these powers are exact and the cases can sit precisely on a
// rounding border.
Extended pow2(int exponent) { return std::ldexp(Extended{1}, exponent); }

struct StoreCase {
    const char* name;
    Extended value;
    Words words;
};

TEST(Real48, StoreRoundsAsTheModelSays)
{
    // The low byte of the first word is the exponent, 0x81 for 1 and 0x82 for 2, and the top bit
    // of the third word is the sign. After the implied leading 1 come 39 stored bits, so 1 + 2^-40
    // is half-way and goes up to 1 + 2^-39, which gives 0x0181.
    const StoreCase cases[] = {
        {"one", 1, {0x0081, 0x0000, 0x0000}},
        {"minus one", -1, {0x0081, 0x0000, 0x8000}},
        {"a tenth", 0.1L, {0xCD7D, 0xCCCC, 0x4CCC}},
        {"a third", Extended{1} / 3, {0xAB7F, 0xAAAA, 0x2AAA}},
        {"half-way rounds away from zero", 1 + pow2(-40), {0x0181, 0x0000, 0x0000}},
        {"below half-way is cut", 1 + pow2(-41), {0x0081, 0x0000, 0x0000}},
        {"negative half-way", -(1 + pow2(-40)), {0x0181, 0x0000, 0x8000}},
        {"only the first cut bit counts", 1 + pow2(-40) - pow2(-62), {0x0081, 0x0000, 0x0000}},
        {"carry into the exponent", 2 - pow2(-40), {0x0082, 0x0000, 0x0000}},
        {"below the smallest magnitude", pow2(-129), {0, 0, 0}},
        {"just below the smallest, before rounding", pow2(-128) - pow2(-140), {0, 0, 0}},
        {"negative tiny loses its sign", -pow2(-129), {0, 0, 0}},
        {"zero", 0, {0, 0, 0}},
        {"negative zero", -Extended{0}, {0, 0, 0}},
        {"the smallest magnitude", pow2(-128), {0x0001, 0x0000, 0x0000}},
        {"the largest magnitude", (2 - pow2(-39)) * pow2(126), {0xFFFF, 0xFFFF, 0x7FFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing words shows that a stored zero has all its bytes clear; comparing values would
        // not, since any content with exponent zero equals zero.
        EXPECT_EQ(Real48::store(c.value).words(), c.words);
    }
}

TEST(Real48, StoreOverflowsFromTwoToThe127)
{
    // The second value is below 2^127, but rounding carries it up to 2^127, so the limit has to
    // hold for the rounded result. Infinities and NaN give the same error.
    const Extended cases[] = {pow2(127), (2 - pow2(-40)) * pow2(126), -pow2(127),
                              std::numeric_limits<Extended>::infinity(),
                              std::numeric_limits<Extended>::quiet_NaN()};
    for (const Extended value : cases) {
        SCOPED_TRACE(static_cast<double>(value));
        try {
            (void)Real48::store(value);
            FAIL() << "no error";
        } catch (const Error& error) {
            // The message is checked because the integer conversions throw the same Error type
            // with other words.
            EXPECT_STREQ(error.what(), "Floating point overflow");
        }
    }
}

TEST(Real48, FailedStoreKeepsThePreviousValue)
{
    Real48 field = Real48::store(5);
    // The store throws before the assignment happens, so the field still holds 5.
    EXPECT_THROW(field = Real48::store(pow2(200)), Error);
    EXPECT_EQ(field.value(), 5);
}

TEST(Real48, ReadIsExact)
{
    // Ten hexadecimal digits are exactly the 40 significant bits, so equality is exact and needs
    // no tolerance.
    EXPECT_EQ(Real48::fromWords(0xCD7D, 0xCCCC, 0x4CCC).value(), 0xc.ccccccccdp-7L);  // 0.10000000000002274
    EXPECT_EQ(Real48::fromWords(0xAB7F, 0xAAAA, 0x2AAA).value(), 0xa.aaaaaaaabp-5L);  // 0.3333333333334849
    EXPECT_EQ(Real48::fromWords(0x0001, 0, 0).value(), pow2(-128));
    EXPECT_EQ(Real48::fromWords(0xFFFF, 0xFFFF, 0x7FFF).value(), (2 - pow2(-39)) * pow2(126));
    const Extended forty_bits = 1 + pow2(-39) * 12345;
    EXPECT_EQ(Real48::store(forty_bits).value(), forty_bits);
}

TEST(Real48, ExponentZeroReadsAsZeroWhateverTheOtherBytes)
{
    // The first byte is the exponent. With it at zero, the other five, sign bit included, count
    // for nothing in both value and comparison.
    const Real48 junk = Real48::fromBytes({0x00, 0xFF, 0x12, 0x34, 0x56, 0xF8});
    EXPECT_EQ(junk.value(), 0);
    EXPECT_EQ(junk, Real48{});
}

TEST(Real48, WordsViewLowWordFirst)
{
    // Within each word the lower byte comes first: 0x7D, 0x7F reads as 0x7F7D.
    const Real48 r = Real48::fromBytes({0x7D, 0x7F, 0xAC, 0xF3, 0xC8, 0x6F});
    EXPECT_EQ(r.words(), (Words{0x7F7D, 0xF3AC, 0x6FC8}));
    EXPECT_EQ(Real48::fromWords(0x7F7D, 0xF3AC, 0x6FC8).bytes(), r.bytes());
}

TEST(Conversions, TruncRoundFrac)
{
    struct Case {
        Extended x;
        std::int32_t trunc, round;
        Extended frac;
    };
    // Truncation goes towards zero and rounding takes halves to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4. The fraction keeps the sign, so the truncated part plus the fraction gives x
    // back: -1.75 is -1 and -0.75.
    const Case cases[] = {
        {2.5L, 2, 2, 0.5L},     {3.5L, 3, 4, 0.5L},     {-2.5L, -2, -2, -0.5L},
        {-1.75L, -1, -2, -0.75L}, {0.49999L, 0, 0, 0.49999L}, {20038.5L, 20038, 20038, 0.5L},
        {20039.5L, 20039, 20040, 0.5L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        EXPECT_EQ(truncToInt(c.x), c.trunc);
        EXPECT_EQ(roundToInt(c.x), c.round);
        EXPECT_EQ(frac(c.x), c.frac);
    }
}

TEST(Conversions, ResultsOutside32BitsFail)
{
    // The limit applies to the converted result, not the input, so 2147483647.9 still passes.
    EXPECT_EQ(truncToInt(2147483647.9L), 2147483647);
    EXPECT_THROW((void)truncToInt(2147483648.0L), Error);
    EXPECT_THROW((void)roundToInt(-2147483649.0L), Error);
    EXPECT_THROW((void)truncToInt(std::numeric_limits<Extended>::quiet_NaN()), Error);
}

TEST(Conversions, SixteenBitCountersRaiseIntegerOverflow)
{
    EXPECT_EQ(checkedInt16(32767), 32767);
    EXPECT_EQ(checkedInt16(-32768), -32768);
    // One step past each end, and a value that would wrap to 4464 if it were simply cut to 16
    // bits.
    for (const std::int32_t value : {32768, -32769, 70000}) {
        try {
            (void)checkedInt16(value);
            FAIL() << value;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Integer overflow");
        }
    }
}

}  // namespace
}  // namespace quorvel
