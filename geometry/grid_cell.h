// SPDX-License-Identifier: GPL-3.0-or-later
// Maidenhead locators of every length the batch command reads (2, 4, 6, 8, 10 or
// 12 characters) and the centre of the cell each one names.
//
// A six-character locator is the window's subsquare and goes through its
// conversion (locator.h), bit for bit. Every other length names a larger or a
// smaller cell, whose centre is computed in the same numeric model: extended
// precision, stored as Real48 radians.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/locator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

/// Whether the text is a locator of 2, 4, 6, 8, 10 or 12 characters: field
/// letters A to R, square digits 0 to 9, subsquare letters A to X,
/// extended-square digits 0 to 9, extended-subsquare letters A to X and a sixth
/// pair of digits 0 to 9 (ADIF's GRIDSQUARE_EXT of four characters), each pair
/// longitude first.
/// Capitals only: callers turn small letters into capitals first.
bool isGridLocator(std::string_view text);

/// The centre of a cell, radians, east and north positive, as stored.
struct GridCellCentre {
    Real48 longitude;
    Real48 latitude;
};

/// The centre of the cell a locator names, none when isGridLocator is false.
///
/// Six characters: exactly what convertLocatorCodes stores. Other lengths, in
/// degrees, with F, D, S, E, X and Y the values of the field letter (A = 0),
/// square digit, subsquare letter (A = 0), extended digit, extended letter
/// (A = 0) and sixth-pair digit, each pair counting only when the locator has it:
///
///     longitude = -180 + 20 F + 2 D + S/12 + E/120 + X/2880 + Y/28800 + half the cell's width
///     latitude  =  -90 + 10 F +   D + S/24 + E/240 + X/5760 + Y/57600 + half the cell's height
///
/// The cell of the last pair is 20 x 10 degrees (2 characters), 2 x 1 (4),
/// 1/120 x 1/240 (8), 1/2880 x 1/5760 (10) or 1/28800 x 1/57600 (12). The whole degrees are summed as
/// integers; then, in extended precision and in this order, each fraction is
/// added, then the half cell, and the sum is multiplied by the extended value
/// nearest to pi/180 and stored as Real48.
std::optional<GridCellCentre> gridCellCentre(std::string_view text);

/// Puts a centre into the state as a confirmation does: Longitude and Latitude,
/// and the hemisphere texts EastWest (" E" when the longitude is 0 or more, else
/// " W") and NorthSouth (" N" or " S" alike).
void storeConfirmedCentre(CalcState& state, const GridCellCentre& centre);

/// 1/32 of a second of arc: every centre of a cell of 2, 4, 6, 8, 10 or 12
/// characters is a whole number of them (the smallest, the twelve-character
/// cell, is 1/8 x 1/16 second).
inline constexpr std::int64_t CellUnitsPerSecond = 32;

/// The exact centre of a cell in units of 1/32 second of arc, east and north
/// positive: whole numbers, before the rounding to the stored angle.
struct CellCentreUnits {
    std::int64_t longitude;
    std::int64_t latitude;
};

/// The exact centre of the cell a locator names (the formulas of
/// gridCellCentre, worked out in whole numbers), none when isGridLocator is
/// false.
std::optional<CellCentreUnits> cellCentreUnits(std::string_view locator);

/// The whole seconds of arc of an exact centre's magnitude (in units of
/// CellUnitsPerSecond), a half going to the even second.
std::int64_t wholeSecondsOf(std::int64_t units);

/// The coordinate texts of a cell's centre in the form of the coordinate boxes
/// (degrees, "º", minutes, "'", seconds, '"', hemisphere; locator.h), for
/// locators of 2, 4, 8, 10 or 12 characters. The centre is worked out exactly,
/// in 1/32 of a second (cellCentreUnits), and
/// rounded to whole seconds, a half going to the even second: 51º30'0" for a
/// centre on a half degree, where the window's steps on the stored value could
/// give 51º29'60". The hemisphere follows the sign as in storeConfirmedCentre.
/// A six-character locator shows the window's texts (showCoordinates), whose
/// seconds of 15, 30 or 45 need no rounding; this gives none for it, nor for
/// any text that is not a locator.
std::optional<CoordinateTexts> cellCoordinateTexts(std::string_view locator);

}  // namespace quorvel
