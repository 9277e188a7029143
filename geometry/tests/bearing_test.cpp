// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/bearing.h"
#include "geometry/constants.h"
#include "geometry/locator.h"
#include "testing/golden_contacts.h"
#include "testing/seen_from_default.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

using test_support::seenFromDefault;

/// The north-south leg: the distance along the own meridian to the locator's latitude.
long northSouthLeg(CalcState state)
{
    state.Longitude = state.OwnLongitude;
    computeDistance(state);
    return static_cast<long>(state.Distance.value());
}

std::string degreesText(int angle) { return std::to_string(angle) + DegreeSign; }

TEST(Bearing, DistancesLegsAndDirectionsFromTheDefaultOwnLocator)
{
    for (const test_support::GoldenContact& c : test_support::goldenContacts) {
        SCOPED_TRACE(c.locator);
        CalcState state = seenFromDefault(c.locator);
        const Real48 confirmedLongitude = state.Longitude;
        EXPECT_EQ(northSouthLeg(state), c.northSouthKm);
        EXPECT_EQ(directionText(computeBearing(state)), degreesText(c.directionDegrees));
        EXPECT_EQ(state.Distance.value(), c.distanceKm);
        EXPECT_EQ(state.Longitude.bytes(), confirmedLongitude.bytes()) << "Longitude is put back";
    }
}

TEST(Bearing, DistanceRoundsUpToTheNextKilometre)
{
    CalcState state = seenFromDefault("JO32IX");  // 111.32 km
    computeDistance(state);
    EXPECT_EQ(state.Distance.value(), 112);
}

TEST(Bearing, EqualPositionsGiveZeroAndNeighboursAtLeastOneKilometre)
{
    CalcState same = seenFromDefault("JO31IX");
    computeDistance(same);
    EXPECT_EQ(same.Distance.value(), 0);

    // Two neighbouring subsquares of the northernmost row, 3.4 m apart.
    CalcState neighbours = seenFromDefault("RR99WX");
    neighbours.OwnLongitude = neighbours.Longitude;
    neighbours.OwnLatitude = neighbours.Latitude;
    neighbours.LocatorCodes = locatorCodesOf("RR99XX").value();
    convertLocatorCodes(neighbours);
    computeDistance(neighbours);
    EXPECT_EQ(neighbours.Distance.value(), 1);
}

TEST(Bearing, OwnLatitudeGivesExactlyEastOrWest)
{
    // Same second, fourth and sixth characters as JO31IX: D2 is 0 however far.
    for (const char* east : {"JO31JX", "KO11AX", "RO91XX"}) {
        SCOPED_TRACE(east);
        CalcState state = seenFromDefault(east);
        EXPECT_EQ(directionText(computeBearing(state)), degreesText(90));
    }
    for (const char* west : {"JO31HX", "AO01AX"}) {
        SCOPED_TRACE(west);
        CalcState state = seenFromDefault(west);
        EXPECT_EQ(directionText(computeBearing(state)), degreesText(270));
    }
}

TEST(Bearing, EastAndWestAreDecidedWithoutWrappingTheDateLine)
{
    // RR99XX lies at 179.96 E: east of the own longitude, so its direction is north-east.
    CalcState state = seenFromDefault("RR99XX");
    EXPECT_EQ(directionText(computeBearing(state)), degreesText(2));
}

TEST(Constants, AreTheGivenExtendedValues)
{
    EXPECT_EQ(EarthRadiusKm, std::ldexp(static_cast<Extended>(14362640113467954243ULL), -51));
    EXPECT_NEAR(static_cast<double>(EarthRadiusKm), 6378.293499350798, 1e-9);
    EXPECT_EQ(Pi, std::ldexp(static_cast<Extended>(0xC90FDAA22168C235ULL), -62));
    EXPECT_EQ(RadiansPerDegree, std::ldexp(static_cast<Extended>(0x8EFA351294E9C8AEULL), -69));
    // Rounded to double, pi is the double nearest to it, which the fast engine uses.
    EXPECT_EQ(static_cast<double>(Pi), 3.141592653589793);
}

}  // namespace
}  // namespace quorvel
