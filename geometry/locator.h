// From a confirmed Maidenhead locator to the centre of its subsquare, and the
// degrees, minutes and seconds texts of a position.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/centre_tables.h"
#include "geometry/fixed_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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
inline std::optional<LocatorCodeArray> locatorCodesOf(std::string_view text)
{
    if (text.size() != 6)
        return std::nullopt;
    // Position p allows the codes from its lowest character up to lowest + span.
    constexpr unsigned char lowest[6] = {'A', 'A', '0', '0', 'A', 'A'};
    constexpr unsigned char span[6] = {'R' - 'A', 'R' - 'A', 9, 9, 'X' - 'A', 'X' - 'A'};
    bool allowed = true;
    for (std::size_t i = 0; i < 6; ++i)
        allowed &= static_cast<unsigned>(static_cast<unsigned char>(text[i]) - lowest[i]) <= span[i];
    if (!allowed)
        return std::nullopt;
    LocatorCodeArray codes{};
    for (std::size_t i = 0; i < 6; ++i)
        codes[i] = static_cast<std::int16_t>(static_cast<unsigned char>(text[i]) - 65);
    return codes;
}

/// The six characters at `six` as capitals (small letters a to z become
/// capitals), in the first six bytes of a word in memory order, when they form
/// a locator within LocatorLimits; 0 when they do not. All six are turned and
/// checked at once, each byte a lane of the word: no addition below carries
/// out of its byte.
inline std::uint64_t capitalLocatorWord(const char* six)
{
    const auto lanes = [](std::array<std::uint8_t, 6> bytes) {
        return std::bit_cast<std::uint64_t>(
            std::array<std::uint8_t, 8>{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], 0, 0});
    };
    constexpr std::uint64_t topBits = 0x808080808080u;  // bit 7 of the six bytes, in either byte order
    // Put together in registers: one 8-byte read of two smaller stores would
    // wait for both to reach memory.
    std::uint32_t firstFour;
    std::uint16_t lastTwo;
    std::memcpy(&firstFour, six, 4);
    std::memcpy(&lastTwo, six + 4, 2);
    std::uint64_t word = std::endian::native == std::endian::little
                             ? firstFour | std::uint64_t{lastTwo} << 32
                             : std::uint64_t{firstFour} << 32 | std::uint64_t{lastTwo} << 16;
    // Small letters: bytes below 0x80 from 'a' to 'z'. Bit 7 of low + (0x80 - 'a')
    // is set from 'a' on, that of low + (0x80 - 'z' - 1) from after 'z' on.
    const std::uint64_t low = word & ~topBits;
    const std::uint64_t small = (low + lanes({0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F})) &
                                ~(low + lanes({0x05, 0x05, 0x05, 0x05, 0x05, 0x05})) & ~word & topBits;
    word ^= small >> 2;  // bit 7 to bit 5: the capital's code is 0x20 less
    // Within the limits: bit 7 of word + (0x80 - lowest) is set from the lowest
    // allowed code on, that of word + (0x7F - highest) above the highest one.
    constexpr std::uint8_t A = 'A', R = 'R', X = 'X', zero = '0', nine = '9';
    const std::uint64_t fromLowest = word + lanes({static_cast<std::uint8_t>(0x80 - A), static_cast<std::uint8_t>(0x80 - A),
                                                   static_cast<std::uint8_t>(0x80 - zero), static_cast<std::uint8_t>(0x80 - zero),
                                                   static_cast<std::uint8_t>(0x80 - A), static_cast<std::uint8_t>(0x80 - A)});
    const std::uint64_t aboveHighest = word + lanes({static_cast<std::uint8_t>(0x7F - R), static_cast<std::uint8_t>(0x7F - R),
                                                     static_cast<std::uint8_t>(0x7F - nine), static_cast<std::uint8_t>(0x7F - nine),
                                                     static_cast<std::uint8_t>(0x7F - X), static_cast<std::uint8_t>(0x7F - X)});
    return (fromLowest & ~aboveHighest & ~word & topBits) == topBits ? word : 0;
}

/// convertLocatorCodes for a locator's centre at known table indices: its
/// angles and hemisphere texts from the centre tables of both axes, looked up
/// by the caller.
inline void storeTableCentre(CalcState& state, centres::CentreIndices at, const centres::Axis& longitudes,
                             const centres::Axis& latitudes)
{
    // The values from the tables, not read back from the state (a read across
    // two fresh stores waits for them).
    const Real48 longitude = longitudes.centres[at.longitude].angle;
    const Real48 latitude = latitudes.centres[at.latitude].angle;
    state.Longitude = longitude;
    state.Latitude = latitude;
    centres::lastConverted = {latitude.exactDouble(), longitude.exactDouble(), at.latitude, at.longitude};
    // Set whether or not they change: which hemisphere a contact lies in is
    // no pattern the processor could foresee.
    state.EastWest.setPair(' ', longitudes.hemisphere[at.longitude]);
    state.NorthSouth.setPair(' ', latitudes.hemisphere[at.latitude]);
}

/// The same, looking the tables up.
inline void storeTableCentre(CalcState& state, centres::CentreIndices at)
{
    storeTableCentre(state, at, centres::longitudes(), centres::latitudes());
}

/// Turns state.LocatorCodes into the centre of the subsquare: sets EastWest and
/// NorthSouth (" E"/" W", " N"/" S"), Longitude and Latitude (radians, stored
/// as Real48). Throws Error("Integer overflow") only for codes no filter lets
/// through. Codes within LocatorLimits are looked up in the centre tables
/// (geometry/centre_tables.h), which hold what exact::convertLocatorCodes stores;
/// it returns where it found them (unknown when the exact conversion ran).
centres::CentreIndices convertLocatorCodes(CalcState& state);

/// The text of an angle as the coordinate boxes show it: whole degrees, "º",
/// whole minutes, "'", seconds rounded (ties to even), '"', then the hemisphere
/// text, e.g. 0º7'30" W. The angle's sign is not shown; the hemisphere says it.
std::string coordinateText(const Real48& angle, std::string_view hemisphere);

struct CoordinateTexts {
    CoordinateText longitude;  ///< for the longitude box, with EastWest
    CoordinateText latitude;   ///< for the latitude box, with NorthSouth
};

/// Both texts of the confirmed position (Longitude with EastWest, Latitude
/// with NorthSouth). A position that is a locator's centre, with its own
/// hemisphere texts, is looked up in the centre tables.
CoordinateTexts showCoordinates(const CalcState& state);
/// The same texts for a confirmed position that is the locator's centre at
/// these table indices (as convertLocatorCodes found them); indices that are
/// unknown or name another position or hemisphere than the state holds give
/// showCoordinates(state).
CoordinateTexts showCoordinates(const CalcState& state, const centres::CentreIndices& at);

/// The centre tables and their coordinate texts, looked up once by a caller
/// that shows the texts of every contact: afterwards no look-up passes the
/// tables' first-use checks again.
struct CoordinateTables {
    const centres::Axis* longitudes = nullptr;
    const centres::Axis* latitudes = nullptr;
    const centres::CentreText* longitudeTexts = nullptr;
    const centres::CentreText* latitudeTexts = nullptr;

    /// The tables, made now if they are not yet.
    static CoordinateTables made()
    {
        return {&centres::longitudes(), &centres::latitudes(), centres::longitudeTexts(), centres::latitudeTexts()};
    }
};

namespace detail {
/// The bits of a stored angle, for a comparison without the unordered case.
inline std::uint64_t bitsOf(const Real48& value) { return std::bit_cast<std::uint64_t>(value.exactDouble()); }
/// A hemisphere text " E", " W", " N" or " S" with its size, as one number.
inline std::uint32_t hemisphereKey(std::string_view text)
{
    std::uint16_t pair = 0;
    std::memcpy(&pair, text.data(), 2);  // a ShortText<6> holds 6 characters: both are readable
    return pair | static_cast<std::uint32_t>(text.size()) << 16;
}
inline std::uint32_t hemisphereKey(char letter)
{
    const std::uint32_t second = static_cast<unsigned char>(letter);
    const std::uint32_t pair = std::endian::native == std::endian::little ? ' ' | second << 8 : ' ' << 8 | second;
    return pair | std::uint32_t{2} << 16;
}
}  // namespace detail

/// showCoordinates(state, at), through tables looked up before: the usual
/// case, a position the tables hold at `at` with its own hemisphere texts,
/// in a few comparisons and two copies.
inline CoordinateTexts showCoordinates(const CalcState& state, const centres::CentreIndices& at,
                                       const CoordinateTables& tables)
{
    // One named result on every path, so that it is written where the caller keeps it.
    CoordinateTexts texts;
    if (at.known()) {
        const centres::Axis& longitudes = *tables.longitudes;
        const centres::Axis& latitudes = *tables.latitudes;
        const bool held =
            ((detail::bitsOf(longitudes.centres[at.longitude].angle) ^ detail::bitsOf(state.Longitude)) |
             (detail::bitsOf(latitudes.centres[at.latitude].angle) ^ detail::bitsOf(state.Latitude))) == 0 &&
            ((detail::hemisphereKey(state.EastWest) ^ detail::hemisphereKey(longitudes.hemisphere[at.longitude])) |
             (detail::hemisphereKey(state.NorthSouth) ^ detail::hemisphereKey(latitudes.hemisphere[at.latitude]))) == 0;
        if (held) {
            tables.longitudeTexts[at.longitude].copyTo(texts.longitude);
            tables.latitudeTexts[at.latitude].copyTo(texts.latitude);
            return texts;
        }
    }
    texts = showCoordinates(state, at);
    return texts;
}

/// The definition of the conversion and its texts, step by step in extended
/// precision. The functions above return exactly what these return, faster.
namespace exact {

/// The longitude centre of the codes c1 (field), c3 (square, -17 to -8 for the
/// digits) and c5 (subsquare), stored as Real48: the whole part in 16-bit
/// arithmetic with overflow checks, then c5 / 12, the extended 1/24 and -146
/// added in this order, and the result times the extended pi/180.
Real48 longitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare);
/// The latitude centre of the codes c2, c4 and c6: likewise with 10, 1, c6 / 24,
/// the extended 1/48 and -73.
Real48 latitudeCentre(std::int16_t field, std::int16_t square, std::int16_t subsquare);

/// convertLocatorCodes computed from the codes.
void convertLocatorCodes(CalcState& state);
/// showCoordinates computed from the stored angles.
CoordinateTexts showCoordinates(const CalcState& state);

}  // namespace exact

}  // namespace quorvel
