// Distance and antenna direction from the own position to the confirmed locator.
//
// The distance runs along the great circle of a spherical earth of 40076 km
// circumference, rounded up to the next whole kilometre. The direction is not
// the great-circle course: it treats the full distance and the north-south leg
// along the own meridian as hypotenuse and leg of a flat right triangle, which
// agrees with the course only for short distances.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/centre_tables.h"
#include "geometry/fixed_text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

/// Earth radius in km, 40076 / (2 pi), exactly 14362640113467954243 x 2^-51.
extern const Extended EarthRadiusKm;

/// Sets state.Distance (whole km) from Latitude/Longitude to OwnLatitude/
/// OwnLongitude. Equal positions give 0; every other pair at least 1 km.
void computeDistance(CalcState& state);

/// Runs computeDistance for the full distance and for the north-south leg,
/// leaves state.Distance holding the full distance and returns the antenna
/// direction in whole degrees, 0 to 359. Longitude is used as scratch and
/// restored. It does not count the contact: the caller runs the statistics
/// update next.
std::int16_t computeBearing(CalcState& state);

/// computeBearing for a confirmed position and an own position that are the
/// locators' centres at these table indices (as convertLocatorCodes found
/// them): the same result, without looking the positions up again. Indices
/// that are unknown or name other positions than the state holds give
/// computeBearing(state). `distanceClear`, when given, tells whether the fast
/// path vouched for the distance: its central angle times the radius then lies
/// at least 2e-8 km from a whole number (the true angle of the stored positions
/// at least 4.07e-8 km, the exact calculation's within 5.8e-9 km of it: see
/// the fast path's bound in bearing.cpp).
std::int16_t computeBearing(CalcState& state, const centres::CentreIndices& confirmed,
                            const centres::CentreIndices& own, bool* distanceClear = nullptr);

/// The results of one bearing calculation.
struct Bearing {
    std::int32_t distanceKm = 0;    ///< D1, the full distance
    std::int32_t northSouthKm = 0;  ///< D2, the north-south leg along the own meridian
    std::int16_t direction = 0;     ///< whole degrees, 0 to 359
};

/// The bearing worked out in double precision from the centre tables and their
/// indices (the north-south leg of latitudes 90 degrees apart, a tie, by the
/// exact calculation), when both positions are locators' centres and the error
/// bound shows that the exact calculation rounds every step the same way; no
/// value otherwise.
/// computeBearing and computeDistance take this path and fall back to the
/// exact one (below) when it gives no value.
std::optional<Bearing> fastBearing(const Real48& latitude, const Real48& longitude, const Real48& ownLatitude,
                                   const Real48& ownLongitude);

/// The tangents of the half degrees 0.5 up to 44.5, where the direction's and
/// the great circle's whole degrees round: tangent[k] is that of k - 1/2
/// degrees (worked out in extended, rounded to double), with -infinity and
/// infinity at the ends. For each of 64 equal parts of 0 to 1, below counts the
/// tangents that lie below the part's lowest value; as they lie more than 1/64
/// apart, at most one more lies inside the part.
struct HalfDegreeTangents {
    static constexpr int parts = 64;
    double tangent[47];
    std::uint8_t below[parts + 1];

    HalfDegreeTangents();
};

/// The table, made on first use.
inline const HalfDegreeTangents& halfDegreeTangents()
{
    static const HalfDegreeTangents tangents;
    return tangents;
}

/// The definition of the calculation, every step in extended precision: what
/// computeDistance and computeBearing return, bit for bit, only slower.
namespace exact {
void computeDistance(CalcState& state);
std::int16_t computeBearing(CalcState& state);

/// The central angle, radians 0 to pi, of two positions whose angle has the
/// cosine `cosine` (clamped to -1 to 1): arccos as pi/2 minus the arcsine, the
/// arcsine as an arctangent. Equal positions (`samePosition`) give 0 whatever
/// the cosine's rounding. The distance and the great circle's long path share it.
Extended centralAngleOfCosine(Extended cosine, bool samePosition);
}  // namespace exact

/// The antenna box's text of a direction: the whole degrees followed by "º" (e.g. 264º).
DirectionText directionText(std::int16_t degrees);

}  // namespace quorvel
