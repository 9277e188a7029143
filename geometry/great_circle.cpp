#include "geometry/great_circle.h"

#include "geometry/bearing.h"

#include <cmath>

namespace quorvel {

namespace {
constexpr Extended pi = 0xc.90fdaa22168c235p-2L;  // the extended value nearest to pi
constexpr Extended degreesPerHalfTurn = 180;
constexpr Extended degreesPerTurn = 360;
}  // namespace

Extended centralAngle(const SpherePoint& from, const SpherePoint& to)
{
    const Extended lat1 = from.latitude.value();
    const Extended lat2 = to.latitude.value();
    Extended x = std::cos(from.longitude.value() - to.longitude.value()) * (std::cos(lat2) * std::cos(lat1)) +
                 std::sin(lat2) * std::sin(lat1);
    if (from.latitude == to.latitude && from.longitude == to.longitude)
        x = 1;
    else if (x > 1)
        x = 1;
    else if (x < -1)
        x = -1;
    const Extended halfPi = 2 * std::atan(Extended{1});
    return halfPi - std::atan(x / std::sqrt(1 - x * x));
}

std::int32_t wholeKilometres(Extended centralAngle)
{
    return roundToInt(centralAngle * EarthRadiusKm + Extended{0.5});
}

std::optional<Extended> initialCourseDegrees(const SpherePoint& from, const SpherePoint& to)
{
    if (from.latitude == to.latitude && from.longitude == to.longitude)
        return std::nullopt;
    const Extended lat1 = from.latitude.value();
    const Extended lat2 = to.latitude.value();
    const Extended dlon = to.longitude.value() - from.longitude.value();
    const Extended east = std::sin(dlon) * std::cos(lat2);
    const Extended north = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    Extended degrees = std::atan2(east, north) * degreesPerHalfTurn / pi;
    if (degrees < 0)
        degrees += degreesPerTurn;
    return degrees;
}

std::int32_t wholeDegrees(Extended courseDegrees)
{
    const std::int32_t degrees = roundToInt(courseDegrees);
    return degrees >= 360 ? degrees - 360 : degrees;
}

GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact)
{
    GreatCircle result;
    const std::optional<Extended> course = initialCourseDegrees(own, contact);
    if (!course)
        return result;
    result.courseDegrees = wholeDegrees(*course);
    Extended longPath = *course + degreesPerHalfTurn;
    if (longPath >= degreesPerTurn)
        longPath -= degreesPerTurn;
    result.longPathCourseDegrees = wholeDegrees(longPath);
    result.longPathKm = wholeKilometres(2 * pi - centralAngle(own, contact));
    return result;
}

}  // namespace quorvel
