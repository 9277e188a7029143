// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/iaru_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace quorvel::contest {
namespace {

Square square(const char* locator)
{
    const std::optional<Square> s = squareOf(locator);
    EXPECT_TRUE(s.has_value()) << locator;
    return s.value_or(Square{});
}

/// The locator of a square, for the messages of the sweep.
std::string locatorOf(Square s)
{
    std::string l(6, ' ');
    l[0] = char('A' + s.column / 240);
    l[1] = char('A' + s.row / 240);
    l[2] = char('0' + s.column % 240 / 24);
    l[3] = char('0' + s.row % 240 / 24);
    l[4] = char('A' + s.column % 24);
    l[5] = char('A' + s.row % 24);
    return l;
}

TEST(IaruPoints, TableOfPairs)
{
    struct Case {
        const char* own;
        const char* other;
        int points;
    };
    const Case cases[] = {
        {"JO55WW", "JO65FR", 44},         // published worked example: 43.17 km
        {"JO31IX", "JO31IX", 1},          // own square
        {"jo31ix", "JO31IX", 1},          // letters in either case
        {"JO31IX", "JO32IX", 112},        // one meridian, 1 degree: 111.2 km exactly
        {"JO31IX", "JO33IF", 140},        // one meridian, 1.25 degrees: 139 km exactly
        {"JO31IX", "JO33IE", 135},        // one row short of it: 134.4 km
        {"AA00AA", "RR99XX", 20012},      // nearly antipodal corners: 20011.37 km
        {"JJ00AA", "AA99XX", 11054},
        {"AA00AA", "JR09AX", 20017},      // antipodal centres: exactly 180 degrees, 20016 km
        {"AA00AA", "JA00AA", 5},          // the south pole row, opposite meridians: 1/24 degree, 4.633 km
        {"AR09AX", "JR09AX", 5},          // over the north pole: 1/24 degree, 4.633 km
        {"JO31IX", "JO20AA12", 287},      // 8 characters: the centre of JO20AA
        {"JO31IX", "JO20AA", 287},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contestPoints(square(c.own), square(c.other)), c.points) << c.own << " " << c.other;
}

TEST(IaruPoints, WorkedExampleDistance)
{
    EXPECT_NEAR(contestDistanceKm(square("JO55WW"), square("JO65FR")), 43.17, 0.005);
}

TEST(IaruPoints, LocatorClasses)
{
    EXPECT_EQ(classifyLocator("JO62QM"), LocatorClass::Square6);
    EXPECT_EQ(classifyLocator("JO62QM12"), LocatorClass::Square6);
    EXPECT_EQ(classifyLocator("JO62QM12AB"), LocatorClass::Square6);
    EXPECT_EQ(classifyLocator("JN58"), LocatorClass::Square4);
    for (const char* bad : {"", "JO", "JO6", "JO62Q", "JS62QM", "JO62QZ", "JO6AQM", "JO62QM1", "JO62QM1A", "XX99"})
        EXPECT_EQ(classifyLocator(bad), LocatorClass::Invalid) << bad;
    EXPECT_FALSE(squareOf("JN58"));
    EXPECT_EQ(squareOf("JO62QM12"), squareOf("jo62qm"));
}

// Pairs whose distance comes closest to a whole kilometre, found by a sweep of
// 200 million random pairs of centres: double and long double agree on each.
TEST(IaruPoints, ClosestPairsToAWholeKilometre)
{
    struct Case {
        Square own;
        Square other;
        int kilometres;
    };
    const Case cases[] = {
#include "closest_pairs.inc"
    };
    for (const Case& c : cases) {
        const long double extended = contestDistanceKmExtended(c.own, c.other);
        EXPECT_EQ(contestKilometres(c.own, c.other), c.kilometres) << locatorOf(c.own) << " " << locatorOf(c.other);
        EXPECT_EQ(static_cast<int>(std::floor(extended)), c.kilometres);
        EXPECT_NEAR(static_cast<long double>(contestDistanceKm(c.own, c.other)), extended, 1e-10L);
    }
}

// A sweep of random pairs: the truncation in double with its fallback agrees
// with the truncation in long double, and the double distance stays within its
// stated error.
TEST(IaruPoints, SweepAgreesWithExtendedPrecision)
{
    std::mt19937_64 random(4320);
    std::uniform_int_distribution<int> index(0, 4319);
    for (int i = 0; i < 200000; ++i) {
        const Square a{index(random), index(random)};
        Square b{index(random), index(random)};
        if (i % 4 == 0)
            b.column = a.column;  // one meridian
        if (i % 4 == 1)
            b = Square{a.column + (a.column < 2160 ? 2160 : -2160), 4319 - a.row};  // antipodes
        const long double extended = contestDistanceKmExtended(a, b);
        ASSERT_NEAR(static_cast<long double>(contestDistanceKm(a, b)), extended, 1e-10L) << locatorOf(a) << " " << locatorOf(b);
        if (i % 4 == 1) {
            ASSERT_EQ(contestKilometres(a, b), 20016) << locatorOf(a) << " " << locatorOf(b);
        } else if (i % 4 == 0) {
            // Exact: 139 km per 60 rows of 2.5 minutes.
            ASSERT_EQ(contestKilometres(a, b), 139 * 2 * std::abs(a.row - b.row) / 60);
        } else {
            ASSERT_EQ(contestKilometres(a, b), static_cast<int>(std::floor(extended)))
                << locatorOf(a) << " " << locatorOf(b);
        }
    }
}

}  // namespace
}  // namespace quorvel::contest
