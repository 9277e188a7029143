// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/fast_path.h"

#include "geometry/constants.h"
#include "geometry/fast/centre_tables.h"
#include "geometry/fast/half_degree_tangents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The fast great circle: greatCircle (geometry/great_circle.h) in double
// precision from the sines and cosines of the four stored angles, trusted only
// where the bounds of docs/fast-path.md show that the exact calculation rounds
// to the same whole degrees and kilometres.

namespace quorvel::fast {

namespace {

bool samePosition(const SpherePoint& a, const SpherePoint& b)
{
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

/// "The great circle: errors of the terms": below it the exact path decides.
constexpr double minimumSine = 0x1p-30;
/// "The great circle's course": courseBound = perSine / sine + fixed degrees.
constexpr double courseBoundPerSine = 1e-11;
constexpr double courseBoundFixed = 1e-11;
/// "The great circle's long path": kmBound = fixed + perSine / sine km.
constexpr double kmBoundFixed = 1e-9;
constexpr double kmBoundPerSine = 1e-12;
constexpr double doublePi = static_cast<double>(Pi);
constexpr double degreesPerRadian = 180 / doublePi;
/// EarthRadiusKm rounded to double.
constexpr double radiusKm = static_cast<double>(EarthRadiusKm);

struct SineCosine {
    double sine;
    double cosine;
};

/// The sine and cosine of an angle, as the centre tables hold them for a centre.
SineCosine termsOf(double angle) { return {std::sin(angle), std::cos(angle)}; }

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
    lastOwnTerms = {latitude, longitude, termsOf(latitude), termsOf(longitude)};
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

/// "The great circle's course, read off the tangents": the margin in the
/// quotient of the shorter by the longer leg of (east, north) that keeps a
/// course farther than courseBound from a half degree,
/// ratioMarginPerSine / sine + ratioMarginFixed, compared as distance x sine.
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
    const int k = tangents.countAtOrBelow(ratio);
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
    // The long path from a distance whose central angle lies clear of its
    // rounding is 40077 km less it ("The great circle's long path");
    // otherwise its own bound decides.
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

std::optional<GreatCircle> greatCircle(const SpherePoint& own, const SpherePoint& contact, CentreKey contactKey,
                                       std::optional<std::int32_t> clearDistanceKm)
{
    if (samePosition(own, contact))
        return GreatCircle{};
    if (contactKey.known()) {
        const centres::Centre& latitude = centres::latitudes().centres[contactKey.latitude];
        const centres::Centre& longitude = centres::longitudes().centres[contactKey.longitude];
        return fastGreatCircleOf(own, {latitude.sine, latitude.cosine}, {longitude.sine, longitude.cosine},
                                 clearDistanceKm);
    }
    return fastGreatCircleOf(own, termsOf(contact.latitude.exactDouble()), termsOf(contact.longitude.exactDouble()),
                             clearDistanceKm);
}

std::optional<GreatCircle> greatCircle(const SpherePoint& own, const PositionTerms& contact,
                                       std::optional<std::int32_t> clearDistanceKm)
{
    if (samePosition(own, {contact.latitude.angle, contact.longitude.angle}))
        return GreatCircle{};
    return fastGreatCircleOf(own, {contact.latitude.sine, contact.latitude.cosine},
                             {contact.longitude.sine, contact.longitude.cosine}, clearDistanceKm);
}

}  // namespace quorvel::fast
