#include "geometry/great_circle.h"

#include "geometry/bearing.h"
#include "geometry/grid_cell.h"
#include "testing/golden_contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double earthCircumferenceKm = 40076;

SpherePoint centreOf(const char* locator)
{
    const GridCellCentre centre = gridCellCentre(locator).value();
    return {centre.latitude, centre.longitude};
}

SpherePoint atDegrees(double latitude, double longitude)
{
    return {Real48::store(latitude * pi / 180), Real48::store(longitude * pi / 180)};
}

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
    const double dlon = static_cast<double>(to.longitude.value() - from.longitude.value());
    const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) + std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dlon / 2), 2);
    const double angle = 2 * std::asin(std::sqrt(h));
    double course = std::atan2(std::sin(dlon) * std::cos(lat2),
                               std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon));
    course = std::fmod(course * 180 / pi + 360, 360);
    return {angle * earthCircumferenceKm / (2 * pi), course};
}

struct PathCase {
    const char* own;
    const char* contact;
    int courseDegrees;
    int longPathCourseDegrees;
    int longPathKm;
};

// Worked out with the formulas of referenceOf and rounded by hand; none lies
// near a half, so the whole numbers are exact. The long path is the
// circumference minus the short path, rounded up as the distance is.
const PathCase pathCases[] = {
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
        ASSERT_TRUE(course);
        EXPECT_NEAR(static_cast<double>(*course), reference.courseDegrees, 1e-9);

        const GreatCircle path = greatCircle(own, contact);
        EXPECT_EQ(path.courseDegrees, c.courseDegrees);
        EXPECT_EQ(path.longPathCourseDegrees, c.longPathCourseDegrees);
        EXPECT_EQ(path.longPathKm, c.longPathKm);
        EXPECT_EQ(path.longPathKm, static_cast<int>(std::ceil(earthCircumferenceKm - reference.shortKm)));
    }
}

TEST(GreatCircle, AVouchedDistanceGivesTheLongPathOfTheExactPath)
{
    // Ordinary paths, whose distances lie far from their rounding, as a vouched one does.
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(std::string(c.own) + " to " + c.contact);
        const SpherePoint own = centreOf(c.own);
        const SpherePoint contact = centreOf(c.contact);
        const std::int32_t distanceKm = wholeKilometres(centralAngle(own, contact));
        const GreatCircle exactPath = exact::greatCircle(own, contact);
        EXPECT_EQ(greatCircle(own, contact, distanceKm).longPathKm, exactPath.longPathKm);
        EXPECT_EQ(greatCircle(own, contact, distanceKm).courseDegrees, exactPath.courseDegrees);
    }
}

TEST(GreatCircle, TheCentralAngleGivesTheWindowsDistance)
{
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    for (const test_support::GoldenContact& c : test_support::goldenContacts) {
        SCOPED_TRACE(c.locator);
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
        const double degrees = static_cast<double>(*course);
        // 0 and 360 are the same course.
        EXPECT_NEAR(std::fmod(degrees + 180, 360) - 180, std::fmod(c.courseDegrees + 180, 360) - 180, 1e-9);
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
    EXPECT_FALSE(initialCourseDegrees(own, own));
    EXPECT_EQ(centralAngle(own, own), 0);
    const GreatCircle path = greatCircle(own, own);
    EXPECT_FALSE(path.courseDegrees);
    EXPECT_FALSE(path.longPathCourseDegrees);
    EXPECT_FALSE(path.longPathKm);
    // Neighbouring subsquares of the northernmost row, 3.4 m apart, have both.
    const GreatCircle near = greatCircle(centreOf("AR09AX"), centreOf("AR09BX"));
    EXPECT_EQ(near.courseDegrees, 90);
    EXPECT_EQ(near.longPathKm, 40076);
}

TEST(GreatCircle, OppositePositionsHaveHalfTheCircleBothWays)
{
    // AD38IA's centre is exactly opposite the default own position.
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    const SpherePoint opposite = centreOf("AD38IA");
    const GreatCircle path = greatCircle(own, opposite);
    EXPECT_NEAR(static_cast<double>(centralAngle(own, opposite)), pi, 1e-9);
    ASSERT_TRUE(path.longPathKm);
    EXPECT_GE(*path.longPathKm, 20038);
    EXPECT_LE(*path.longPathKm, 20039);
}

TEST(GreatCircle, WholeDegreesRoundToNearestAndWrapAt360)
{
    const struct {
        Extended course;
        int degrees;
    } cases[] = {{0, 0}, {0.49L, 0}, {0.51L, 1}, {89.5L, 90}, {90.5L, 90}, {359.4L, 359}, {359.6L, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.course));
        EXPECT_EQ(wholeDegrees(c.course), c.degrees);
    }
}

void expectSamePath(const GreatCircle& fast, const GreatCircle& exact)
{
    EXPECT_EQ(fast.courseDegrees, exact.courseDegrees);
    EXPECT_EQ(fast.longPathCourseDegrees, exact.longPathCourseDegrees);
    EXPECT_EQ(fast.longPathKm, exact.longPathKm);
}

TEST(FastGreatCircle, GivesTheExactPathsWholeNumbersOnAndOffTheGrid)
{
    struct Case {
        const char* name;
        SpherePoint own;
        SpherePoint contact;
    };
    std::vector<Case> cases;
    for (const PathCase& c : pathCases)
        cases.push_back({c.contact, centreOf(c.own), centreOf(c.contact)});
    // Positions that are no locator's centre take the sines from std::sin.
    cases.push_back({"off the grid", atDegrees(51.4, 6.1), atDegrees(-33.9, 151.2)});
    cases.push_back({"off the grid, across the date line", atDegrees(0.3, 179.7), atDegrees(-0.2, -179.9)});
    cases.push_back({"own off the grid", atDegrees(-12.34, -56.78), centreOf("RR99XX")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GreatCircle> fast = fastGreatCircle(c.own, c.contact);
        ASSERT_TRUE(fast);
        expectSamePath(*fast, exact::greatCircle(c.own, c.contact));
        expectSamePath(greatCircle(c.own, c.contact), exact::greatCircle(c.own, c.contact));
    }
}

TEST(FastGreatCircle, LeavesEqualAndOppositePositionsToTheExactPath)
{
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    // Equal positions have no great circle on either path.
    const std::optional<GreatCircle> same = fastGreatCircle(own, own);
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->courseDegrees);
    EXPECT_FALSE(same->longPathKm);
    // Exactly opposite: every course is a great circle, and only the exact
    // path's last bits decide which.
    const SpherePoint opposite = centreOf("AD38IA");
    EXPECT_FALSE(fastGreatCircle(own, opposite));
    expectSamePath(greatCircle(own, opposite), exact::greatCircle(own, opposite));
    // A hair from the own position, far closer than any two centres.
    const SpherePoint hair{own.latitude, Real48::store(own.longitude.value() + Extended{1e-11})};
    EXPECT_FALSE(fastGreatCircle(own, hair));
    expectSamePath(greatCircle(own, hair), exact::greatCircle(own, hair));
}

TEST(GreatCircle, TheContactsCentreIndicesGiveTheSamePathAndAreCheckedFirst)
{
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.contact);
        const SpherePoint own = centreOf(c.own);
        const SpherePoint contact = centreOf(c.contact);
        const centres::CentreIndices indices{centres::latitudeIndexOf(contact.latitude.exactDouble()),
                                             centres::longitudeIndexOf(contact.longitude.exactDouble())};
        const GreatCircle exactPath = exact::greatCircle(own, contact);
        expectSamePath(greatCircle(own, contact, indices, std::nullopt), exactPath);
        // Indices of another centre, or none, are not taken for the contact's.
        const centres::CentreIndices others[] = {{indices.latitude ^ 1, indices.longitude},
                                                 {indices.latitude, indices.longitude ^ 1},
                                                 {-1, -1}};
        for (const centres::CentreIndices& other : others)
            expectSamePath(greatCircle(own, contact, other, std::nullopt), exactPath);
    }
    // The own position itself, and its antipode, which the exact path decides.
    const SpherePoint own = centreOf("JO31IX");
    const SpherePoint opposite = centreOf("AD38IA");
    const centres::CentreIndices ownIndices{centres::latitudeIndexOf(own.latitude.exactDouble()),
                                            centres::longitudeIndexOf(own.longitude.exactDouble())};
    const centres::CentreIndices oppositeIndices{centres::latitudeIndexOf(opposite.latitude.exactDouble()),
                                                 centres::longitudeIndexOf(opposite.longitude.exactDouble())};
    EXPECT_FALSE(greatCircle(own, own, ownIndices, std::nullopt).courseDegrees);
    expectSamePath(greatCircle(own, opposite, oppositeIndices, std::nullopt), exact::greatCircle(own, opposite));
}

// From the equator at 0 to 90 E the course is 90 degrees minus the contact's
// latitude: near 0.5 degrees of latitude it crosses 89.5, where the whole
// degree turns from 90 to 89. Stepping the latitude by a fraction of the error
// bound walks across that boundary.
TEST(FastGreatCircle, FallsBackOnlyNearARoundingBoundaryAndAgreesOnBothSides)
{
    const SpherePoint own = atDegrees(0, 0);
    const Extended around = Extended{0.5} * pi / 180;
    int fallbacks = 0;
    bool sawNinety = false;
    bool sawEightyNine = false;
    for (int step = -3000; step <= 3000; ++step) {
        const SpherePoint contact{Real48::store(around + step * 0x1p-47L), Real48::store(Extended{pi} / 2)};
        SCOPED_TRACE(step);
        const GreatCircle exactPath = exact::greatCircle(own, contact);
        sawNinety = sawNinety || exactPath.courseDegrees == 90;
        sawEightyNine = sawEightyNine || exactPath.courseDegrees == 89;
        const std::optional<GreatCircle> fast = fastGreatCircle(own, contact);
        if (fast)
            expectSamePath(*fast, exactPath);
        else
            ++fallbacks;
        expectSamePath(greatCircle(own, contact), exactPath);
    }
    EXPECT_TRUE(sawNinety);
    EXPECT_TRUE(sawEightyNine);
    // The band lies within the bound around the boundary: some steps, never most.
    EXPECT_GT(fallbacks, 0);
    EXPECT_LT(fallbacks, 1000);
}

}  // namespace
}  // namespace quorvel
