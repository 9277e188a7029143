// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/grid_cell.h"

#include "geometry/constants.h"
#include "geometry/locator.h"

#include <array>
#include <cmath>

namespace quorvel {

namespace {
/// Lowest and highest character of each of the twelve positions.
constexpr std::string_view lowest = "AA00AA00AA00";
constexpr std::string_view highest = "RR99XX99XX99";

/// One axis of the grid: its whole-degree offset, the width of a field and of a
/// square in degrees, and how many subsquares make a degree.
struct Axis {
    int offset;               ///< -180 for the longitude, -90 for the latitude
    int fieldWidth;           ///< 20 or 10 degrees
    int squareWidth;          ///< 2 or 1 degrees
    int subsquaresPerDegree;  ///< 12 or 24
};
constexpr Axis longitudeAxis{-180, 20, 2, 12};
constexpr Axis latitudeAxis{-90, 10, 1, 24};

/// An extended square is a tenth of a subsquare, an extended subsquare a
/// twenty-fourth of an extended square, and the sixth pair's cell a tenth of an
/// extended subsquare.
constexpr int extendedSquaresPerSubsquare = 10;
constexpr int extendedSubsquaresPerExtendedSquare = 24;
constexpr int sixthPairCellsPerExtendedSubsquare = 10;

/// The centre in degrees along one axis; `at` is 0 for the longitude's
/// characters, 1 for the latitude's.
Extended centreDegrees(std::string_view text, std::size_t at, const Axis& axis)
{
    const std::size_t pairs = text.size() / 2;
    int whole = axis.offset + axis.fieldWidth * (text[at] - 'A');
    if (pairs >= 2)
        whole += axis.squareWidth * (text[2 + at] - '0');
    Extended degrees = whole;

    const int extendedSquaresPerDegree = axis.subsquaresPerDegree * extendedSquaresPerSubsquare;
    const int extendedSubsquaresPerDegree = extendedSquaresPerDegree * extendedSubsquaresPerExtendedSquare;
    const int sixthPairCellsPerDegree = extendedSubsquaresPerDegree * sixthPairCellsPerExtendedSubsquare;
    if (pairs >= 3)
        degrees += static_cast<Extended>(text[4 + at] - 'A') / axis.subsquaresPerDegree;
    if (pairs >= 4)
        degrees += static_cast<Extended>(text[6 + at] - '0') / extendedSquaresPerDegree;
    if (pairs >= 5)
        degrees += static_cast<Extended>(text[8 + at] - 'A') / extendedSubsquaresPerDegree;
    if (pairs >= 6)
        degrees += static_cast<Extended>(text[10 + at] - '0') / sixthPairCellsPerDegree;

    switch (pairs) {
    case 1:
        return degrees + Extended(axis.fieldWidth) / 2;
    case 2:
        return degrees + Extended(axis.squareWidth) / 2;
    case 3:
        return degrees + Extended{1} / (2 * axis.subsquaresPerDegree);
    case 4:
        return degrees + Extended{1} / (2 * extendedSquaresPerDegree);
    case 5:
        return degrees + Extended{1} / (2 * extendedSubsquaresPerDegree);
    default:
        return degrees + Extended{1} / (2 * sixthPairCellsPerDegree);
    }
}
constexpr std::int64_t unitsPerSecond = CellUnitsPerSecond;
constexpr std::int64_t unitsPerDegree = 3600 * unitsPerSecond;

/// The exact centre along one axis in units of 1/32 second, signed.
std::int64_t exactCentre(std::string_view text, std::size_t at, const Axis& axis)
{
    const std::size_t pairs = text.size() / 2;
    const std::int64_t subsquare = unitsPerDegree / axis.subsquaresPerDegree;
    const std::int64_t extendedSquare = subsquare / extendedSquaresPerSubsquare;
    const std::int64_t extendedSubsquare = extendedSquare / extendedSubsquaresPerExtendedSquare;
    const std::int64_t sixthPairCell = extendedSubsquare / sixthPairCellsPerExtendedSubsquare;
    std::int64_t units = (axis.offset + std::int64_t{axis.fieldWidth} * (text[at] - 'A')) * unitsPerDegree;
    std::int64_t lastCell = axis.fieldWidth * unitsPerDegree;
    if (pairs >= 2) {
        units += axis.squareWidth * (text[2 + at] - '0') * unitsPerDegree;
        lastCell = axis.squareWidth * unitsPerDegree;
    }
    if (pairs >= 3) {
        units += subsquare * (text[4 + at] - 'A');
        lastCell = subsquare;
    }
    if (pairs >= 4) {
        units += extendedSquare * (text[6 + at] - '0');
        lastCell = extendedSquare;
    }
    if (pairs >= 5) {
        units += extendedSubsquare * (text[8 + at] - 'A');
        lastCell = extendedSubsquare;
    }
    if (pairs >= 6) {
        units += sixthPairCell * (text[10 + at] - '0');
        lastCell = sixthPairCell;
    }
    return units + lastCell / 2;
}

/// Degrees, minutes and whole seconds (a half to the even second) of an exact
/// centre, with the hemisphere of its sign.
CoordinateText coordinateTextOf(std::int64_t units, std::string_view positive, std::string_view negative)
{
    const std::int64_t seconds = wholeSecondsOf(units);
    CoordinateText text;
    text.appendDigits(seconds / 3600).append(DegreeSign);
    text.appendDigits(seconds / 60 % 60).append('\'');
    text.appendDigits(seconds % 60).append('"');
    text.append(units < 0 ? negative : positive);
    return text;
}
}  // namespace

bool isGridLocator(std::string_view text)
{
    if (text.empty() || text.size() > 12 || text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code < static_cast<unsigned char>(lowest[i]) || code > static_cast<unsigned char>(highest[i]))
            return false;
    }
    return true;
}

std::optional<GridCellCentre> gridCellCentre(std::string_view text)
{
    if (!isGridLocator(text))
        return std::nullopt;
    if (text.size() == 6) {
        CalcState state;
        state.LocatorCodes = *locatorCodesOf(text);
        convertLocatorCodes(state);
        return GridCellCentre{state.Longitude, state.Latitude};
    }
    return GridCellCentre{Real48::store(centreDegrees(text, 0, longitudeAxis) * RadiansPerDegree),
                          Real48::store(centreDegrees(text, 1, latitudeAxis) * RadiansPerDegree)};
}

void storeConfirmedCentre(CalcState& state, const GridCellCentre& centre)
{
    state.EastWest = " W";
    state.NorthSouth = " S";
    state.Longitude = centre.longitude;
    state.Latitude = centre.latitude;
    if (std::fabs(state.Longitude.value()) == state.Longitude.value())
        state.EastWest = " E";
    if (std::fabs(state.Latitude.value()) == state.Latitude.value())
        state.NorthSouth = " N";
}

std::int64_t wholeSecondsOf(std::int64_t units)
{
    const std::int64_t magnitude = units < 0 ? -units : units;
    std::int64_t seconds = magnitude / unitsPerSecond;
    const std::int64_t rest = magnitude % unitsPerSecond;
    if (rest * 2 > unitsPerSecond || (rest * 2 == unitsPerSecond && seconds % 2 == 1))
        ++seconds;
    return seconds;
}

std::optional<CellCentreUnits> cellCentreUnits(std::string_view locator)
{
    if (!isGridLocator(locator))
        return std::nullopt;
    return CellCentreUnits{exactCentre(locator, 0, longitudeAxis), exactCentre(locator, 1, latitudeAxis)};
}

std::optional<CoordinateTexts> cellCoordinateTexts(std::string_view locator)
{
    if (locator.size() == 6)
        return std::nullopt;
    const std::optional<CellCentreUnits> centre = cellCentreUnits(locator);
    if (!centre)
        return std::nullopt;
    return CoordinateTexts{coordinateTextOf(centre->longitude, " E", " W"),
                           coordinateTextOf(centre->latitude, " N", " S")};
}

}  // namespace quorvel
