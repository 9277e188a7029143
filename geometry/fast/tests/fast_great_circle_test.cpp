// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/great_circle.h"
#include "geometry/fast/fast_path.h"

#include "geometry/bearing.h"
#include "geometry/grid_cell.h"
#include "geometry/locator.h"
#include "testing/great_circle_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr double pi = 3.14159265358979323846;

using test_support::atDegrees;
using test_support::centreOf;
using test_support::PathCase;
using test_support::pathCases;

void expectSamePath(const GreatCircle& fast, const GreatCircle& exact)
{
    EXPECT_EQ(fast.courseDegrees, exact.courseDegrees);
    EXPECT_EQ(fast.longPathCourseDegrees, exact.longPathCourseDegrees);
    EXPECT_EQ(fast.longPathKm, exact.longPathKm);
}

TEST(FastGreatCircle, AVouchedDistanceGivesTheLongPathOfThePlainPath)
{
    // Ordinary paths, whose distances lie far from their rounding, as a vouched one does.
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(std::string(c.own) + " to " + c.contact);
        const SpherePoint own = centreOf(c.own);
        const SpherePoint contact = centreOf(c.contact);
        const std::int32_t distanceKm = wholeKilometres(centralAngle(own, contact));
        const GreatCircle exactPath = greatCircle(own, contact);
        const std::optional<GreatCircle> fastPath = fast::greatCircle(own, contact, CentreKey{}, distanceKm);
        ASSERT_TRUE(fastPath);
        EXPECT_EQ(fastPath->longPathKm, exactPath.longPathKm);
        EXPECT_EQ(fastPath->courseDegrees, exactPath.courseDegrees);
    }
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
        const std::optional<GreatCircle> fast = fast::greatCircle(c.own, c.contact, CentreKey{}, std::nullopt);
        ASSERT_TRUE(fast);
        expectSamePath(*fast, greatCircle(c.own, c.contact));
    }
}

TEST(FastGreatCircle, LeavesEqualAndOppositePositionsToTheExactPath)
{
    const SpherePoint own{DefaultOwnLatitude, DefaultOwnLongitude};
    // Equal positions have no great circle on either path.
    const std::optional<GreatCircle> same = fast::greatCircle(own, own, CentreKey{}, std::nullopt);
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->courseDegrees);
    EXPECT_FALSE(same->longPathKm);
    // Exactly opposite: every course is a great circle, and only the exact
    // path's last bits decide which.
    const SpherePoint opposite = centreOf("AD38IA");
    EXPECT_FALSE(fast::greatCircle(own, opposite, CentreKey{}, std::nullopt));
    // A hair from the own position, far closer than any two centres.
    const SpherePoint hair{own.latitude, Real48::store(own.longitude.value() + Extended{1e-11})};
    EXPECT_FALSE(fast::greatCircle(own, hair, CentreKey{}, std::nullopt));
}

TEST(FastGreatCircle, TheContactsCentreKeyGivesThePathOfItsPosition)
{
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.contact);
        const std::optional<LocatorCodeArray> codes = locatorCodesOf(c.contact);
        if (!codes)
            continue;  // not a six-character locator: no key
        const SpherePoint own = centreOf(c.own);
        const SpherePoint contact = centreOf(c.contact);
        const std::optional<GreatCircle> byKey = fast::greatCircle(own, contact, centreKeyOf(*codes), std::nullopt);
        const std::optional<GreatCircle> byPosition = fast::greatCircle(own, contact, CentreKey{}, std::nullopt);
        ASSERT_EQ(byKey.has_value(), byPosition.has_value());
        if (byKey)
            expectSamePath(*byKey, greatCircle(own, contact));
    }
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
        const GreatCircle exactPath = greatCircle(own, contact);
        sawNinety = sawNinety || exactPath.courseDegrees == 90;
        sawEightyNine = sawEightyNine || exactPath.courseDegrees == 89;
        const std::optional<GreatCircle> fast = fast::greatCircle(own, contact, CentreKey{}, std::nullopt);
        if (fast)
            expectSamePath(*fast, exactPath);
        else
            ++fallbacks;
    }
    EXPECT_TRUE(sawNinety);
    EXPECT_TRUE(sawEightyNine);
    // The band lies within the bound around the boundary: some steps, never most.
    EXPECT_GT(fallbacks, 0);
    EXPECT_LT(fallbacks, 1000);
}

}  // namespace
}  // namespace quorvel
