// SPDX-License-Identifier: GPL-3.0-or-later
// Positions of locators for the map tests, worked out from the locator itself.
#pragma once

#include "maps/projection.h"

#include <string>

namespace quorvel::maps::testing {

/// The centre of a 4- or 6-character Maidenhead locator.
inline GeoPoint cellCentre(const std::string& locator)
{
    double lon = -180 + (locator[0] - 'A') * 20.0 + (locator[2] - '0') * 2.0;
    double lat = -90 + (locator[1] - 'A') * 10.0 + (locator[3] - '0') * 1.0;
    if (locator.size() >= 6) {
        lon += (locator[4] - 'A') * (2.0 / 24) + 1.0 / 24;
        lat += (locator[5] - 'A') * (1.0 / 24) + 0.5 / 24;
    } else {
        lon += 1.0;
        lat += 0.5;
    }
    return {radians(lat), radians(lon)};
}

inline GeoPoint degreesPoint(double lat, double lon) { return {radians(lat), radians(lon)}; }

}  // namespace quorvel::maps::testing
