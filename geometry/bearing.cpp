#include "geometry/bearing.h"

#include "geometry/centre_tables.h"
#include "geometry/text_buffer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>

namespace quorvel {

const Extended EarthRadiusKm = 0xc.752591630089443p+9L;  // 14362640113467954243 x 2^-51

namespace {
constexpr Extended pi = 0xc.90fdaa22168c235p-2L;  // the extended value nearest to pi

/// The sine and cosine of the last angle asked for. Every distance needs those
/// of the own latitude, which rarely changes, and a bearing needs those of the
/// confirmed latitude twice; glibc's sinl and cosl cost far more than the rest
/// of a contact, and their results for the same angle are the same.
struct SineAndCosine {
    Extended angle = 0;
    Extended sine = 0;
    Extended cosine = 1;

    void of(Extended newAngle)
    {
        if (newAngle == angle)
            return;
        angle = newAngle;
        sine = std::sin(newAngle);
        cosine = std::cos(newAngle);
    }
};

thread_local SineAndCosine confirmedLatitude;
thread_local SineAndCosine ownLatitude;

// The fast path
// =============
//
// Every step of the exact calculation below is repeated in double precision,
// from the centre tables, and each rounding to a whole number is trusted only
// when the double result lies farther from that rounding's boundary than the
// two calculations can differ. Otherwise the exact calculation runs: the fast
// path returns nothing that the exact one would not.
//
// Error bound of the distance. u = 2^-53 and v = 2^-64 are the unit roundoffs
// of double and extended. The four stored angles are exact in both formats
// (40 significant bits). X* is the true cosine of the central angle C* of the
// stored positions; C* R is the distance that both calculations approximate.
//
// - Fast cosine X_F = cos(dlon) B + A, where cos(dlon) is formed as
//   cos(own lon) cos(lon) + sin(own lon) sin(lon), B and A as the products of
//   the latitudes' cosines and sines, all from the tables. Each table value is
//   within 2u of the truth (glibc's sin and cos are within 1 ulp; we allow 2);
//   a product of two of them is then within 4u + u/2, cos(dlon) within 10u, B
//   and A within 4.5u, and X_F within 14.5u + u/2 + 4.5u + u = 20.5u < 24u.
// - Exact cosine X_E in extended, from sinl and cosl (within 2 ulp each) and
//   an exactly formed longitude difference: within 12.5v < 16v, by the same
//   steps.
// - Fast angle C_F = acos(X_F): glibc's acos within 1 ulp (we allow 2 ulp of
//   pi, 8u), plus the propagated 24u / s, where s bounds sqrt(1 - X^2) from
//   below between X_F and X*.
// - Exact angle C_E = pi/2 - atan(X_E / sqrt(1 - X_E^2)): 1 - X^2 carries a
//   relative error v / s^2, which reaches the angle as v / (2 s); the square
//   root, the quotient, atanl (2 ulp), pi/2 = 2 atanl(1) and the subtraction add
//   less than 13v. Plus the propagated 16v / s.
// - Times R: the double radius and the product each add u relatively, 2u x
//   20040 km < 4.5e-12 km; the extended product and the sum with 0.5 add less
//   than 2.2e-15 km.
//
// So |C_F R - C_E R| <= R ((24u + 16v + v/2) / s + 8u + 13v) + 4.5e-12 km.
// - Far tier, |X_F| <= 1 - 5e-7 (C at least about 1e-3 from 0 and pi):
//   s >= 9.99e-4, bound 1.71e-8 km; we use 4e-8 km.
// - Near tier, |X_F| <= 1 - 5e-13 (C at least about 1e-6 from 0 and pi):
//   s >= 9.97e-7, bound 1.72e-5 km; we use 4e-5 km.
// - Closer to 0 or pi the exact calculation runs.
//
// The distance is Round(C R + 0.5), ties to even, so its boundaries lie where
// C R is a whole number n (C R + 0.5 = n + 0.5). With the fraction of C_F R
// farther than the bound from 0 and 1, C_E R lies in the same open interval
// (n - 1, n) and both give n. Whole numbers are not rare: two latitudes 90
// degrees apart give exactly 10019 km, a tie the exact calculation settles by
// its last bits.
//
// The north-south leg needs no arccosine: the exact calculation takes the
// cosine of the latitude difference with cos(0) = 1, and its arccosine is the
// difference itself. The fast leg is |lat - own lat| R, the difference exact in
// double (both are locators' latitudes: 40-bit values no more than 2^12 apart
// in magnitude), so within 4.5e-12 km; the exact leg, at least 2.5 minutes of
// latitude from 0 and pi (s >= 7.27e-4), within R (16.5v / s + 13v) < 8e-12 km:
// the far tier's 4e-8 km covers both. Equal latitudes give 0 in both.
//
// The east-west leg E = sqrt(|D1^2 - D2^2|) stored as Real48: the square of
// whole numbers below 2^15 is exact in both formats, and storing keeps 40
// significant bits, rounding up when the first bit cut off is 1. The double
// square root (correctly rounded) and the extended one store the same value
// unless the double one lies exactly on a 40-bit midpoint (the true root never
// does: it is either a whole number below 2^15 or irrational); that case is
// computed in extended, as the exact calculation does.
//
// The direction is Trunc(atan(E / D2) 180 / pi + 0.5), pi the extended one: its
// boundaries are the ratios tan((k + 1/2) pi / 180), k = 0 to 89. The fast path
// compares r = min(E, D2) / max(E, D2), within u of the exact quotient (r <= 1),
// with a table of tan((k + 1/2) pi / 180), k = 0 to 44, worked out in extended
// and rounded to double (within u/2). Above 45 degrees it compares D2 / E with
// the same table, as 90 minus the angle; the exact boundaries there differ from
// the table's by (true pi - extended pi) / 2 < 3e-20 in the angle. The exact
// calculation's quotient, atanl and conversion to degrees move its own
// boundaries by less than 1e-17 in r. Margin: 1e-13, far above these 1.6e-16.
//
// Most contacts need neither that square root nor E: squared, the test E / D2
// >= t reads E^2 / D2^2 >= t^2, and E^2 = N (1 + d)^2 with N = |D1^2 - D2^2|
// and |d| <= 2^-40 (the store's rounding). So q = N / D2^2, formed as N times
// 1 / D2^2 (within 2u of the quotient of the two whole numbers), is compared
// with all 90 squared thresholds tan^2((k + 1/2) pi / 180), worked out in
// extended (within u); wherever q lies farther than 2^-38 q from them (more
// than 2 2^-40 + 3u), E's side of each threshold is q's side, and the angle is
// the number of thresholds below q. Nearer, E is computed and the test above
// decides.
constexpr double radiusKm = static_cast<double>(0xc.752591630089443p+9L);
constexpr double nearLimit = 1 - 5e-13;
constexpr double farLimit = 1 - 5e-7;
constexpr double nearBoundKm = 4e-5;
constexpr double farBoundKm = 4e-8;
constexpr double ratioMargin = 1e-13;
constexpr double squaredMargin = 0x1p-38;

/// Round(y + 0.5) for y >= 0 when y lies farther than bound from a whole
/// number; -1 otherwise.
std::int32_t roundedUp(double y, double bound)
{
    const auto whole = static_cast<std::int32_t>(y);
    const double fraction = y - whole;  // exact
    if (fraction <= bound || fraction >= 1 - bound)
        return -1;
    return whole + 1;
}

/// Thresholds of the direction's rounding, with sentinels: ratio[0] is -inf,
/// ratio[k + 1] = tan((k + 1/2) degrees) for k = 0 to 44, ratio[46] is +inf;
/// below[b] counts them below b / 64, and no 1/64 holds two of them (they lie
/// at least 0.0174 apart). squared[k + 1] = tan^2((k + 1/2) degrees) for all k
/// from 0 to 89, with the sentinels squared[0] and squared[91]; squaredBelow[b]
/// counts them below the lowest q whose double has the bucket number b (the
/// top 8 fraction bits and the exponent, from 2^-24 to 2^16): a bucket spans
/// less than 0.4 % of q, and neighbouring squared thresholds lie at least 7 %
/// apart, so none holds two.
struct DirectionThresholds {
    static constexpr int buckets = 64;
    static constexpr int bucketShift = 44;  // 52 fraction bits less the 8 kept
    static constexpr std::int64_t firstBucket = std::int64_t{1023 - 24} << 8;
    static constexpr int squaredBuckets = 40 << 8;  // 2^-24 up to 2^16
    double ratio[47];
    double squared[92];
    std::uint8_t below[buckets + 1];
    std::uint8_t squaredBelow[squaredBuckets];

    DirectionThresholds()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        ratio[0] = -infinity;
        squared[0] = -infinity;
        for (int k = 0; k < 90; ++k) {
            const Extended tangent = std::tan((k + Extended{0.5}) * pi / 180);
            if (k < 45)
                ratio[k + 1] = static_cast<double>(tangent);
            squared[k + 1] = static_cast<double>(tangent * tangent);
        }
        ratio[46] = infinity;
        squared[91] = infinity;
        // The buckets' lowest values rise, so each count goes on from the last.
        int count = 0;
        for (int bucket = 0; bucket <= buckets; ++bucket) {
            while (count < 45 && ratio[count + 1] < static_cast<double>(bucket) / buckets)
                ++count;
            below[bucket] = static_cast<std::uint8_t>(count);
        }
        count = 0;
        for (int bucket = 0; bucket < squaredBuckets; ++bucket) {
            const double lowest = std::bit_cast<double>(static_cast<std::uint64_t>(firstBucket + bucket) << bucketShift);
            while (count < 90 && squared[count + 1] < lowest)
                ++count;
            squaredBelow[bucket] = static_cast<std::uint8_t>(count);
        }
    }

    /// The bucket of a q >= 0; those below 2^-24 and above 2^16 share the end buckets.
    static int squaredBucketOf(double q)
    {
        const auto number = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(q) >> bucketShift) - firstBucket;
        return static_cast<int>(std::clamp<std::int64_t>(number, 0, squaredBuckets - 1));
    }
};

const DirectionThresholds& directionThresholds()
{
    static const DirectionThresholds thresholds;
    return thresholds;
}

/// E stored as Real48, from the whole numbers D1 and D2.
double eastWestLeg(std::int32_t d1, std::int32_t d2)
{
    const std::int64_t square = std::abs(std::int64_t{d1} * d1 - std::int64_t{d2} * d2);
    const double root = std::sqrt(static_cast<double>(square));
    // 40 significant bits of the 53: the 13 low bits go, bit 12 decides.
    const auto bits = std::bit_cast<std::uint64_t>(root);
    constexpr std::uint64_t cut = (std::uint64_t{1} << 13) - 1;
    constexpr std::uint64_t firstCut = std::uint64_t{1} << 12;
    if ((bits & cut) == firstCut)
        return Real48::store(std::sqrt(static_cast<Extended>(square))).exactDouble();
    return std::bit_cast<double>((bits + firstCut) & ~cut);
}

/// Angle before the quadrant, 0 to 90, from E and D2 > 0; -1 when close to a boundary.
int angleOf(double eastWest, double northSouth, double margin = ratioMargin)
{
    const DirectionThresholds& thresholds = directionThresholds();
    const bool steep = eastWest > northSouth;
    const double ratio = std::min(eastWest, northSouth) / std::max(eastWest, northSouth);
    int k = thresholds.below[static_cast<int>(ratio * DirectionThresholds::buckets)];
    k += ratio >= thresholds.ratio[k + 1];
    if (ratio - thresholds.ratio[k] <= margin || thresholds.ratio[k + 1] - ratio <= margin)
        return -1;
    return steep ? 90 - k : k;
}

/// The same angle from the whole numbers D1 and D2 > 0, through the squared
/// quotient q = (D1^2 - D2^2) / D2^2, without E where the squared thresholds
/// are far enough. inverseSquare is 1 / D2^2, worked out while the distance is.
inline int angleOfLegs(std::int32_t d1, std::int32_t d2, double inverseSquare)
{
    const DirectionThresholds& thresholds = directionThresholds();
    const auto eastWestSquared = static_cast<double>(std::abs(std::int64_t{d1} * d1 - std::int64_t{d2} * d2));
    const double q = eastWestSquared * inverseSquare;
    int k = thresholds.squaredBelow[DirectionThresholds::squaredBucketOf(q)];
    k += q >= thresholds.squared[k + 1];
    const double margin = q * squaredMargin;
    if (q - thresholds.squared[k] <= margin || thresholds.squared[k + 1] - q <= margin)
        return angleOf(eastWestLeg(d1, d2), d2);
    return k;
}

struct Centres {
    const centres::Centre* latitude;
    const centres::Centre* longitude;
    const centres::Centre* ownLatitude;
    const centres::Centre* ownLongitude;
};

/// The own position's table entries, looked up again only when it changes.
struct OwnCentre {
    double latitude = 0;
    double longitude = 0;
    const centres::Centre* latitudeEntry = nullptr;
    const centres::Centre* longitudeEntry = nullptr;
};

thread_local OwnCentre lastOwnCentre;

/// The four positions' table entries, when all four are locators' centres.
inline bool centresOf(const Real48& latitude, const Real48& longitude, const Real48& ownLatitude,
                      const Real48& ownLongitude, Centres& found)
{
    OwnCentre& own = lastOwnCentre;
    if (!own.latitudeEntry || own.latitude != ownLatitude.exactDouble() ||
        own.longitude != ownLongitude.exactDouble()) {
        const int ownLat = centres::latitudeIndexOf(ownLatitude.exactDouble());
        const int ownLon = centres::longitudeIndexOf(ownLongitude.exactDouble());
        if ((ownLat | ownLon) < 0)
            return false;
        own = {ownLatitude.exactDouble(), ownLongitude.exactDouble(), &centres::latitudes().centres[ownLat],
               &centres::longitudes().centres[ownLon]};
    }
    const int lat = centres::latitudeIndexOf(latitude.exactDouble());
    const int lon = centres::longitudeIndexOf(longitude.exactDouble());
    if ((lat | lon) < 0)
        return false;
    found = {&centres::latitudes().centres[lat], &centres::longitudes().centres[lon], own.latitudeEntry,
             own.longitudeEntry};
    return true;
}

/// D1, or -1 when the exact calculation must decide.
inline std::int32_t fastDistance(const Centres& c)
{
    const double cosLongitudes =
        c.ownLongitude->cosine * c.longitude->cosine + c.ownLongitude->sine * c.longitude->sine;
    const double x =
        cosLongitudes * (c.latitude->cosine * c.ownLatitude->cosine) + c.latitude->sine * c.ownLatitude->sine;
    const double magnitude = std::fabs(x);
    if (magnitude > nearLimit)
        return -1;
    return roundedUp(std::acos(x) * radiusKm, magnitude > farLimit ? nearBoundKm : farBoundKm);
}

/// The whole bearing, or false when the exact calculation must decide.
inline bool fastBearingOf(const Centres& c, Bearing& bearing)
{
    bearing.distanceKm = fastDistance(c);
    if (bearing.distanceKm < 0)
        return false;

    const double latitude = c.latitude->value();
    const double ownLatitude = c.ownLatitude->value();
    int angle = 90;
    bearing.northSouthKm = 0;
    if (latitude != ownLatitude) {
        bearing.northSouthKm = roundedUp(std::fabs(latitude - ownLatitude) * radiusKm, farBoundKm);
        if (bearing.northSouthKm < 0)
            return false;
        const double northSouth = bearing.northSouthKm;
        angle = angleOfLegs(bearing.distanceKm, bearing.northSouthKm, 1 / (northSouth * northSouth));
        if (angle < 0)
            return false;
    }

    // The quadrant, as the exact calculation places it, in selections rather than branches.
    const double longitude = c.longitude->value();
    const double ownLongitude = c.ownLongitude->value();
    const bool northWest = longitude < ownLongitude && latitude > ownLatitude;
    const bool southWest = !northWest && longitude <= ownLongitude && latitude <= ownLatitude;
    const bool southEast = !northWest && !southWest && longitude > ownLongitude && latitude < ownLatitude;
    int placed = northWest ? 360 - angle : angle;
    placed = southWest ? angle + 180 : placed;
    placed = southEast ? 180 - angle : placed;
    bearing.direction = static_cast<std::int16_t>(placed == 360 ? 0 : placed);
    return true;
}

}  // namespace

namespace exact {

void computeDistance(CalcState& state)
{
    confirmedLatitude.of(state.Latitude.value());
    ownLatitude.of(state.OwnLatitude.value());
    const Extended a = confirmedLatitude.sine * ownLatitude.sine;
    const Extended b = confirmedLatitude.cosine * ownLatitude.cosine;
    const Extended x = std::cos(state.OwnLongitude.value() - state.Longitude.value()) * b + a;
    const Extended centralAngle = centralAngleOfCosine(
        x, state.Latitude == state.OwnLatitude && state.Longitude == state.OwnLongitude);
    state.Distance = Real48::store(roundToInt(centralAngle * EarthRadiusKm + Extended{0.5}));
}

Extended centralAngleOfCosine(Extended cosine, bool samePosition)
{
    Extended x = cosine;
    if (samePosition)
        x = 1;
    else if (x > 1)
        x = 1;
    else if (x < -1)
        x = -1;
    // At x = +-1 the quotient is infinite and the arctangent gives +-pi/2.
    static const Extended halfPi = 2 * std::atan(Extended{1});
    return halfPi - std::atan(x / std::sqrt(1 - x * x));
}

std::int16_t computeBearing(CalcState& state)
{
    exact::computeDistance(state);
    const Real48 d1 = state.Distance;

    const Real48 keptLongitude = state.Longitude;
    state.Longitude = state.OwnLongitude;
    exact::computeDistance(state);
    const Real48 d2 = state.Distance;
    state.Longitude = keptLongitude;

    const Extended d1Value = d1.value();
    const Extended d2Value = d2.value();
    const Real48 eastWest = Real48::store(std::sqrt(std::fabs(d1Value * d1Value - d2Value * d2Value)));
    state.Distance = d1;

    std::int16_t angle = 90;
    if (d2Value != 0)
        angle = checkedInt16(truncToInt(std::atan(eastWest.value() / d2Value) * 180 / pi + Extended{0.5}));

    const Real48& longitude = state.Longitude;
    const Real48& latitude = state.Latitude;
    if (longitude < state.OwnLongitude && latitude > state.OwnLatitude)
        angle = checkedInt16(360 - angle);
    else if (longitude <= state.OwnLongitude && latitude <= state.OwnLatitude)
        angle = checkedInt16(angle + 180);
    else if (longitude > state.OwnLongitude && latitude < state.OwnLatitude)
        angle = checkedInt16(180 - angle);
    if (angle == 360)
        angle = 0;

    return angle;
}

}  // namespace exact

int wholeDegreesOfLegs(double across, double along, double ratioMargin)
{
    return angleOf(across, along, ratioMargin);
}

std::optional<Bearing> fastBearing(const Real48& latitude, const Real48& longitude, const Real48& ownLatitude,
                                   const Real48& ownLongitude)
{
    Centres c{};
    Bearing bearing;
    if (!centresOf(latitude, longitude, ownLatitude, ownLongitude, c) || !fastBearingOf(c, bearing))
        return std::nullopt;
    return bearing;
}

void computeDistance(CalcState& state)
{
    Centres c{};
    if (centresOf(state.Latitude, state.Longitude, state.OwnLatitude, state.OwnLongitude, c)) {
        if (const std::int32_t distance = fastDistance(c); distance >= 0) {
            state.Distance = Real48::ofWhole(distance);
            return;
        }
    }
    exact::computeDistance(state);
}

std::int16_t computeBearing(CalcState& state)
{
    Centres c{};
    Bearing bearing;
    if (centresOf(state.Latitude, state.Longitude, state.OwnLatitude, state.OwnLongitude, c) &&
        fastBearingOf(c, bearing)) {
        state.Distance = Real48::ofWhole(bearing.distanceKm);
        return bearing.direction;
    }
    return exact::computeBearing(state);
}

std::int16_t computeBearing(CalcState& state, const centres::CentreIndices& confirmed,
                            const centres::CentreIndices& own, bool* distanceClear)
{
    if (distanceClear)
        *distanceClear = false;
    if (!confirmed.known() || !own.known())
        return computeBearing(state);
    const centres::Axis& latitudes = centres::latitudes();
    const centres::Axis& longitudes = centres::longitudes();
    const Centres c{&latitudes.centres[confirmed.latitude], &longitudes.centres[confirmed.longitude],
                    &latitudes.centres[own.latitude], &longitudes.centres[own.longitude]};
    // The indices stand for the stored positions only while the state holds them.
    if (c.latitude->angle != state.Latitude || c.longitude->angle != state.Longitude ||
        c.ownLatitude->angle != state.OwnLatitude || c.ownLongitude->angle != state.OwnLongitude)
        return computeBearing(state);
    Bearing bearing;
    if (!fastBearingOf(c, bearing))
        return exact::computeBearing(state);
    state.Distance = Real48::ofWhole(bearing.distanceKm);
    if (distanceClear)
        *distanceClear = true;
    return bearing.direction;
}

namespace {
/// The texts of the directions 0 to 359, each in 16 bytes.
struct DirectionTexts {
    char chars[360][16] = {};
    std::uint8_t sizes[360] = {};

    constexpr DirectionTexts()
    {
        for (int degrees = 0; degrees < 360; ++degrees) {
            char* out = chars[degrees];
            if (degrees >= 100)
                *out++ = static_cast<char>('0' + degrees / 100);
            if (degrees >= 10)
                *out++ = static_cast<char>('0' + degrees / 10 % 10);
            *out++ = static_cast<char>('0' + degrees % 10);
            *out++ = DegreeSign;
            sizes[degrees] = static_cast<std::uint8_t>(out - chars[degrees]);
        }
    }
};
constexpr DirectionTexts directionTexts;
}  // namespace

DirectionText directionText(std::int16_t degrees)
{
    // One named result on every path, so that it is written where the caller keeps it.
    DirectionText text;
    if (degrees >= 0 && degrees < 360) {
        std::memcpy(text.buffer(), directionTexts.chars[degrees], 8);  // at most 4 of them are the text
        text.setSize(directionTexts.sizes[degrees]);
        return text;
    }
    TextBuffer<16> digits;
    digits.appendDigits(degrees) << DegreeSign;
    text = digits.view();
    return text;
}

}  // namespace quorvel
