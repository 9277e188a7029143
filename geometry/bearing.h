// SPDX-License-Identifier: GPL-3.0-or-later
// Distance and antenna direction from the own position to the confirmed locator.
//
// The distance runs along the great circle of a spherical earth of 40076 km
// circumference (constants.h: EarthRadiusKm), rounded up to the next whole
// kilometre. The direction is not the great-circle course: it treats the full
// distance and the north-south leg along the own meridian as hypotenuse and leg
// of a flat right triangle, which agrees with the course only for short
// distances. Every step is worked out in extended precision.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"

#include <cstdint>

namespace quorvel {

/// Sets state.Distance (whole km) from Latitude/Longitude to OwnLatitude/
/// OwnLongitude: the central angle of the spherical law of cosines,
///
///     x = cos(own lon - lon) cos(lat) cos(own lat) + sin(lat) sin(own lat),
///
/// times EarthRadiusKm, rounded as Round(angle x R + 0.5), a half to the even
/// neighbour. Equal positions give 0; every other pair at least 1 km.
void computeDistance(CalcState& state);

/// Runs computeDistance for the full distance D1 and for the north-south leg D2
/// (the confirmed latitude on the own meridian), leaves state.Distance holding
/// D1 and returns the antenna direction in whole degrees, 0 to 359:
/// Trunc(atan(E / D2) x 180 / pi + 0.5) with the east-west leg E = sqrt(|D1^2 -
/// D2^2|) stored as Real48, 90 for D2 = 0, placed in its quadrant. Longitude is
/// used as scratch and restored. It does not count the contact: the caller runs
/// the statistics update next.
std::int16_t computeBearing(CalcState& state);

/// The central angle, radians 0 to pi, of two positions whose angle has the
/// cosine `cosine` (clamped to -1 to 1): arccos as pi/2 minus the arcsine, the
/// arcsine as an arctangent. Equal positions (`samePosition`) give 0 whatever
/// the cosine's rounding. The distance and the great circle's long path share it.
Extended centralAngleOfCosine(Extended cosine, bool samePosition);

/// The antenna box's text of a direction: the whole degrees followed by "º" (e.g. 264º).
DirectionText directionText(std::int16_t degrees);

}  // namespace quorvel
