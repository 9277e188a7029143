// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/errors.h"
#include "geometry/totals.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

// Runs short series of contacts through the statistics and checks the lines and box texts they
// produce, with blanks spelling out the expected alignment. A single CalcState carries the run:
// each call of count adds to its total, count, average and best, so the order of contacts within a
// test matters. The remaining tests cover the pieces underneath, such as padding, number texts and
// fixed-capacity texts, and the reset that starts a new run.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

/// Counts one contact as the window does: the count first, then the line, then the boxes.
struct Counted {
    std::string line;
    StatisticsTexts boxes;
};

Counted count(CalcState& state, std::string_view locator, long distance)
{
    // The count has to include this contact before updateStatistics works out the average. At
    // 32767 checkedInt16 throws, and the state is left as it was.
    state.QsoCount = checkedInt16(state.QsoCount + 1);
    state.LocatorText = locator;
    state.Distance = Real48::store(distance);
    Counted counted;
    // resultLine takes the locator and distance just stored, and statisticsTexts has to wait for
    // updateStatistics, or the boxes would lag one contact behind.
    counted.line = resultLine(state);
    updateStatistics(state);
    counted.boxes = statisticsTexts(state);
    return counted;
}

TEST(Padding, WidthsOneToSevenGiveNineMinusWidthBlanks)
{
    CalcState state;
    // Only widths 1 to 7 are padded, 3 giving 9 - 3 = 6 blanks. Zero, negative and larger widths
    // give none.
    const std::pair<std::int16_t, int> cases[] = {{1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4},
                                                   {6, 3}, {7, 2}, {0, 0}, {-1, 0}, {8, 0}, {22, 0}};
    for (const auto& [width, expected] : cases) {
        SCOPED_TRACE(width);
        // A leftover character shows that makePadding replaces the old text, even when the result
        // is empty.
        state.PadText = "x";
        makePadding(state, width);
        EXPECT_EQ(state.PadText, blanks(expected));
    }
}

TEST(Statistics, WorkedExampleOfThreeContacts)
{
    CalcState state;
    struct Row {
        const char* locator;
        long distance;
        std::string line, best, total, average, count;
    };
    // Totals run 123, 579, 1368. The second average is 579 / 2 = 289.5, a half that goes to the
    // even 290; the third is 1368 / 3 = 456. The fourth digit of 1368 takes the place of one
    // blank.
    const Row rows[] = {
        {"IO91WM", 123, "IO91WM" + blanks(4) + "123 km.", blanks(6) + "123 km", blanks(6) + "123 km",
         blanks(6) + "123 km", blanks(4) + "1"},
        {"JN58TD", 456, "JN58TD" + blanks(4) + "456 km.", blanks(6) + "456 km", blanks(6) + "579 km",
         blanks(6) + "290 km", blanks(4) + "2"},
        {"KP20LE", 789, "KP20LE" + blanks(4) + "789 km.", blanks(6) + "789 km", blanks(5) + "1368 km",
         blanks(6) + "456 km", blanks(4) + "3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locator);
        const Counted counted = count(state, row.locator, row.distance);
        EXPECT_EQ(counted.line, row.line);
        EXPECT_EQ(counted.boxes.best, row.best);
        EXPECT_EQ(counted.boxes.total, row.total);
        EXPECT_EQ(counted.boxes.average, row.average);
        EXPECT_EQ(counted.boxes.count, row.count);
    }
    // After an update this field holds the digits of the count, not of a distance.
    EXPECT_EQ(state.NumberText, "3");
}

TEST(Statistics, AveragesRoundHalvesToEven)
{
    // 201 / 2 = 100.5 goes down to 100 and 203 / 2 = 101.5 goes up to 102, so neither always
    // rounding up nor always cutting would pass both.
    for (const auto& [second, average] : {std::pair{1L, 100L}, std::pair{3L, 102L}}) {
        CalcState state;
        count(state, "IO91WM", 200);
        count(state, "IO91WM", second);  // totals 201 and 203 over two contacts
        EXPECT_EQ(state.AverageDistance.value(), average);
    }
}

TEST(Statistics, BestChangesOnlyForAStrictlyLargerDistance)
{
    CalcState state;
    count(state, "IO91WM", 500);
    const Real48 firstBest = state.BestDistance;
    count(state, "JN58TD", 500);
    EXPECT_EQ(state.BestDistance.bytes(), firstBest.bytes());
    count(state, "JN58TD", 300);
    EXPECT_EQ(state.BestDistance.value(), 500);
    count(state, "KP20LE", 501);
    EXPECT_EQ(state.BestDistance.value(), 501);
}

TEST(Statistics, ContactInTheOwnLocatorCountsZero)
{
    CalcState state;
    count(state, "IO91WM", 300);
    // A distance of zero still counts as a contact: the total stays 300, but the average falls to
    // 300 / 2 = 150.
    const Counted own = count(state, "JO31IX", 0);
    EXPECT_EQ(own.line, "JO31IX" + blanks(6) + "0 km.");
    EXPECT_EQ(own.boxes.best, blanks(6) + "300 km");
    EXPECT_EQ(own.boxes.total, blanks(6) + "300 km");
    EXPECT_EQ(own.boxes.average, blanks(6) + "150 km");
    EXPECT_EQ(own.boxes.count, blanks(4) + "2");
}

TEST(Statistics, LongNumbersFollowTheirLabelWithoutBlanks)
{
    CalcState state;
    EXPECT_EQ(count(state, "QF56OD", 16564).line, "QF56OD  16564 km.");

    // Seven digits still get two blanks; eight digits and a count of 1000 get none.
    state.TotalDistance = Real48::store(9999999 - 16564);
    state.QsoCount = 998;
    const Counted sevenDigits = count(state, "QF56OD", 16564);
    EXPECT_EQ(sevenDigits.boxes.total, "  9999999 km");
    EXPECT_EQ(sevenDigits.boxes.count, "  999");
    const Counted eightDigits = count(state, "JO31JX", 1);
    EXPECT_EQ(eightDigits.boxes.total, "10000000 km");
    EXPECT_EQ(eightDigits.boxes.count, "1000");
}

TEST(Statistics, ResetClearsTheRun)
{
    CalcState state;
    count(state, "IO91WM", 474);
    resetStatistics(state);
    EXPECT_EQ(state.QsoCount, 0);
    // Bytes are compared because a Real48 with exponent zero equals zero whatever its other bytes
    // hold.
    EXPECT_EQ(state.BestDistance.bytes(), Real48{}.bytes());
    EXPECT_EQ(state.TotalDistance.bytes(), Real48{}.bytes());
    EXPECT_EQ(state.AverageDistance.bytes(), Real48{}.bytes());
    EXPECT_EQ(state.LocatorText, "IO91WM") << "the last locator is left alone";
}

TEST(TotalLines, BuiltFromTheRunsStatistics)
{
    CalcState state;
    // With no contacts yet, the lines show 0 rather than failing on an average over nothing.
    EXPECT_EQ(totalLine(state, TotalKind::Total), "Total  :" + blanks(7) + "0 km.");
    EXPECT_EQ(totalLine(state, TotalKind::Best), "Best   :" + blanks(7) + "0 km.");
    EXPECT_EQ(totalLine(state, TotalKind::Average), "Average:" + blanks(7) + "0 km.");

    count(state, "IO91WM", 123);
    count(state, "JN58TD", 456);
    count(state, "KP20LE", 789);
    EXPECT_EQ(totalLine(state, TotalKind::Total), "Total  :    1368 km.");
    EXPECT_EQ(totalLine(state, TotalKind::Best), "Best   :     789 km.");
    EXPECT_EQ(totalLine(state, TotalKind::Average), "Average:     456 km.");
    // An 8-character label, 8 places for blanks and digits, and 4 for the unit.
    EXPECT_EQ(totalLine(state, TotalKind::Total).size(), 20u);

    state.TotalDistance = Real48::store(123456);
    // Six digits get a single blank, so this line is 19 characters long, not 20.
    EXPECT_EQ(totalLine(state, TotalKind::Total), "Total  : 123456 km.");
}

TEST(NumberTexts, PlainDigitsForWholeNumbers)
{
    EXPECT_EQ(floatToStr(0), "0");
    EXPECT_EQ(floatToStr(7), "7");
    EXPECT_EQ(floatToStr(123), "123");
    EXPECT_EQ(floatToStr(699999999), "699999999");
    EXPECT_EQ(floatToStr(1234.5L), "1234.5");
    EXPECT_EQ(intToStr(32767), "32767");
}

TEST(FixedTexts, AppendTextsAndDigitsUpToTheirCapacityAndNoFurther)
{
    FixedText<8> text("ab");
    // Seven of the eight places are now used. Appending "yz" needs nine, so it throws, and not
    // even the 'y' that would fit is kept.
    text.append('c').appendDigits(-42).append("x");
    EXPECT_EQ(text, "abc-42x");
    EXPECT_THROW(text.append("yz"), std::length_error);
    EXPECT_EQ(text, "abc-42x") << "a failed append changes nothing";
    EXPECT_THROW(FixedText<4>("abcde"), std::length_error);
    EXPECT_TRUE(FixedText<4>().empty());
    FixedText<24> digits;
    // The lowest 64-bit value, written as a subtraction because its digits without the sign do not
    // fit a long long. It needs 20 characters, minus sign included.
    digits.appendDigits(-9223372036854775807LL - 1);
    EXPECT_EQ(digits, "-9223372036854775808");
}

TEST(OwnLocatorLines, TheTwoSpellings)
{
    // The two lines differ in the capital of "Loc.", so neither can be built from the other by
    // swapping the locator alone.
    EXPECT_EQ(ownLocatorLine("JN58TD"), "Own Loc.: JN58TD");
    EXPECT_EQ(StandardOwnLocatorLine, "Own loc.: ZO31VO");
}

}  // namespace
}  // namespace quorvel
