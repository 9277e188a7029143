// SPDX-License-Identifier: GPL-3.0-or-later
// Great-circle paths worked out once by other formulas, which the plain and the
// fast great circle are both checked against.
#pragma once

#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"

namespace quorvel::test_support {

/// The stored centre of a locator of any length.
inline SpherePoint centreOf(const char* locator)
{
    const GridCellCentre centre = gridCellCentre(locator).value();
    return {centre.latitude, centre.longitude};
}

/// A position given in degrees, stored as a confirmation stores its angles.
inline SpherePoint atDegrees(double latitude, double longitude)
{
    constexpr double pi = 3.14159265358979323846;
    return {Real48::store(latitude * pi / 180), Real48::store(longitude * pi / 180)};
}

struct PathCase {
    const char* own;
    const char* contact;
    int courseDegrees;
    int longPathCourseDegrees;
    int longPathKm;
};

// Worked out with the haversine and the navigators' course formula
// (geometry/tests/great_circle_test.cpp, referenceOf) and rounded by hand; none lies
// near a half, so the whole numbers are exact. The long path is the
// circumference minus the short path, rounded up as the distance is.
inline constexpr PathCase pathCases[] = {
    {"JO31IX", "FN31PR", 292, 112, 34232},  // 5844.21 km short: the window's direction says 259
    {"JO31IX", "IO91WM", 267, 87, 39603},   // 473.52 km
    {"IO91WM", "JO62QM", 78, 258, 39146},   // 930.10 km
    {"JO31IX", "QF56OD", 69, 249, 23513},   // 16563.91 km
    {"JO31IX", "KP20LE", 44, 224, 38629},   // 1447.70 km
    {"FN42", "JO31", 51, 231, 34357},       // 5719.78 km, between square centres
    {"IO91WM", "RE78IR", 21, 201, 21246},   // 18830.74 km, nearly antipodal
    {"JO31IX", "JO31IX12AB", 239, 59, 40074},  // 2.65 km, inside the own subsquare
    {"JO31IX", "AA", 181, 1, 23715},        // 16361.01 km, a field's centre near the south pole
};

}  // namespace quorvel::test_support
