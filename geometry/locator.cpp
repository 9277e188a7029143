/*
 * Turns the six character codes of a locator into the centre of its subsquare, and stored angles
 * into degree, minute and second texts. Each job exists twice: the exact functions calculate in
 * extended precision, while the outer ones first try the centre tables and fall back on the exact
 * result. A conversion returns the table indices it used, and passing them to showCoordinates
 * saves searching by angle. The state carries the angles and hemisphere texts between the two
 * steps, so conversion must come before display.
 */
#include "geometry/locator.h"

#include "geometry/centre_tables.h"
#include "geometry/errors.h"
#include "geometry/text_buffer.h"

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
    // The products are formed as int, so each check sees the true value before it is narrowed to
    // 16 bits.
    const std::int16_t whole = checkedInt16(checkedInt16(fieldWidth * field) + checkedInt16(squareWidth * square));
    Extended degrees = whole;
    degrees += static_cast<Extended>(subsquare) / subsquaresPerDegree;
    degrees += halfSubsquare;
    degrees -= offset;
    return Real48::store(degrees * radiansPerDegree);
}

bool isHemisphere(std::string_view text, char letter) { return text.size() == 2 && text[0] == ' ' && text[1] == letter; }
}  // namespace

bool isAllowedAt(int position, char character)
{
    if (position < 1 || position > 6)
        return false;
    // Compared as unsigned, so that characters above 127 do not turn negative and slip below the
    // lower limit.
    const auto code = static_cast<unsigned char>(character);
    // The six lowest characters come first in LocatorLimits, then the six highest: position 3 is
    // checked against indices 2 and 8.
    return static_cast<unsigned char>(LocatorLimits[position - 1]) <= code &&
           code <= static_cast<unsigned char>(LocatorLimits[position + 5]);
}

namespace exact {

Real48 longitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare)
{
    // Codes are characters less 65, so the digit 0 arrives as -17 and contributes -34; the offset
    // 146 completes the -180. For JO01AA: 180 - 34 = 146, plus 0/12 and 1/24, less 146, leaves
    // 1/24 degree east.
    return centre(field, 20, square, 2, subsquare, 12, oneTwentyFourth, 146);
}

Real48 latitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare)
{
    // Here the digit's shift is -17, and 73 completes the -90. JO01AA gives 140 - 16 = 124, plus
    // 1/48, less 73: 51 1/48 degrees north.
    return centre(field, 10, square, 1, subsquare, 24, oneFortyEighth, 73);
}

void convertLocatorCodes(CalcState& state)
{
    const auto& c = state.LocatorCodes;
    state.EastWest = " W";
    state.NorthSouth = " S";
    state.Longitude = longitudeCentre(c[0], c[2], c[4]);
    state.Latitude = latitudeCentre(c[1], c[3], c[5]);
    // True for zero as well as for positive angles, so zero counts as east, and below as north.
    if (std::fabs(state.Longitude.value()) == state.Longitude.value())
        state.EastWest = " E";
    if (std::fabs(state.Latitude.value()) == state.Latitude.value())
        state.NorthSouth = " N";
}

CoordinateTexts showCoordinates(const CalcState& state)
{
    return {coordinateText(state.Longitude, state.EastWest), coordinateText(state.Latitude, state.NorthSouth)};
}

}  // namespace exact

centres::CentreIndices convertLocatorCodes(CalcState& state)
{
    const int longitude = centres::longitudeIndex(state.LocatorCodes);
    const int latitude = centres::latitudeIndex(state.LocatorCodes);
    // A negative index means the tables do not cover these codes. The empty result tells the
    // caller that no indices are known.
    if (longitude < 0 || latitude < 0) {
        exact::convertLocatorCodes(state);
        return {};
    }
    // Latitude comes first in this structure, unlike in most calls here.
    const centres::CentreIndices at{latitude, longitude};
    storeTableCentre(state, at);
    return at;
}

std::string coordinateText(const Real48& angle, std::string_view hemisphere)
{
    // The quotient is rounded to Real48 before it is split, which can decide the digits shown.
    const Extended v = Real48::store(std::fabs(angle.value()) / radiansPerDegree).value();
    const std::int32_t degrees = truncToInt(v);
    const std::int32_t minutes = truncToInt(frac(v) * 60);
    // Only the seconds are rounded, after the minutes were cut off, and nothing carries over: 59.5
    // or more shows as 60.
    const std::int32_t seconds = roundToInt(frac(frac(v) * 60) * 60);
    TextBuffer<64> text;
    text.appendDigits(degrees) << DegreeSign;
    text.appendDigits(minutes) << '\'';
    text.appendDigits(seconds) << '"';
    if (text.size() + hemisphere.size() > 64)
        return std::string(text.view()) + std::string(hemisphere);
    text << hemisphere;
    return text.str();
}

CoordinateTexts showCoordinates(const CalcState& state)
{
    // One named result on every path, so that it is written where the caller keeps it.
    CoordinateTexts texts;
    const int longitude = centres::longitudeIndexOf(state.Longitude.exactDouble());
    const int latitude = centres::latitudeIndexOf(state.Latitude.exactDouble());
    // The index tests must stay first, since the hemisphere look-ups use both values as
    // subscripts.
    if (longitude < 0 || latitude < 0 || !isHemisphere(state.EastWest, centres::longitudes().hemisphere[longitude]) ||
        !isHemisphere(state.NorthSouth, centres::latitudes().hemisphere[latitude])) {
        texts = exact::showCoordinates(state);
        return texts;
    }
    centres::longitudeTexts()[longitude].copyTo(texts.longitude);
    centres::latitudeTexts()[latitude].copyTo(texts.latitude);
    return texts;
}

CoordinateTexts showCoordinates(const CalcState& state, const centres::CentreIndices& at)
{
    // One named result on every path, so that it is written where the caller keeps it.
    CoordinateTexts texts;
    // Indices may be stale, so angles and hemispheres are compared with the state before the ready
    // texts are used. A mismatch leads to the search by angle, and from there, if needed, to the
    // exact calculation.
    if (!at.known() || centres::longitudes().centres[at.longitude].angle != state.Longitude ||
        centres::latitudes().centres[at.latitude].angle != state.Latitude ||
        !isHemisphere(state.EastWest, centres::longitudes().hemisphere[at.longitude]) ||
        !isHemisphere(state.NorthSouth, centres::latitudes().hemisphere[at.latitude])) {
        texts = showCoordinates(state);
        return texts;
    }
    centres::longitudeTexts()[at.longitude].copyTo(texts.longitude);
    centres::latitudeTexts()[at.latitude].copyTo(texts.latitude);
    return texts;
}

}  // namespace quorvel
