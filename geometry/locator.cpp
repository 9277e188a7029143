// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/locator.h"

#include "geometry/constants.h"
#include "geometry/errors.h"

#include <cmath>

namespace quorvel {

namespace {
/// The extended values nearest to 1/24 and 1/48: half a subsquare in degrees.
constexpr Extended oneTwentyFourth = 0xa.aaaaaaaaaaaaaabp-8L;
// The same significand as the 1/24 above with the exponent one lower, so this is exactly half of
// it.
constexpr Extended oneFortyEighth = 0xa.aaaaaaaaaaaaaabp-9L;

/// Whole part in 16-bit arithmetic, then subsquare, half a subsquare and offset
/// added in extended precision, in this order, and the result turned into radians.
Real48 centre(std::int16_t field, std::int16_t fieldWidth, std::int16_t square, std::int16_t squareWidth,
              std::int16_t subsquare, Extended subsquaresPerDegree, Extended halfSubsquare, Extended offset)
{
    // A square digit arrives as its character code minus 65, so this sum is not yet measured from
    // Greenwich or the equator. The longitude of JO31IX gives 20 * 9 + 2 * (-14) = 152. Both
    // products and their sum are range-checked, so a wide code throws instead of wrapping.
    const std::int16_t whole = checkedInt16(checkedInt16(fieldWidth * field) + checkedInt16(squareWidth * square));
    Extended degrees = whole;
    degrees += static_cast<Extended>(subsquare) / subsquaresPerDegree;
    degrees += halfSubsquare;
    degrees -= offset;
    // The one rounding to Real48 comes last; storing an intermediate sum could change the low
    // bits.
    return Real48::store(degrees * RadiansPerDegree);
}

constexpr int subsquaresPerSquare = 24;
constexpr int squaresPerField = 10;
constexpr int fields = 18;
/// The code of the digit 0 (its character code minus 65).
constexpr std::int16_t digitZero = '0' - 65;

int axisIndexOf(std::int16_t field, std::int16_t square, std::int16_t subsquare)
{
    const int digit = square - digitZero;
    if (field < 0 || field >= fields || digit < 0 || digit >= squaresPerField || subsquare < 0 ||
        subsquare >= subsquaresPerSquare)
        return -1;
    // The longitude of JO31IX gives (9 * 10 + 3) * 24 + 8 = 2240. The largest index, from 17, 9
    // and 23, is 4319, one below CentresPerAxis.
    return (field * squaresPerField + digit) * subsquaresPerSquare + subsquare;
}
}  // namespace

bool isAllowedAt(int position, char character)
{
    if (position < 1 || position > 6)
        return false;
    const auto code = static_cast<unsigned char>(character);
    // LocatorLimits holds the six lower limits first and the six upper ones after them: position 1
    // reads entries 0 and 6.
    return static_cast<unsigned char>(LocatorLimits[position - 1]) <= code &&
           code <= static_cast<unsigned char>(LocatorLimits[position + 5]);
}

std::optional<LocatorCodeArray> locatorCodesOf(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    LocatorCodeArray codes{};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!isAllowedAt(static_cast<int>(i) + 1, text[i]))
            return std::nullopt;
        codes[i] = static_cast<std::int16_t>(static_cast<unsigned char>(text[i]) - 65);
    }
    return codes;
}

Real48 longitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare)
{
    // The digit 0 has code -17 and so adds -34, which leaves 180 - 34 = 146 to take away. JO31IX:
    // 152 + 8/12 + 1/24 - 146 = 6.7083 degrees east.
    return centre(field, 20, square, 2, subsquare, 12, oneTwentyFourth, 146);
}

Real48 latitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare)
{
    // The digit counts once here, so the offset is 90 - 17 = 73.
    return centre(field, 10, square, 1, subsquare, 24, oneFortyEighth, 73);
}

void convertLocatorCodes(CalcState& state)
{
    const auto& c = state.LocatorCodes;
    state.EastWest = " W";
    state.NorthSouth = " S";
    state.Longitude = longitudeCentre(c[0], c[2], c[4]);
    state.Latitude = latitudeCentre(c[1], c[3], c[5]);
    // A value equal to its own magnitude is not negative, so zero counts as east, and as north
    // below.
    if (std::fabs(state.Longitude.value()) == state.Longitude.value())
        state.EastWest = " E";
    if (std::fabs(state.Latitude.value()) == state.Latitude.value())
        state.NorthSouth = " N";
}

CoordinateText coordinateText(const Real48& angle, std::string_view hemisphere)
{
    const Extended v = Real48::store(std::fabs(angle.value()) / RadiansPerDegree).value();
    const std::int32_t degrees = truncToInt(v);
    const std::int32_t minutes = truncToInt(frac(v) * 60);
    // Only the seconds are rounded; degrees and minutes are cut. 6.7083 degrees leaves 42.5
    // minutes, shown as 42, and the half minute gives 30 seconds.
    const std::int32_t seconds = roundToInt(frac(frac(v) * 60) * 60);
    CoordinateText text;
    text.appendDigits(degrees).append(DegreeSign);
    text.appendDigits(minutes).append('\'');
    text.appendDigits(seconds).append('"');
    text.append(hemisphere);
    return text;
}

CoordinateTexts showCoordinates(const CalcState& state)
{
    return {coordinateText(state.Longitude, state.EastWest), coordinateText(state.Latitude, state.NorthSouth)};
}

CentreKey centreKeyOf(const LocatorCodeArray& codes)
{
    const int longitude = axisIndexOf(codes[0], codes[2], codes[4]);
    const int latitude = axisIndexOf(codes[1], codes[3], codes[5]);
    // One bad code on either axis makes the whole key unknown, so a half-valid key is never
    // returned.
    if (longitude < 0 || latitude < 0)
        return {};
    return {latitude, longitude};
}

}  // namespace quorvel
