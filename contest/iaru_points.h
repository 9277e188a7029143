// SPDX-License-Identifier: GPL-3.0-or-later
// Contest points of the IARU Region 1 VHF/UHF contests: one point per
// kilometre between the centres of the two 6-character squares, the distance
// truncated and 1 added. docs/contest-points.md gives the rule, its sources
// and the argument for its exactness.
//
// These kilometres are the contest's (a sphere of radius 111.2 * 180 / pi =
// 6371.2907 km), never the window's distance: the two are kept apart.
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::contest {

/// Kilometres per degree of arc, as the contest rule prescribes.
inline constexpr double kilometresPerDegree = 111.2;

/// A 6-character square by its row and column: `column` 0..4319 counts the
/// 5-minute columns east from 180 degrees west, `row` 0..4319 the 2.5-minute
/// rows north from the south pole. The square's centre is taken.
struct Square {
    int column = 0;
    int row = 0;
    friend bool operator==(const Square&, const Square&) = default;
};

/// What a locator is good for in the contest.
enum class LocatorClass {
    Square6,  ///< 6 characters or longer: scores from its 6-character square
    Square4,  ///< 4 characters: a valid square, but scores 0
    Invalid,  ///< anything else (empty, bad characters, odd length)
};

/// Classifies a locator (letters in either case; 2, 4, 6, 8 or 10 characters
/// in the pairs letter A-R, digit, letter A-X, digit, letter A-X).
LocatorClass classifyLocator(std::string_view locator);

/// The 6-character square of a locator of 6 characters or more, or nothing.
std::optional<Square> squareOf(std::string_view locator);

/// The contest distance between the centres of two squares in kilometres,
/// 111.2 km per degree of the great-circle arc. In double precision; the
/// absolute error is below 1e-10 km (docs/contest-points.md).
double contestDistanceKm(Square a, Square b);

/// The same distance in long double (64-bit mantissa on x86, more elsewhere).
long double contestDistanceKmExtended(Square a, Square b);

/// The whole kilometres of the contest distance (truncated), decided exactly:
/// pairs on one meridian or on opposite meridians in integer arithmetic, the
/// others in double with a fallback to long double near a whole kilometre.
int contestKilometres(Square a, Square b);

/// The contest points of a contact: the whole kilometres plus 1, so that a
/// contact in the own square scores 1.
inline int contestPoints(Square a, Square b) { return contestKilometres(a, b) + 1; }

}  // namespace quorvel::contest
