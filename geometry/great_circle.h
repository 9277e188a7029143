// SPDX-License-Identifier: GPL-3.0-or-later
// The great circle between the own position and a contact, on the same sphere
// as the distance (constants.h: EarthRadiusKm, 40076 km round): the initial
// course of the short path and of the long path, and the length of the long
// path. The window shows none of these; its antenna direction is the flat
// triangle of bearing.h, close to the course only for short paths.
#pragma once

#include "geometry/real48.h"

#include <cstdint>
#include <optional>

namespace quorvel {

/// A position on the sphere, radians, east and north positive, as stored.
struct SpherePoint {
    Real48 latitude;
    Real48 longitude;
};

/// The central angle between two positions in radians, 0 to pi, by the
/// spherical law of cosines exactly as the distance takes it: the cosine
/// sin(lat1) sin(lat2) + cos(lat1) cos(lat2) cos(lon1 - lon2), limited to -1 to
/// 1 (1 for equal positions), then arccos formed as pi/2 - arctan(x / sqrt(1 - x^2)),
/// in extended precision.
Extended centralAngle(const SpherePoint& from, const SpherePoint& to);

/// Whole kilometres along the sphere for a central angle, rounded as the
/// distance is: Round(angle x EarthRadiusKm + 0.5), a half to the even neighbour.
std::int32_t wholeKilometres(Extended centralAngle);

/// The initial great-circle course from `from` to `to` in degrees, 0 up to 360,
/// clockwise from north, unrounded:
///
///     atan2(sin(dlon) cos(lat2), cos(lat1) sin(lat2) - sin(lat1) cos(lat2) cos(dlon))
///
/// with dlon = lon2 - lon1, in extended precision, so the shorter way round the
/// 180th meridian is taken. None for equal positions, where no course exists.
/// For exactly opposite positions every course is a great circle; the value
/// is then whatever the rounding of the inputs gives.
std::optional<Extended> initialCourseDegrees(const SpherePoint& from, const SpherePoint& to);

/// Whole degrees of a course: rounded to nearest (a half to the even
/// neighbour), 360 becoming 0.
std::int32_t wholeDegrees(Extended courseDegrees);

/// What the great circle gives for one contact.
struct GreatCircle {
    std::optional<std::int32_t> courseDegrees;          ///< short path, whole degrees 0 to 359
    std::optional<std::int32_t> longPathCourseDegrees;  ///< the course plus 180, whole degrees 0 to 359
    std::optional<std::int32_t> longPathKm;             ///< wholeKilometres(2 pi - central angle)
};

/// The short and long path from the own position to a contact: the course
/// (initialCourseDegrees) in whole degrees, the long path's course 180 degrees
/// on (360 taken away when it reaches 360) in whole degrees, and the long path's
/// length, wholeKilometres(2 pi - centralAngle). All none for equal positions,
/// which no great circle joins.
GreatCircle greatCircle(const SpherePoint& own, const SpherePoint& contact);

}  // namespace quorvel
