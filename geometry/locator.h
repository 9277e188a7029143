// SPDX-License-Identifier: GPL-3.0-or-later
// From a confirmed Maidenhead locator to the centre of its subsquare, and the
// degrees, minutes and seconds texts of a position.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel {

/// Whether the character may stand at locator position 1 to 6 (LocatorLimits).
/// Positions outside 1 to 6 allow nothing.
bool isAllowedAt(int position, char character);

/// The codes of a text that is a complete locator: exactly six characters, each
/// allowed at its position (capitals only; callers turn small letters into
/// capitals first where they accept them). Anything else gives no value.
std::optional<LocatorCodeArray> locatorCodesOf(std::string_view text);

/// The longitude centre of the codes c1 (field), c3 (square, -17 to -8 for the
/// digits) and c5 (subsquare), stored as Real48 radians: the whole part 20 c1 +
/// 2 c3 in 16-bit arithmetic with overflow checks (Error("Integer overflow")),
/// then, in extended precision and in this order, c5 / 12 and the extended 1/24
/// added and 146 taken away, and the result times RadiansPerDegree (constants.h).
Real48 longitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare);
/// The latitude centre of the codes c2, c4 and c6: likewise with 10 c2 + c4,
/// c6 / 24, the extended 1/48 and 73.
Real48 latitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare);

/// Turns state.LocatorCodes into the centre of the subsquare: sets Longitude and
/// Latitude (radians, stored as Real48) and EastWest and NorthSouth (" E" when
/// the longitude's magnitude equals it, else " W"; " N"/" S" likewise). Throws
/// Error("Integer overflow") only for codes no filter lets through.
void convertLocatorCodes(CalcState& state);

/// The text of an angle as the coordinate boxes show it: whole degrees, "º",
/// whole minutes, "'", seconds rounded (ties to even), '"', then the hemisphere
/// text, e.g. 0º7'30" W. The angle's sign is not shown; the hemisphere says it.
/// The magnitude in degrees is stored as Real48 before its parts are taken.
CoordinateText coordinateText(const Real48& angle, std::string_view hemisphere);

struct CoordinateTexts {
    CoordinateText longitude;  ///< for the longitude box, with EastWest
    CoordinateText latitude;   ///< for the latitude box, with NorthSouth
};

/// Both texts of the confirmed position: Longitude with EastWest, Latitude
/// with NorthSouth.
CoordinateTexts showCoordinates(const CalcState& state);

/// Locators' centres along each axis: 18 fields x 10 squares x 24 subsquares.
inline constexpr int CentresPerAxis = 4320;

/// Where a six-character locator's centre stands among the CentresPerAxis
/// longitudes and latitudes that centres can take, each counted from the west
/// and from the south: longitude 240 c1 + 24 d3 + c5, latitude 240 c2 + 24 d4 +
/// c6, with c the letters' codes (A = 0) and d the digits. -1 on an axis where a
/// position is no locator's centre.
struct CentreKey {
    int latitude = -1;
    int longitude = -1;

    bool known() const { return (latitude | longitude) >= 0; }
    friend bool operator==(const CentreKey&, const CentreKey&) = default;
};

/// The key of the locator whose codes these are; unknown (both -1) when a code
/// lies outside LocatorLimits.
CentreKey centreKeyOf(const LocatorCodeArray& codes);

}  // namespace quorvel
