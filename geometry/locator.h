// From a confirmed Maidenhead locator to the centre of its subsquare, and the
// degrees, minutes and seconds texts of a position.
#pragma once

#include "geometry/calc_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// Whether the character may stand at locator position 1 to 6 (LocatorLimits).
/// Positions outside 1 to 6 allow nothing.
bool isAllowedAt(int position, char character);

/// The codes of a text that is a complete locator: exactly six characters, each
/// allowed at its position (capitals only; callers turn small letters into
/// capitals first where they accept them). Anything else gives no value.
std::optional<LocatorCodeArray> locatorCodesOf(std::string_view text);

/// Turns state.LocatorCodes into the centre of the subsquare: sets EastWest and
/// NorthSouth (" E"/" W", " N"/" S"), Longitude and Latitude (radians, stored
/// as Real48), each step in its fixed order, so that the results are the same
/// to the bit on every machine. Throws Error("Integer overflow") only for codes
/// no filter lets through.
void convertLocatorCodes(CalcState& state);

/// The text of an angle as the coordinate boxes show it: whole degrees, "º",
/// whole minutes, "'", seconds rounded (ties to even), '"', then the hemisphere
/// text, e.g. 0º7'30" W. The angle's sign is not shown; the hemisphere says it.
std::string coordinateText(const Real48& angle, std::string_view hemisphere);

struct CoordinateTexts {
    std::string longitude;  ///< for the longitude box, with EastWest
    std::string latitude;   ///< for the latitude box, with NorthSouth
};

/// Both texts of the confirmed position (Longitude with EastWest, Latitude
/// with NorthSouth).
CoordinateTexts showCoordinates(const CalcState& state);

}  // namespace quorvel
