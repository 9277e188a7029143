// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/land.h"

#include "map_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace quorvel::maps {
namespace {

using testing::cellCentre;
using testing::degreesPoint;

/// Whether `p` is land by the odd-even rule over the rings, as the map fills them.
bool isLand(const std::vector<PlaneRing>& rings, PlanePoint p)
{
    // A ray runs east from `p` and each edge it crosses flips the answer. The running direction of
    // a ring plays no part: a hole counts as sea because its own outline flips the answer back.
    bool inside = false;
    for (const PlaneRing& ring : rings) {
        // `j` trails `i` by one and starts at the last point, so the closing edge is tested
        // without the first point being repeated. For an empty ring `ring.size() - 1` wraps
        // around, but the loop body does not run.
        for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const PlanePoint& a = ring[i];
            const PlanePoint& b = ring[j];
            // One end must lie above `p` and the other not, so a corner exactly at the height of
            // `p` is not counted for both of its edges. A level edge fails this first test, which
            // keeps the division by `b.y - a.y` from dividing by zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

/// A box from lon0 to lon1 and lat0 to lat1 (degrees), land to the right of its outline.
std::vector<GeoPoint> box(double lat0, double lat1, double lon0, double lon1)
{
    // North-west, north-east, south-east, south-west: clockwise with north up. The ring is left
    // open, without its first point at the end.
    return {degreesPoint(lat1, lon0), degreesPoint(lat1, lon1), degreesPoint(lat0, lon1), degreesPoint(lat0, lon0)};
}

/// The same box run the other way: the hole of a piece of land.
std::vector<GeoPoint> hole(double lat0, double lat1, double lon0, double lon1)
{
    auto ring = box(lat0, lat1, lon0, lon1);
    // The braces reach the vector's range constructor, since a reverse iterator does not convert
    // to a `GeoPoint`; the result is the outline of `box` run anticlockwise.
    return {ring.rbegin(), ring.rend()};
}

// Each polygon holds its rings, the outline first and then any holes; every expected place has to
// lie within `discKm` of the centre.
struct LandCase {
    const char* what;
    std::vector<LandPolygon> polygons;
    double discKm;
    std::vector<std::pair<GeoPoint, bool>> expected;  ///< places and whether they are land
};

TEST(MapLand, ClippedLandIsLandExactlyWhereTheDataSays)
{
    const AzimuthalProjection projection(degreesPoint(0, 0));
    // Stops 10 m short of the antipode, where the clipping circle would shrink to a single point
    // on the sphere.
    const double whole = rimKm() - 0.01;
    // With 40076 km for 360 degrees, a degree is about 111.3 km, so a disc of 1000 km reaches 8.98
    // degrees from the centre. That is why (0, 8.5) can still be asked about, and why the box from
    // 3 to 60 degrees east crosses the rim.
    const LandCase cases[] = {
        {"an island within the disc", {{{box(-5, 5, -5, 5)}}}, 2500,
         {{degreesPoint(0, 0), true}, {degreesPoint(0, 8), false}, {degreesPoint(-8, -8), false}}},
        {"a disc that lies within a continent", {{{box(-40, 40, -40, 40)}}}, 1000,
         {{degreesPoint(0, 0), true}, {degreesPoint(5, 5), true}, {degreesPoint(-7, 0), true}}},
        {"land far away", {{{box(20, 30, 20, 30)}}}, 1000, {{degreesPoint(0, 0), false}, {degreesPoint(5, 5), false}}},
        {"a disc within the lake of a continent", {{{box(-40, 40, -40, 40), hole(-20, 20, -20, 20)}}}, 1000,
         {{degreesPoint(0, 0), false}, {degreesPoint(5, 5), false}}},
        {"land across the rim", {{{box(-60, 60, 3, 60)}}}, 1000,
         {{degreesPoint(0, 5), true}, {degreesPoint(0, 8.5), true}, {degreesPoint(5, 4), true}, {degreesPoint(0, 1), false},
          {degreesPoint(-6, -2), false}}},
        {"a strip across the disc, twice through the rim", {{{box(-2, 2, -60, 60)}}}, 1000,
         {{degreesPoint(0, 0), true}, {degreesPoint(0, -8), true}, {degreesPoint(1.5, 8), true}, {degreesPoint(4, 0), false},
          {degreesPoint(-4, -6), false}}},
        {"a lake across the rim", {{{box(-40, 40, -40, 40), hole(-20, 20, 5, 20)}}}, 1000,
         {{degreesPoint(0, 0), true}, {degreesPoint(0, 7), false}, {degreesPoint(0, -7), true}}},
        {"land around the antipode on a map of the whole earth", {{{box(-10, 10, 170, 190)}}}, whole,
         {{degreesPoint(0, 175), true}, {degreesPoint(5, -172), true}, {degreesPoint(0, 179.9), true},
          {degreesPoint(0, 90), false}, {degreesPoint(0, 0), false}}},
        {"land beside the antipode", {{{box(-10, 10, 150, 175)}}}, whole,
         {{degreesPoint(0, 160), true}, {degreesPoint(0, 179), false}, {degreesPoint(0, -170), false}}},
        {"land across the antimeridian, split there as the data is",
         {{{box(50, 70, 160, 180)}}, {{box(50, 70, -180, -170)}}}, whole,
         {{degreesPoint(60, 170), true}, {degreesPoint(60, -175), true}, {degreesPoint(60, -160), false}}},
    };
    for (const LandCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double discAngle = c.discKm / earthRadiusKm();
        const auto rings = clipLand(c.polygons, projection, discAngle);
        for (const auto& [place, land] : c.expected) {
            // Clipped rings say nothing about places beyond the disc, so such a place would be a
            // mistake in the table and ends the test.
            ASSERT_LT(projection.angleFromCentre(place), discAngle);
            EXPECT_EQ(isLand(rings, projection.project(place)), land)
                << "at " << degrees(place.latitude) << ", " << degrees(place.longitude);
        }
    }
}

TEST(MapLand, NaturalEarthSeenFromEuropeAndFromTheFarSide)
{
    struct Place {
        const char* what;
        GeoPoint at;
        bool land;
    };
    struct View {
        const char* centre;
        LandDetail detail;
        double discKm;
        std::vector<Place> places;
    };
    // The antipode of JO31IX lies near 52 S, 173 W, and that of RE68 near 41.5 N, 7 W. The places
    // near those points check the land where the projection stretches it most along the rim.
    const View views[] = {
        {"JO31IX", LandDetail::Coarse, rimKm(),
         {{"the centre's own square", cellCentre("JO31IX"), true},
          {"the middle of the North Atlantic", degreesPoint(47.5, -35), false},
          {"Antarctica", degreesPoint(-82, 40), true},
          {"the South Pole", degreesPoint(-89.5, 0), true},
          {"the Pacific east of New Zealand, near the antipode", degreesPoint(-50, -170), false},
          {"New Zealand's South Island, near the antipode", degreesPoint(-44, 170.5), true},
          {"Siberia across the antimeridian", degreesPoint(66, 178), true},
          {"Alaska", degreesPoint(64, -150), true}}},
        {"JO31IX", LandDetail::Fine, 500,
         {{"the centre's own square", cellCentre("JO31IX"), true},
          {"the North Sea", degreesPoint(54.5, 4), false},
          {"England", degreesPoint(52.2, 0), true}}},
        {"RE68", LandDetail::Coarse, rimKm(),  // New Zealand: Spain is near the rim
         {{"the centre", cellCentre("RE68"), true},
          {"Spain", degreesPoint(40, -4), true},
          {"the Bay of Biscay", degreesPoint(45.5, -5), false},
          {"the Tasman Sea", degreesPoint(-38, 160), false}}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(std::string(view.centre) + " " + std::to_string(view.discKm));
        const AzimuthalProjection projection(cellCentre(view.centre));
        // A view of `rimKm()` gives an angle of pi and is cut back by a millionth of a radian,
        // about 6 m; the view of 500 km keeps its 0.078 radians.
        const double discAngle = std::min(Pi - 1e-6, view.discKm / earthRadiusKm());
        const auto rings = clipLand(land(view.detail), projection, discAngle);
        // Without any rings all the sea places below would pass, so an empty result has to stop
        // the test here.
        ASSERT_FALSE(rings.empty());
        for (const Place& place : view.places)
            EXPECT_EQ(isLand(rings, projection.project(place.at)), place.land) << place.what;
    }
}

TEST(MapLand, CompiledInDataIsReadAndDamagedDataRefused)
{
    EXPECT_GT(land(LandDetail::Coarse).size(), 100u);
    EXPECT_GT(land(LandDetail::Fine).size(), land(LandDetail::Coarse).size());

    // One polygon of one ring with three points.
    std::string good("QVLD", 4);
    // Appends the bytes of the value as they lie in memory. The type given at each call sets the
    // width of the field, so the explicit integer types below are part of the format.
    auto put = [](std::string& s, auto value) { s.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(good, std::uint32_t{1});
    put(good, std::uint16_t{1});
    put(good, std::uint32_t{3});
    // Pairs of longitude and latitude in hundredths of a degree: 100, 200 is read back below as 1
    // degree east and 2 degrees north.
    for (std::int16_t v : {100, 200, 300, 200, 300, 100})
        put(good, v);
    const auto polygons = parseLand(good);
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(polygons[0].rings.size(), 1u);
    ASSERT_EQ(polygons[0].rings[0].size(), 3u);
    EXPECT_NEAR(degrees(polygons[0].rings[0][0].longitude), 1.0, 1e-12);
    EXPECT_NEAR(degrees(polygons[0].rings[0][0].latitude), 2.0, 1e-12);

    // A byte too few, a byte too many and a wrong opening mark each make the whole data be
    // refused, with no partial result.
    EXPECT_TRUE(parseLand(good.substr(0, good.size() - 1)).empty());
    EXPECT_TRUE(parseLand(good + "x").empty());
    EXPECT_TRUE(parseLand("QVLX" + good.substr(4)).empty());
    std::string huge = good;
    // Bytes 4 to 7 hold the number of polygons. In little-endian order the 1 becomes 0x7F0000FF,
    // over two thousand million, which the 26 bytes present cannot hold.
    huge[4] = '\xff';
    huge[7] = '\x7f';
    EXPECT_TRUE(parseLand(huge).empty());
}

TEST(MapLand, RimRingRunsClockwiseOnTheRim)
{
    const PlaneRing ring = rimRing(1000 / earthRadiusKm());
    ASSERT_GT(ring.size(), 100u);
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(std::hypot(ring[i].x, ring[i].y), 1000, 1e-6);
        const PlanePoint& a = ring[i];
        const PlanePoint& b = ring[(i + 1) % ring.size()];
        // Sums up to twice the signed area. With y to the north a clockwise ring gives a negative
        // value, here close to -2 pi times 1000 squared.
        area += a.x * b.y - b.x * a.y;
    }
    EXPECT_LT(area, 0);
}

}  // namespace
}  // namespace quorvel::maps
