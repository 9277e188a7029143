// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/great_circle.h"

#include "geometry/bearing.h"
#include "geometry/constants.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel {

namespace {
constexpr Extended degreesPerHalfTurn = 180;
constexpr Extended degreesPerTurn = 360;

/// The sines and cosines both figures need, each computed once. The own
/// latitude's stay from one contact to the next, as the own position rarely
/// changes; glibc's sinl and cosl cost far more than the rest.
struct PathTerms {
    Extended sinLatitude1, cosLatitude1, sinLatitude2, cosLatitude2, sinLongitudes, cosLongitudes;
};

// The cached sine and cosine belong to `from`, so callers pass the own position first; swapping
// the two would recompute them for each new contact latitude. Each thread has its own cache, so no
// lock is needed.
PathTerms termsOf(const SpherePoint& from, const SpherePoint& to)
{
    // The starting values are the sine and cosine of latitude 0, so a first call from the equator
    // is right without computing them.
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
    // The difference is not brought into half a turn, because sine and cosine repeat: from 179 to
    // -179 degrees it is -358, which acts as +2.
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
    return centralAngleOfCosine(x, same);
}

Extended courseOf(const PathTerms& t)
{
    const Extended east = t.sinLongitudes * t.cosLatitude2;
    const Extended north = t.cosLatitude1 * t.sinLatitude2 - t.sinLatitude1 * t.cosLatitude2 * t.cosLongitudes;
    Extended degrees = std::atan2(east, north) * degreesPerHalfTurn / Pi;
    // atan2 gives -180 to 180, so a westward -90 becomes 270.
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
    // Adding the half before rounding mostly rounds up: 474.2 becomes 474.7 and gives 475, while
    // exactly 474 becomes 474.5 and stays 474.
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
    // A course of 359.6 rounds to 360 and is given as 0.
    return degrees >= 360 ? degrees - 360 : degrees;
}

GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact)
{
    GreatCircle result;
    if (samePosition(own, contact))
        return result;
    const PathTerms terms = termsOf(own, contact);
    const Extended course = courseOf(terms);
    result.courseDegrees = wholeDegrees(course);
    // The unrounded course is turned, so each figure is rounded only once: 270.4 becomes 450.4,
    // then 90.4, and gives 90.
    Extended longPath = course + degreesPerHalfTurn;
    if (longPath >= degreesPerTurn)
        longPath -= degreesPerTurn;
    result.longPathCourseDegrees = wholeDegrees(longPath);
    // Equal positions have already returned, so `same` is false here.
    result.longPathKm = wholeKilometres(2 * Pi - centralAngleOf(terms, false));
    return result;
}

}  // namespace quorvel
