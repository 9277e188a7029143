#include "geometry/great_circle.h"

#include "geometry/bearing.h"
#include "geometry/centre_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel {

namespace {
constexpr Extended pi = 0xc.90fdaa22168c235p-2L;  // the extended value nearest to pi
constexpr Extended degreesPerHalfTurn = 180;
constexpr Extended degreesPerTurn = 360;

/// The sines and cosines both figures need, each computed once. The own
/// latitude's stay from one contact to the next, as the own position rarely
/// changes; glibc's sinl and cosl cost far more than the rest.
struct PathTerms {
    Extended sinLatitude1, cosLatitude1, sinLatitude2, cosLatitude2, sinLongitudes, cosLongitudes;
};

PathTerms termsOf(const SpherePoint& from, const SpherePoint& to)
{
    thread_local Extended lastLatitude = 0;
    thread_local Extended lastSine = 0;
    thread_local Extended lastCosine = 1;
    const Extended latitude1 = from.latitude.value();
    if (latitude1 != lastLatitude) {
        lastLatitude = latitude1;
        lastSine = std::sin(latitude1);
        lastCosine = std::cos(latitude1);
    }
    const Extended latitude2 = to.latitude.value();
    const Extended longitudes = to.longitude.value() - from.longitude.value();
    return {lastSine,           lastCosine,           std::sin(latitude2), std::cos(latitude2),
            std::sin(longitudes), std::cos(longitudes)};
}

bool samePosition(const SpherePoint& a, const SpherePoint& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

Extended centralAngleOf(const PathTerms& t, bool same)
{
    // cos is even, so the cosine of lon2 - lon1 is that of lon1 - lon2 to the bit.
    const Extended x = t.cosLongitudes * (t.cosLatitude2 * t.cosLatitude1) + t.sinLatitude2 * t.sinLatitude1;
    return exact::centralAngleOfCosine(x, same);
}

Extended courseOf(const PathTerms& t)
{
    const Extended east = t.sinLongitudes * t.cosLatitude2;
    const Extended north = t.cosLatitude1 * t.sinLatitude2 - t.sinLatitude1 * t.cosLatitude2 * t.cosLongitudes;
    Extended degrees = std::atan2(east, north) * degreesPerHalfTurn / pi;
    if (degrees < 0)
        degrees += degreesPerTurn;
    return degrees;
}
}  // namespace

Extended centralAngle(const SpherePoint& from, const SpherePoint& to)
{
    return centralAngleOf(termsOf(from, to), samePosition(from, to));
}

std::int32_t wholeKilometres(Extended centralAngle)
{
    return roundToInt(centralAngle * EarthRadiusKm + Extended{0.5});
}

std::optional<Extended> initialCourseDegrees(const SpherePoint& from, const SpherePoint& to)
{
    if (samePosition(from, to))
        return std::nullopt;
    return courseOf(termsOf(from, to));
}

std::int32_t wholeDegrees(Extended courseDegrees)
{
    const std::int32_t degrees = roundToInt(courseDegrees);
    return degrees >= 360 ? degrees - 360 : degrees;
}

namespace exact {

GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact)
{
    GreatCircle result;
    if (samePosition(own, contact))
        return result;
    const PathTerms terms = termsOf(own, contact);
    const Extended course = courseOf(terms);
    result.courseDegrees = wholeDegrees(course);
    Extended longPath = course + degreesPerHalfTurn;
    if (longPath >= degreesPerTurn)
        longPath -= degreesPerTurn;
    result.longPathCourseDegrees = wholeDegrees(longPath);
    result.longPathKm = wholeKilometres(2 * pi - centralAngleOf(terms, false));
    return result;
}

}  // namespace exact

namespace {

// The fast path works in double from the sines and cosines of the four stored
// angles (the centre tables' for a locator's centre, std::sin and std::cos
// otherwise, each within one unit in the last place, so within 2u = 2^-52 of
// the true value, u = 2^-53 being double's unit roundoff):
//
//     sin dlon = sin lon2 cos lon1 - cos lon2 sin lon1   (error <= 14u)
//     cos dlon = cos lon2 cos lon1 + sin lon2 sin lon1   (<= 14u)
//     east     = sin dlon cos lat2                       (<= 18u)
//     north    = cos lat1 sin lat2 - sin lat1 (cos lat2 cos dlon)   (<= 30u)
//     cosine   = cos dlon (cos lat2 cos lat1) + sin lat2 sin lat1   (<= 30u)
//     sine     = sqrt(east^2 + north^2)                  (<= 40u)
//
// each bound adding, per product, the errors of its factors (all at most 1 in
// magnitude) and 2u for its rounding, and per sum 2u. Mathematically sine is
// the sine of the central angle and (east, north) a vector of that length.
//
// Course: (east, north) lies within 36u of its true value, which turns its
// direction by at most 36u / sine (x 1.0001 for sine >= 2^-30); atan2 adds one
// unit in the last place (4u below pi), the conversion to degrees 2u of 360,
// and adding 360 one rounding at 360: at most 2086u / sine + 1310u degrees. The
// exact path makes the same steps with extended's unit roundoff 2^-64 = u/2048
// (sinl and cosl within 2 units, every term within 16 of them): at most
// 8600 u / 2048 / sine + 2000 u / 2048 degrees more. Both together stay below
//
//     courseBound = 1e-11 / sine + 1e-11 degrees   (about 40 times as much).
//
// (That bound counts an atan2 and a conversion to degrees that the fast path
// no longer makes: it reads the angle off the tangents of the half degrees
// instead, with the bound turned into a margin on the quotient of the legs,
// ratioMarginPerSine and ratioMarginFixed below. The bound only grows by what it counts in vain.)
//
// Long path: atan2(sine, cosine) is the central angle within 54u, as (sine,
// cosine) lies within 50u of a unit vector; 2 pi - angle adds 6u, the radius
// and the product in km at most 40076u + 32768u, in all about 462,000u =
// 5.2e-11 km. The exact arccos of the cosine loses up to 200 / sine of its
// units near 0 and pi, with the radius below 1.3e6 / 2048 u / sine km more:
//
//     kmBound = 1e-9 + 1e-12 / sine km.
//
// The exact results are the course rounded to whole degrees and the long path
// Round(km + 0.5), whose boundaries lie at halves of a degree and at whole km.
// Wherever the fast value lies farther than its bound from every boundary, the
// exact value lies on the same side of each: the same whole numbers. Otherwise,
// and for a sine below 2^-30 (positions within about 6 mm of each other or of
// the antipode, where the course has no stable direction), the exact path
// decides.
constexpr double minimumSine = 0x1p-30;
constexpr double courseBoundPerSine = 1e-11;
constexpr double courseBoundFixed = 1e-11;
constexpr double kmBoundFixed = 1e-9;
constexpr double kmBoundPerSine = 1e-12;
constexpr double doublePi = 3.14159265358979323846;
constexpr double degreesPerRadian = 180 / doublePi;
/// EarthRadiusKm (14362640113467954243 x 2^-51) rounded to double.
constexpr double radiusKm = 14362640113467954243.0 * 0x1p-51;

struct SineCosine {
    double sine;
    double cosine;
};

/// The sine and cosine of an angle: the table's for a centre at `index` of
/// `axis`, worked out otherwise.
SineCosine termsOf(double angle, int index, const centres::Axis& (*axis)())
{
    if (index >= 0) {
        const centres::Centre& centre = axis().centres[index];
        return {centre.sine, centre.cosine};
    }
    return {std::sin(angle), std::cos(angle)};
}

SineCosine latitudeTerms(double latitude)
{
    return termsOf(latitude, centres::latitudeIndexOf(latitude), &centres::latitudes);
}

SineCosine longitudeTerms(double longitude)
{
    return termsOf(longitude, centres::longitudeIndexOf(longitude), &centres::longitudes);
}

/// The own position's terms stay from one contact to the next.
struct OwnTerms {
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    SineCosine latitudeTerms{};
    SineCosine longitudeTerms{};
};

thread_local OwnTerms lastOwnTerms;

[[gnu::noinline]] void takeOwnTerms(double latitude, double longitude)
{
    lastOwnTerms = {latitude, longitude, latitudeTerms(latitude), longitudeTerms(longitude)};
}

[[gnu::always_inline]] inline const OwnTerms& ownTermsOf(const SpherePoint& own)
{
    const double latitude = own.latitude.exactDouble();
    const double longitude = own.longitude.exactDouble();
    if (latitude != lastOwnTerms.latitude || longitude != lastOwnTerms.longitude)
        takeOwnTerms(latitude, longitude);
    return lastOwnTerms;
}

/// The nearest whole number of a value from -1/2 up to 2^31, a half either way:
/// a conversion that cuts off the fraction (one instruction, where nearbyint
/// is a call to the library without SSE4.1).
double nearestWhole(double value)
{
    return static_cast<double>(static_cast<std::int32_t>(value + 0.5));
}

/// Whether `value` (0 up to 2^31) lies within perSine / sine + fixed of a whole
/// number plus `offset` (0 or 1/2), compared as distance x sine against
/// perSine + fixed x sine, which needs no division (the comparison's own
/// rounding is far inside the bounds' margin).
bool nearBoundary(double value, double offset, double perSine, double fixed, double sine)
{
    const double shifted = value - offset;
    return std::fabs(shifted - nearestWhole(shifted)) * sine <= perSine + fixed * sine;
}

/// The margin, in the quotient of the shorter by the longer leg of (east,
/// north), that keeps a course farther than courseBound from a half degree.
/// The arctangent's slope on 0 to 1 is at least 1/2, so a quotient farther than
/// 2 x the bound in radians from a half degree's tangent is an angle farther
/// than the bound from that half degree; 4u more cover the quotient's rounding
/// and the tangent table's (each within u of its value, which is at most 1):
///
///     margin = 2 courseBound / degreesPerRadian + 4u
///            = ratioMarginPerSine / sine + ratioMarginFixed.
///
/// The quotient's distance from the nearest tangent is compared as distance x
/// sine against ratioMarginPerSine + ratioMarginFixed x sine, which needs no
/// division; that comparison's own rounding (a few u of the margin) lies far
/// inside the fortyfold excess of courseBound.
constexpr double ratioMarginPerSine = 2 * courseBoundPerSine / degreesPerRadian;
constexpr double ratioMarginFixed = 2 * courseBoundFixed / degreesPerRadian + 0x1p-51;

/// The course's angle from the meridian, atan(|east| / |north|), in whole
/// degrees 0 to 90; -1 when the quotient of the legs lies within the margin of
/// a half degree's tangent. `sine` is the length of (east, north), at least
/// minimumSine.
[[gnu::always_inline]] inline int courseAngle(double east, double north, double sine)
{
    const double across = std::fabs(east);
    const double along = std::fabs(north);
    const double ratio = std::min(across, along) / std::max(across, along);
    const HalfDegreeTangents& tangents = halfDegreeTangents();
    int k = tangents.below[static_cast<int>(ratio * HalfDegreeTangents::parts)];
    k += ratio >= tangents.tangent[k + 1];
    const double distance = std::min(ratio - tangents.tangent[k], tangents.tangent[k + 1] - ratio);
    if (distance * sine <= ratioMarginPerSine + ratioMarginFixed * sine)
        return -1;
    // 90 - k when the course lies nearer east or west; in arithmetic, as which
    // one it is follows no pattern that the processor could foresee.
    const int steep = across > along;
    return k + steep * (90 - 2 * k);
}

/// The fast path from the contact's terms (those of its latitude, then of its longitude).
[[gnu::always_inline]] inline std::optional<GreatCircle> fastGreatCircleOf(const SpherePoint& own, const SineCosine& to,
                                                                           const SineCosine& toLongitude,
                                                                           std::optional<std::int32_t> clearDistanceKm)
{
    const OwnTerms& from = ownTermsOf(own);
    const double sinLongitudes =
        toLongitude.sine * from.longitudeTerms.cosine - toLongitude.cosine * from.longitudeTerms.sine;
    const double cosLongitudes =
        toLongitude.cosine * from.longitudeTerms.cosine + toLongitude.sine * from.longitudeTerms.sine;
    const double east = sinLongitudes * to.cosine;
    const double north =
        from.latitudeTerms.cosine * to.sine - from.latitudeTerms.sine * (to.cosine * cosLongitudes);
    const double cosine = cosLongitudes * (to.cosine * from.latitudeTerms.cosine) + to.sine * from.latitudeTerms.sine;
    const double sine = std::sqrt(east * east + north * north);
    if (!(sine >= minimumSine))
        return std::nullopt;

    // The course's angle from the meridian, read off the half degrees'
    // tangents (as the direction is) instead of an arctangent, then placed in
    // its quadrant as atan2 places it: the rounding of 360 - a, 180 - a and
    // 180 + a is that of a, away from the boundaries.
    const int angle = courseAngle(east, north, sine);
    if (angle < 0)
        return std::nullopt;
    // The long path from a distance whose central angle C lies clear of its
    // rounding: C R lies in (D - 1 + 2e-8, D - 2e-8) km, the exact path's
    // (2 pi - C) R + 0.5 differs from 40076.5 - C R by the rounding of pi, of R
    // and of its three steps (2 pi R is 40076 within 4.4e-15 km, each step
    // within 2.2e-15 km), so it lies inside (40076.5 - D, 40077.5 - D) and
    // rounds to 40077 - D. Otherwise the long path's own bound decides.
    std::int32_t longPathKm = 0;
    if (clearDistanceKm) {
        longPathKm = 40077 - *clearDistanceKm;
    } else {
        const double km = (2 * doublePi - std::atan2(sine, cosine)) * radiusKm;
        if (nearBoundary(km, 0, kmBoundPerSine, kmBoundFixed, sine))
            return std::nullopt;
        longPathKm = static_cast<std::int32_t>(km) + 1;
    }

    // Away from the boundaries: the nearest whole degree (360 being 0), the
    // opposite course 180 from it, and the long path rounded up (never whole here).
    // The quadrant in arithmetic rather than branches, which it would make
    // unforeseeable: 180 + a or 180 - a southwards, 360 - a or a northwards.
    const int south = north < 0;
    const int west = east < 0;
    std::int32_t degrees = 180 * south + 360 * (west & (1 - south)) + angle * (1 - 2 * (south ^ west));
    degrees -= 360 * (degrees == 360);
    GreatCircle result;
    result.courseDegrees = degrees;
    result.longPathCourseDegrees = (degrees + 180) % 360;
    result.longPathKm = longPathKm;
    return result;
}

}  // namespace

std::optional<GreatCircle> fastGreatCircle(const SpherePoint& own, const SpherePoint& contact,
                                           std::optional<std::int32_t> clearDistanceKm)
{
    if (samePosition(own, contact))
        return GreatCircle{};
    return fastGreatCircleOf(own, latitudeTerms(contact.latitude.exactDouble()),
                             longitudeTerms(contact.longitude.exactDouble()), clearDistanceKm);
}

GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact, std::optional<std::int32_t> clearDistanceKm)
{
    if (const std::optional<GreatCircle> fast = fastGreatCircle(own, contact, clearDistanceKm))
        return *fast;
    return exact::greatCircle(own, contact);
}

GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact, const centres::CentreIndices& contactCentre,
                        std::optional<std::int32_t> clearDistanceKm)
{
    if (contactCentre.known()) {
        const centres::Centre& latitude = centres::latitudes().centres[contactCentre.latitude];
        const centres::Centre& longitude = centres::longitudes().centres[contactCentre.longitude];
        // The indices stand for the contact only while it lies at their centre.
        if (latitude.angle == contact.latitude && longitude.angle == contact.longitude) {
            if (samePosition(own, contact))
                return {};
            if (const std::optional<GreatCircle> fast = fastGreatCircleOf(
                    own, {latitude.sine, latitude.cosine}, {longitude.sine, longitude.cosine}, clearDistanceKm))
                return *fast;
            return exact::greatCircle(own, contact);
        }
    }
    return greatCircle(own, contact, clearDistanceKm);
}

}  // namespace quorvel
