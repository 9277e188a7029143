// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/projection.h"

#include "map_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::maps {
namespace {

using testing::cellCentre;
using testing::degreesPoint;

TEST(MapProjection, SphereOfTheDistances)
{
    // 40076 km round, as the distances.
    EXPECT_NEAR(2 * Pi * earthRadiusKm(), 40076.0, 1e-6);
    EXPECT_NEAR(rimKm(), 20038.0, 1e-6);
}

// One step from a centre, in a direction and over a distance, that the map has to show unchanged.
struct CourseCase {
    const char* centre;
    double courseDegrees;
    double km;
};

TEST(MapProjection, PointAtDistanceOnEachCourseLiesOnItsCircleInItsDirection)
{
    // AA00AA and RR99XX lie beside the poles and JJ00AA beside the equator and the zero meridian.
    // The longest distance, 20000 km, ends 38 km short of the rim.
    const CourseCase cases[] = {
        {"JO31IX", 0, 500},     {"JO31IX", 30, 1000},  {"JO31IX", 90, 2500},  {"JO31IX", 135, 5000},
        {"JO31IX", 180, 7000},  {"JO31IX", 225, 10000}, {"JO31IX", 270, 15000}, {"JO31IX", 330, 19000},
        {"PF95AA", 45, 12000},  {"AA00AA", 10, 3000},  {"RR99XX", 200, 18000}, {"JJ00AA", 300, 20000},
    };
    for (const CourseCase& c : cases) {
        SCOPED_TRACE(std::string(c.centre) + " course " + std::to_string(c.courseDegrees) + " km " + std::to_string(c.km));
        const AzimuthalProjection projection(cellCentre(c.centre));
        // `destination` walks over the sphere and `project` has to undo it on the plane: course 90
        // over 2500 km should come out as x 2500 and y 0.
        const GeoPoint target = destination(projection.centre(), radians(c.courseDegrees), c.km / earthRadiusKm());
        const PlanePoint p = projection.project(target);
        EXPECT_NEAR(std::hypot(p.x, p.y), c.km, 1e-6);
        // North up, east right: the course is the angle clockwise from the y axis.
        EXPECT_NEAR(p.x, c.km * std::sin(radians(c.courseDegrees)), 1e-5);
        EXPECT_NEAR(p.y, c.km * std::cos(radians(c.courseDegrees)), 1e-5);
    }
}

TEST(MapProjection, CentreAndOwnLocatorAtTheMiddleAntipodeOnTheRim)
{
    const GeoPoint centre = cellCentre("JO31IX");
    const AzimuthalProjection projection(centre);
    const PlanePoint middle = projection.project(centre);
    // No direction is defined at the centre itself, so this also guards against a result that is
    // not a number.
    EXPECT_DOUBLE_EQ(middle.x, 0);
    EXPECT_DOUBLE_EQ(middle.y, 0);

    // Latitude changes sign and longitude moves half a turn, from 6.7 east to 173.3 west. Only the
    // distance from the middle is checked, as every course leads to the antipode and its place on
    // the rim is arbitrary.
    const GeoPoint antipode{-centre.latitude, centre.longitude - Pi};
    const PlanePoint rim = projection.project(antipode);
    EXPECT_NEAR(std::hypot(rim.x, rim.y), rimKm(), 1e-6);
    // Near the antipode every direction lies just inside the rim.
    for (double course : {0.0, 100.0, 250.0}) {
        // A millionth of a radian is about 6 m, within the tolerance of 10 m.
        const PlanePoint p = projection.project(destination(centre, radians(course), Pi - 1e-6));
        EXPECT_NEAR(std::hypot(p.x, p.y), rimKm(), 0.01);
    }
}

TEST(MapProjection, KnownDistancesOfTheLocatorCentres)
{
    // IO91WM from JO31IX: 474 km as the window's log says; from the north pole
    // the equator is a quarter of the circumference away.
    const AzimuthalProjection fromJo31(cellCentre("JO31IX"));
    const PlanePoint london = fromJo31.project(cellCentre("IO91WM"));
    EXPECT_NEAR(std::hypot(london.x, london.y), 474, 1);
    EXPECT_LT(london.x, 0);  // west

    const AzimuthalProjection fromPole(degreesPoint(90, 0));
    const PlanePoint equator = fromPole.project(degreesPoint(0, 90));
    EXPECT_NEAR(std::hypot(equator.x, equator.y), 10019, 1e-6);
}

TEST(MapProjection, InterpolationStaysOnTheGreatCircle)
{
    const GeoPoint a = cellCentre("JO31IX");
    const GeoPoint b = cellCentre("FN20XR");
    const double whole = centralAngle(a, b);
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        // The two distances together equal the whole arc only for a point on it; beside the arc
        // their sum would be larger. At a quarter of the 6001 km the point is about 1500 km from
        // `a` and 4501 km from `b`.
        const GeoPoint p = interpolate(a, b, t);
        EXPECT_NEAR(centralAngle(a, p), t * whole, 1e-9);
        EXPECT_NEAR(centralAngle(p, b), (1 - t) * whole, 1e-9);
    }
}

}  // namespace
}  // namespace quorvel::maps
