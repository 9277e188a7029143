// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/great_circle.h"

#include "geometry/bearing.h"
#include "geometry/grid_cell.h"
#include "testing/golden_contacts.h"
#include "testing/great_circle_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr double pi = 3.14159265358979323846;
// This agrees with EarthRadiusKm, about 6378.2935 km: 2 pi times that radius is 40076 km, or
// 111.32 km for each degree of arc.
constexpr double earthCircumferenceKm = 40076;

using test_support::atDegrees;
using test_support::centreOf;

/// The same two results by other formulas, in double precision: the haversine
/// for the central angle, the course as the navigators' formula gives it.
struct Reference {
    double shortKm;
    double courseDegrees;
};

Reference referenceOf(const SpherePoint& from, const SpherePoint& to)
{
    const double lat1 = static_cast<double>(from.latitude.value());
    const double lat2 = static_cast<double>(to.latitude.value());
    // The difference needs no wrapping at the date line, because it is used only through its sine,
    // its cosine and the squared sine of its half. From 179 E to 179 W it is -358 degrees, which
    // gives the same values as 2.
    const double dlon = static_cast<double>(to.longitude.value() - from.longitude.value());
    // The haversine keeps its precision for points close together, where a formula that takes the
    // arc cosine of a value near 1 loses digits.
    const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) + std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dlon / 2), 2);
    const double angle = 2 * std::asin(std::sqrt(h));
    double course = std::atan2(std::sin(dlon) * std::cos(lat2),
                               std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
    // atan2 gives -180 to 180 degrees; adding 360 before the remainder turns a westerly -90 into
    // 270 and leaves 90 as it is.
    course = std::fmod(course * 180 / pi + 360, 360);
    return {angle * earthCircumferenceKm / (2 * pi), course};
}

using test_support::PathCase;
using test_support::pathCases;

TEST(GreatCircle, CoursesAndLongPathsWorkedOutIndependently)
{
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(std::string(c.own) + " to " + c.contact);
        const SpherePoint own = centreOf(c.own);
        const SpherePoint contact = centreOf(c.contact);
        const Reference reference = referenceOf(own, contact);

        EXPECT_NEAR(static_cast<double>(centralAngle(own, contact)) * earthCircumferenceKm / (2 * pi),
                    reference.shortKm, 1e-6);
        const std::optional<Extended> course = initialCourseDegrees(own, contact);
        // The value is dereferenced next, so an empty result has to end the test here.
        ASSERT_TRUE(course);
        EXPECT_NEAR(static_cast<double>(*course), reference.courseDegrees, 1e-9);

        const GreatCircle path = greatCircle(own, contact);
        EXPECT_EQ(path.courseDegrees, c.courseDegrees);
        EXPECT_EQ(path.longPathCourseDegrees, c.longPathCourseDegrees);
        EXPECT_EQ(path.longPathKm, c.longPathKm);
        // The long path is rounded up after the subtraction, from the unrounded short path: 111.32
        // km leaves 39964.68, so 39965. This also ties the table's own figure to the independent
        // formula.
        EXPECT_EQ(path.longPathKm, static_cast<int>(std::ceil(earthCircumferenceKm - reference.shortKm)));
    }
}

TEST(GreatCircle, TheCentralAngleGivesTheWindowsDistance)
{
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    for (const test_support::GoldenContact& c : test_support::goldenContacts) {
        SCOPED_TRACE(c.locator);
        // The golden distances are also what the bearing test expects of computeDistance, so this
        // holds both ways of computing a distance to the same whole kilometres.
        EXPECT_EQ(wholeKilometres(centralAngle(own, centreOf(c.locator))), c.distanceKm);
    }
}

TEST(GreatCircle, CoursesAlongMeridiansAndAcrossTheDateLine)
{
    struct Case {
        const char* name;
        SpherePoint from;
        SpherePoint to;
        double courseDegrees;
    };
    const Case cases[] = {
        {"due north", atDegrees(10, 20), atDegrees(30, 20), 0},
        {"due south", atDegrees(10, 20), atDegrees(-30, 20), 180},
        {"east along the equator", atDegrees(0, 20), atDegrees(0, 50), 90},
        {"west along the equator", atDegrees(0, 20), atDegrees(0, -10), 270},
        // The shorter way round: 179 E to 179 W is 2 degrees east, not 358 west.
        {"east across the date line", atDegrees(0, 179), atDegrees(0, -179), 90},
        {"west across the date line", atDegrees(0, -179), atDegrees(0, 179), 270},
        // Over the pole: north first, whatever the longitude.
        {"over the north pole", atDegrees(80, 0), atDegrees(80, 180), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Extended> course = initialCourseDegrees(c.from, c.to);
        ASSERT_TRUE(course);
        // Both sides of the comparison below are moved into -180 to 180, so a result of
        // 359.9999999999 for due north becomes a tiny negative number close to 0 instead of
        // missing it by 360.
        const double degrees = static_cast<double>(*course);
        // 0 and 360 are the same course.
        EXPECT_NEAR(std::fmod(degrees + 180, 360) - 180, std::fmod(c.courseDegrees + 180, 360) - 180, 1e-9);
        // The comparison above takes 360 for 0, so the half-open range needs its own check.
        EXPECT_GE(degrees, 0);
        EXPECT_LT(degrees, 360);
    }
    // Across the date line the short path is 2 degrees of the equator.
    const Extended angle = centralAngle(atDegrees(0, 179), atDegrees(0, -179));
    EXPECT_NEAR(static_cast<double>(angle), 2 * pi / 180, 1e-11);
}

TEST(GreatCircle, EqualPositionsHaveNeitherCourseNorLongPath)
{
    const SpherePoint own = centreOf("JO31IX");
    // No course is an empty value, not 0, since 0 would mean due north.
    EXPECT_FALSE(initialCourseDegrees(own, own));
    EXPECT_EQ(centralAngle(own, own), 0);
    const GreatCircle path = greatCircle(own, own);
    EXPECT_FALSE(path.courseDegrees);
    EXPECT_FALSE(path.longPathCourseDegrees);
    EXPECT_FALSE(path.longPathKm);
    // Neighbouring subsquares of the northernmost row, 3.4 m apart, have both.
    const GreatCircle near = greatCircle(centreOf("AR09AX"), centreOf("AR09BX"));
    EXPECT_EQ(near.courseDegrees, 90);
    // The short path of 0.0034 km leaves 40075.9966 km, which rounds up to the full circle.
    EXPECT_EQ(near.longPathKm, 40076);
}

TEST(GreatCircle, OppositePositionsHaveHalfTheCircleBothWays)
{
    // AD38IA's centre is exactly opposite the default own position.
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    // Its centre is at 6.7083 - 180 = -173.2917 degrees of longitude and at latitude -51.9792, the
    // own latitude with its sign changed. The courses are not checked, since every direction leads
    // to the opposite point equally fast.
    const SpherePoint opposite = centreOf("AD38IA");
    const GreatCircle path = greatCircle(own, opposite);
    EXPECT_NEAR(static_cast<double>(centralAngle(own, opposite)), pi, 1e-9);
    ASSERT_TRUE(path.longPathKm);
    // Half the circle is 20038 km. The stored angles are rounded, so the short path may come out a
    // trace below that, and rounding the rest up then gives 20039.
    EXPECT_GE(*path.longPathKm, 20038);
    EXPECT_LE(*path.longPathKm, 20039);
}

TEST(GreatCircle, WholeDegreesRoundToNearestAndWrapAt360)
{
    // The two halves show that ties go to the even degree: 89.5 goes up to 90 and 90.5 down to 90.
    // 359.6 rounds to 360, which has to come back as 0.
    const struct {
        Extended course;
        int degrees;
    } cases[] = {{0, 0}, {0.49L, 0}, {0.51L, 1}, {89.5L, 90}, {90.5L, 90}, {359.4L, 359}, {359.6L, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.course));
        EXPECT_EQ(wholeDegrees(c.course), c.degrees);
    }
}

}  // namespace
}  // namespace quorvel
