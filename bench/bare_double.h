// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a locator's distance and course as a bare double-precision
// program would work them out, with no fixed storage format, no texts and no
// care for the last bits: the centre of the subsquare, the spherical law of
// cosines and atan2.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace quorvel::bench {

/// Radians, north and east positive.
struct Position {
    double latitude = 0;
    double longitude = 0;
};

/// The centre of a six-character locator's subsquare (capitals), or none.
inline std::optional<Position> centreOf(std::string_view locator)
{
    if (locator.size() != 6)
        return std::nullopt;
    const int lonField = locator[0] - 'A', latField = locator[1] - 'A';
    const int lonSquare = locator[2] - '0', latSquare = locator[3] - '0';
    const int lonSub = locator[4] - 'A', latSub = locator[5] - 'A';
    if (lonField < 0 || lonField > 17 || latField < 0 || latField > 17 || lonSquare < 0 || lonSquare > 9 ||
        latSquare < 0 || latSquare > 9 || lonSub < 0 || lonSub > 23 || latSub < 0 || latSub > 23)
        return std::nullopt;
    constexpr double radians = std::numbers::pi / 180;
    return Position{(latField * 10 + latSquare + (latSub + 0.5) / 24 - 90) * radians,
                    (lonField * 20 + lonSquare * 2 + (lonSub + 0.5) / 12 - 180) * radians};
}

struct Course {
    int distanceKm;
    int degrees;
};

/// Distance (km on a sphere of 40076 km circumference) and initial course,
/// both rounded to whole numbers.
class BareDoubleCalculator {
public:
    explicit BareDoubleCalculator(Position own)
        : own_(own), sinOwn_(std::sin(own.latitude)), cosOwn_(std::cos(own.latitude))
    {
    }

    Course courseTo(Position p) const
    {
        constexpr double radiusKm = 40076 / (2 * std::numbers::pi);
        const double deltaLongitude = p.longitude - own_.longitude;
        const double sinLatitude = std::sin(p.latitude), cosLatitude = std::cos(p.latitude);
        const double cosDelta = std::cos(deltaLongitude);
        const double x = std::clamp(sinOwn_ * sinLatitude + cosOwn_ * cosLatitude * cosDelta, -1.0, 1.0);
        const double distance = std::acos(x) * radiusKm;
        const double course =
            std::atan2(std::sin(deltaLongitude) * cosLatitude, cosOwn_ * sinLatitude - sinOwn_ * cosLatitude * cosDelta);
        int degrees = static_cast<int>(std::lround(course * (180 / std::numbers::pi)));
        if (degrees < 0)
            degrees += 360;
        return {static_cast<int>(std::lround(distance)), degrees % 360};
    }

private:
    Position own_;
    double sinOwn_;
    double cosOwn_;
};

}  // namespace quorvel::bench
