// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/iaru_points.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quorvel::contest {
namespace {

constexpr int squaresAround = 4320;  // 18 fields * 10 squares * 24 subsquares

/// Row or column index of one axis from its three characters, or -1.
int axisIndex(char field, char digit, char sub)
{
    const int f = (field | 0x20) - 'a';
    const int d = digit - '0';
    const int s = (sub | 0x20) - 'a';
    if (f < 0 || f >= 18 || d < 0 || d > 9 || s < 0 || s >= 24)
        return -1;
    return f * 240 + d * 24 + s;
}

bool isLetter(char c, char last) { return (c | 0x20) >= 'a' && (c | 0x20) <= (last | 0x20); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Pair i of a locator (0: field, 1: square, 2: subsquare, 3: extended square,
/// 4: extended subsquare) is well formed.
bool pairValid(std::string_view l, std::size_t i)
{
    const char a = l[2 * i];
    const char b = l[2 * i + 1];
    switch (i) {
    case 0: return isLetter(a, 'R') && isLetter(b, 'R');
    case 1: case 3: return isDigit(a) && isDigit(b);
    default: return isLetter(a, 'X') && isLetter(b, 'X');
    }
}

/// Centre latitude in 1/48 degree, an odd number in -4319..4319.
int centreLatitude48(Square s) { return 2 * s.row + 1 - squaresAround; }

template <typename Real>
Real distanceKm(Square a, Square b)
{
    using std::atan2, std::cos, std::sin, std::sqrt;
    const Real toRadians = std::numbers::pi_v<Real> / Real(180);
    // Centres: longitude (column + 1/2) / 12 - 180, latitude (row + 1/2) / 24 - 90.
    const Real lat1 = (Real(a.row) + Real(0.5)) / Real(24) - Real(90);
    const Real lat2 = (Real(b.row) + Real(0.5)) / Real(24) - Real(90);
    const Real dLon = Real(b.column - a.column) / Real(12);
    const Real p1 = lat1 * toRadians, p2 = lat2 * toRadians, l = dLon * toRadians;
    // The arc as atan2(|p x q|, p . q): the same angle as the rule's
    // arccos(sin B1 sin B2 + cos B1 cos B2 cos(L1 - L2)), without the loss of
    // digits of arccos near 0 and 180 degrees.
    const Real c1 = cos(p1), s1 = sin(p1), c2 = cos(p2), s2 = sin(p2);
    const Real cl = cos(l), sl = sin(l);
    const Real x = c2 * sl;
    const Real y = c1 * s2 - s1 * c2 * cl;
    const Real dot = s1 * s2 + c1 * c2 * cl;
    const Real arc = atan2(sqrt(x * x + y * y), dot);
    return Real(kilometresPerDegree) * (arc / toRadians);
}

}  // namespace

LocatorClass classifyLocator(std::string_view locator)
{
    const std::size_t n = locator.size();
    if (n == 0 || n % 2 != 0 || n > 10)
        return LocatorClass::Invalid;
    for (std::size_t i = 0; i < n / 2; ++i)
        if (!pairValid(locator, i))
            return LocatorClass::Invalid;
    if (n >= 6)
        return LocatorClass::Square6;
    return n == 4 ? LocatorClass::Square4 : LocatorClass::Invalid;
}

std::optional<Square> squareOf(std::string_view locator)
{
    if (classifyLocator(locator) != LocatorClass::Square6)
        return std::nullopt;
    return Square{axisIndex(locator[0], locator[2], locator[4]),
                  axisIndex(locator[1], locator[3], locator[5])};
}

double contestDistanceKm(Square a, Square b) { return distanceKm<double>(a, b); }

long double contestDistanceKmExtended(Square a, Square b) { return distanceKm<long double>(a, b); }

int contestKilometres(Square a, Square b)
{
    const int columns = std::abs(a.column - b.column);
    if (columns == 0 || columns == squaresAround / 2) {
        // On one meridian the arc is the difference of the latitudes, over the
        // pole on opposite meridians 180 degrees less their sum: a whole number
        // of 1/48 degrees, and 111.2 km / 48 = 139 km / 60.
        const int lat1 = centreLatitude48(a), lat2 = centreLatitude48(b);
        const int arc48 = columns == 0 ? std::abs(lat1 - lat2) : 8640 - std::abs(lat1 + lat2);
        return 139 * arc48 / 60;
    }
    // Elsewhere the double error stays below 1e-10 km; closer than the margin
    // to a whole kilometre, long double (error below 1e-13 km) decides. Of 200
    // million random pairs of centres the closest came 8.7e-10 km to one.
    constexpr double margin = 1e-8;
    const double km = contestDistanceKm(a, b);
    const double whole = std::floor(km);
    if (km - whole >= margin && whole + 1 - km >= margin)
        return static_cast<int>(whole);
    return static_cast<int>(std::floor(contestDistanceKmExtended(a, b)));
}

}  // namespace quorvel::contest
