#include "geometry/locator.h"

#include "geometry/errors.h"

#include <cmath>

namespace quorvel {

namespace {
/// The extended values nearest to pi/180, 1/24 and 1/48.
constexpr Extended radiansPerDegree = 0x8.efa351294e9c8aep-9L;
constexpr Extended oneTwentyFourth = 0xa.aaaaaaaaaaaaaabp-8L;
constexpr Extended oneFortyEighth = 0xa.aaaaaaaaaaaaaabp-9L;

/// Whole part in 16-bit arithmetic, then subsquare, half a subsquare and offset
/// added in extended precision, in this order, and the result turned into radians.
Real48 centre(std::int16_t field, std::int16_t fieldWidth, std::int16_t square, std::int16_t squareWidth,
              std::int16_t subsquare, Extended subsquaresPerDegree, Extended halfSubsquare, Extended offset)
{
    const std::int16_t whole = checkedInt16(checkedInt16(fieldWidth * field) + checkedInt16(squareWidth * square));
    Extended degrees = whole;
    degrees += static_cast<Extended>(subsquare) / subsquaresPerDegree;
    degrees += halfSubsquare;
    degrees -= offset;
    return Real48::store(degrees * radiansPerDegree);
}
}  // namespace

bool isAllowedAt(int position, char character)
{
    if (position < 1 || position > 6)
        return false;
    const auto code = static_cast<unsigned char>(character);
    return static_cast<unsigned char>(LocatorLimits[position - 1]) <= code &&
           code <= static_cast<unsigned char>(LocatorLimits[position + 5]);
}

std::optional<LocatorCodeArray> locatorCodesOf(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    LocatorCodeArray codes{};
    for (int position = 1; position <= 6; ++position) {
        const char character = text[position - 1];
        if (!isAllowedAt(position, character))
            return std::nullopt;
        codes[position - 1] = static_cast<std::int16_t>(static_cast<unsigned char>(character) - 65);
    }
    return codes;
}

void convertLocatorCodes(CalcState& state)
{
    const auto& c = state.LocatorCodes;
    state.EastWest = " W";
    state.NorthSouth = " S";
    state.Longitude = centre(c[0], 20, c[2], 2, c[4], 12, oneTwentyFourth, 146);
    state.Latitude = centre(c[1], 10, c[3], 1, c[5], 24, oneFortyEighth, 73);
    if (std::fabs(state.Longitude.value()) == state.Longitude.value())
        state.EastWest = " E";
    if (std::fabs(state.Latitude.value()) == state.Latitude.value())
        state.NorthSouth = " N";
}

std::string coordinateText(const Real48& angle, std::string_view hemisphere)
{
    const Extended v = Real48::store(std::fabs(angle.value()) / radiansPerDegree).value();
    const std::int32_t degrees = truncToInt(v);
    const std::int32_t minutes = truncToInt(frac(v) * 60);
    const std::int32_t seconds = roundToInt(frac(frac(v) * 60) * 60);
    std::string text = std::to_string(degrees);
    text += DegreeSign;
    text += std::to_string(minutes);
    text += '\'';
    text += std::to_string(seconds);
    text += '"';
    text += hemisphere;
    return text;
}

CoordinateTexts showCoordinates(const CalcState& state)
{
    return {coordinateText(state.Longitude, state.EastWest), coordinateText(state.Latitude, state.NorthSouth)};
}

}  // namespace quorvel
