// SPDX-License-Identifier: GPL-3.0-or-later
// The land of Natural Earth (maps/data, made by scripts/make-coastlines),
// projected and cut to the disc that a map shows.
#pragma once

#include "maps/projection.h"

#include <string_view>
#include <vector>

namespace quorvel::maps {

/// One piece of land: its outline first, then its holes. Seen from outside the
/// earth, the land lies to the right of every ring.
struct LandPolygon {
    std::vector<std::vector<GeoPoint>> rings;
};

enum class LandDetail {
    Coarse,  ///< 1:110 million, for the large extents
    Fine,    ///< 1:50 million, for 2500 km and less
};

/// Reads the compiled-in land of that detail once; empty when the data is damaged.
const std::vector<LandPolygon>& land(LandDetail detail);

/// Reads land data in the format of scripts/make-coastlines; empty when it is damaged.
std::vector<LandPolygon> parseLand(std::string_view bytes);

using PlaneRing = std::vector<PlanePoint>;

/// The land within `discAngle` radians (up to pi) of the projection's centre,
/// as closed rings on the plane whose odd-even filling is the land: rings that
/// leave the disc go along its rim, a disc that lies within a piece of land is
/// filled by a ring along the whole rim, and the edges follow the great
/// circles between the data's points.
std::vector<PlaneRing> clipLand(const std::vector<LandPolygon>& polygons, const AzimuthalProjection& projection,
                                double discAngle);

/// The points of a closed ring along the rim of the disc, clockwise.
PlaneRing rimRing(double discAngle);

}  // namespace quorvel::maps
