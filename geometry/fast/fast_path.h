// SPDX-License-Identifier: GPL-3.0-or-later
// The fast engine: the calculation of geometry/ (locator.h, bearing.h,
// totals.h, great_circle.h) worked out from tables and in double precision.
//
// Contract. Every result here equals the exact one of the plain calculation,
// bit for bit and byte for byte, or is none (std::nullopt, false); the caller
// then asks the plain calculation, which decides. Each rounding to a whole
// number is trusted only where the double value lies farther from that
// rounding's boundary than the two calculations can differ; the bounds and
// their margins are derived in docs/fast-path.md, one section per rounding,
// and each margin constant in the code names its section. Positions are
// locators' centres (by their keys) or the centres of cells of the other
// lengths the batch reads (by their terms). How it is checked:
// bench/verify_fast_path compares both calculations on all 18,662,400 centres,
// or on the cells of another length, from given own locators of any length
// (geometry/fast/verification/fast_path_check.h), and the verification test
// does the same from a few own locators on every build.
//
// Only the contact owner (entry/contact_calculator.h) uses this engine; it
// keeps the calculation state, so that the keys it passes stand for the
// positions the state holds.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fast/centre_tables.h"
#include "geometry/fast/decimal_text.h"
#include "geometry/fast/digits.h"
#include "geometry/fixed_text.h"
#include "geometry/great_circle.h"
#include "geometry/locator.h"
#include "geometry/totals.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace quorvel::fast {

/// The six characters at `six` as capitals (small letters a to z become
/// capitals), in the first six bytes of a word in memory order, when they form
/// a locator within LocatorLimits; 0 when they do not. All six are turned and
/// checked at once, each byte a lane of the word: no addition below carries
/// out of its byte. (The plain form: capitals, then locatorCodesOf.)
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

/// The centre key (locator.h) of the six capitals in the first six bytes of a
/// word in memory order, as capitalLocatorWord gives them: centreKeyOf of their
/// codes. Each index is one product: the three bytes of an axis, 16 bits apart,
/// times 240, 24 and 1 placed so that their weighted sum lands in bits 32 to
/// 47, which no other partial product reaches (each sum stays below 2^16).
inline CentreKey centreKeyOfWord(std::uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t everyOtherByte = 0x000000FF00FF00FFu;
        constexpr std::uint64_t weights = std::uint64_t{240} << 32 | std::uint64_t{24} << 16 | 1;
        constexpr int offset = 'A' * 240 + '0' * 24 + 'A';
        const auto index = [](std::uint64_t bytes) { return static_cast<int>(bytes * weights >> 32 & 0xFFFF) - offset; };
        return {index(word >> 8 & everyOtherByte), index(word & everyOtherByte)};
    } else {
        char capitals[8];
        std::memcpy(capitals, &word, 8);
        const auto index = [](char field, char square, char subsquare) {
            return (field - 'A') * 240 + (square - '0') * 24 + (subsquare - 'A');
        };
        return {index(capitals[1], capitals[3], capitals[5]), index(capitals[0], capitals[2], capitals[4])};
    }
}

/// convertLocatorCodes for the locator whose centre has this key (known):
/// Longitude, Latitude, EastWest and NorthSouth from the centre tables.
inline void storeCentre(CalcState& state, CentreKey key, const centres::Axis& longitudes = centres::longitudes(),
                        const centres::Axis& latitudes = centres::latitudes())
{
    state.Longitude = longitudes.centres[key.longitude].angle;
    state.Latitude = latitudes.centres[key.latitude].angle;
    // Set whether or not they change: which hemisphere a contact lies in is
    // no pattern the processor could foresee.
    state.EastWest.setPair(' ', longitudes.hemisphere[key.longitude]);
    state.NorthSouth.setPair(' ', latitudes.hemisphere[key.latitude]);
}

/// showCoordinates of a state that storeCentre(state, key) set: the texts
/// from the tables, in two copies.
inline CoordinateTexts coordinateTexts(CentreKey key, const centres::CentreText* longitudeTexts = centres::longitudeTexts(),
                                       const centres::CentreText* latitudeTexts = centres::latitudeTexts())
{
    // One named result, so that it is written where the caller keeps it.
    CoordinateTexts texts;
    longitudeTexts[key.longitude].copyTo(texts.longitude);
    latitudeTexts[key.latitude].copyTo(texts.latitude);
    return texts;
}

/// A position as the fast calculation takes it: its two stored angles, each
/// with its sine and cosine in double (within one unit in the last place).
/// The centre tables hold them for a locator's centre; cellTerms makes them
/// for the centre of a cell of any other length, positionTerms for any
/// stored angles.
struct PositionTerms {
    centres::Centre latitude;
    centres::Centre longitude;
};

/// The terms of a locator's centre (key known), from the centre tables.
PositionTerms positionTerms(CentreKey key);

/// The terms of a position whose stored angles are these: std::sin and
/// std::cos of their values.
PositionTerms positionTerms(const Real48& latitude, const Real48& longitude);

/// The centre of the cell a locator of 2 to 12 characters names, exactly as
/// gridCellCentre (geometry/grid_cell.h) stores it, with its terms: those of
/// positionTerms, from tables for two and four characters. None where
/// gridCellCentre gives none (capitals only).
std::optional<PositionTerms> cellTerms(std::string_view capitals);

/// The terms of the eight-character cells' centres that an owner met, kept
/// per axis: each axis of such a centre is one of 43,200 (field, square,
/// subsquare and extended square), the same for every cell that shares them,
/// and a log names the same ones again and again. Each is made once, by
/// cellTerms, the first time it is asked for; 1 MB per axis once one is.
class CellTermsCache {
public:
    /// The axis' index of an eight-character cell: ((F x 10 + D) x 24 + S) x 10 + E.
    static constexpr int PerAxis = 18 * 10 * 24 * 10;

    /// cellTerms(capitals), the terms of eight-character cells kept here.
    std::optional<PositionTerms> terms(std::string_view capitals);

private:
    /// One axis' stored angle and its sine and cosine: 24 bytes, not the 32
    /// of a centre table's entry. An angle of 0 marks an entry not yet made:
    /// no cell's centre lies on the zero meridian or the equator.
    struct AxisTerms {
        Real48 angle;
        double sine;
        double cosine;
    };
    std::unique_ptr<AxisTerms[]> latitudes_;
    std::unique_ptr<AxisTerms[]> longitudes_;
};

/// storeConfirmedCentre (geometry/grid_cell.h) of a cell's centre given by its
/// terms: Longitude and Latitude, and the hemispheres by the same test, each
/// set at once.
inline void storeCellCentre(CalcState& state, const PositionTerms& cell)
{
    state.Longitude = cell.longitude.angle;
    state.Latitude = cell.latitude.angle;
    const double longitude = cell.longitude.value();
    const double latitude = cell.latitude.value();
    state.EastWest.setPair(' ', std::fabs(longitude) == longitude ? 'E' : 'W');
    state.NorthSouth.setPair(' ', std::fabs(latitude) == latitude ? 'N' : 'S');
}

/// cellCoordinateTexts(capitals) (geometry/grid_cell.h): the same exact
/// centre (cellCentreUnits), its whole seconds rounded alike, its digits
/// written straight into the texts.
std::optional<CoordinateTexts> cellCoordinateTexts(std::string_view capitals);

/// The results of one bearing.
struct Bearing {
    std::int32_t distanceKm = 0;    ///< D1, the full distance
    std::int32_t northSouthKm = 0;  ///< D2, the north-south leg along the own meridian
    std::int16_t direction = 0;     ///< whole degrees, 0 to 359
};

/// computeBearing(state) for a state whose confirmed and own positions are the
/// centres of these keys (both known): sets state.Distance to D1 and returns
/// the direction; none, with nothing changed, where a rounding lies too near
/// its boundary. A distance given here lies clear of its rounding: its central
/// angle times the radius lies at least 2e-8 km from a whole number
/// (docs/fast-path.md, "The distance"). The distance goes straight into the
/// state, as the result line that follows reads it there.
std::optional<std::int16_t> bearing(CalcState& state, CentreKey confirmed, CentreKey own);

/// The same bearing with both legs, D1 and D2, for the verification: none
/// exactly where bearing() gives none.
std::optional<Bearing> bearingLegs(CentreKey confirmed, CentreKey own);

/// computeBearing(state) for a state whose confirmed and own positions are
/// these, each the centre of a cell of 2, 4, 6, 8, 10 or 12 characters
/// (gridCellCentre, geometry/grid_cell.h; for six characters the locator's
/// centre), in any pair of lengths: as bearing() above, the same bounds, the
/// north-south leg worked out from the two latitudes in double
/// (docs/fast-path.md, "The north-south leg off the grid"). The cells' centres
/// matter for the distance's bound: their longitudes are at least 1/57600
/// degree from 0, so that the exact calculation forms their difference
/// without rounding.
std::optional<std::int16_t> bearing(CalcState& state, const PositionTerms& confirmed, const PositionTerms& own);

/// That bearing with both legs, for the verification: none exactly where it gives none.
std::optional<Bearing> bearingLegs(const PositionTerms& confirmed, const PositionTerms& own);

/// directionText for a direction of 0 to 359, from a table of the 360 texts.
DirectionText directionText(std::int16_t degrees);

/// resultLine(state) written into `line` for the usual contact: a
/// six-character locator text and a whole distance below 100000 km. False,
/// with nothing changed, for any other.
bool writeResultLine(CalcState& state, LineText& line);

/// greatCircle(own, contact) where the bounds show that the exact calculation
/// rounds to the same whole degrees and kilometres; none where it must decide
/// (a value near a rounding boundary, or positions nearly equal or nearly
/// opposite, where the course is ill-conditioned). `contactKey` is the
/// contact's centre key when it is a locator's centre (its terms then come
/// from the tables), unknown otherwise. `clearDistanceKm` is the distance of
/// the two positions when bearing() gave it: the long path is then 40077 km
/// less it (docs/fast-path.md, "The great circle's long path").
std::optional<GreatCircle> greatCircle(const SpherePoint& own, const SpherePoint& contact, CentreKey contactKey,
                                       std::optional<std::int32_t> clearDistanceKm);

/// The same great circle with the contact's terms given (positionTerms of its
/// stored angles), as for the centre of a cell of another length.
std::optional<GreatCircle> greatCircle(const SpherePoint& own, const PositionTerms& contact,
                                       std::optional<std::int32_t> clearDistanceKm);

/// The decimal digits of a whole number, '-' in front when it is negative, as
/// std::to_chars writes them, at `out`, which has room for 24 characters (up to
/// 8 past the digits may be written); returns the end of the digits
/// (putWholeNumber, decimal_text.h, which needs no table that the
/// calculation's own tables would push out of the cache).
inline char* putDecimal(char* out, long long value)
{
    if (value < 0) {
        *out++ = '-';
        return putWholeNumber(out, std::uint64_t{0} - static_cast<std::uint64_t>(value));
    }
    return putWholeNumber(out, static_cast<std::uint64_t>(value));
}

/// The statistics of a run kept as whole numbers beside the stored reals, for
/// an owner that counts contacts one by one and shows the boxes after each:
/// the numbers need not be read back from the stored format, and the boxes
/// that rarely change are made only when they do. Each call does exactly what
/// the plain function of its name does to the state and returns the same,
/// for a state whose statistics only this ledger changes, from reset() on, with
/// every distance a whole number of km from 0 to 20039 and at most 32767
/// contacts (the counter's limit): their total stays below 2^31.
class StatisticsLedger {
public:
    /// updateStatistics(state), QsoCount already raised by one.
    void countContact(CalcState& state);
    /// statisticsTexts(state).
    StatisticsTexts texts(CalcState& state);
    /// resetStatistics(state).
    void reset(CalcState& state);

private:
    std::int32_t bestKm_ = 0;
    std::int32_t totalKm_ = 0;
    std::int32_t averageKm_ = 0;
    /// The count's digits as digitBytes (digits.h) holds them.
    std::uint64_t countDigits_ = 0;
    /// The first eight characters and the size of the NumberText.
    std::uint64_t number_ = 0;
    std::uint8_t numberSize_ = 0;
    /// The best distance's box, and the distance it was made for.
    std::int32_t bestBoxKm_ = -1;
    BoxText bestBox_;
};

}  // namespace quorvel::fast
