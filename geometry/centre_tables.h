// The 4,320 longitudes and 4,320 latitudes that the centre of a locator's
// subsquare can take, worked out once by the exact conversion: their stored
// Real48 values, sines and cosines in double for the fast distance, and their
// coordinate texts. Conversion and texts then become look-ups.
//
// Index of a longitude: 240 c1 + 24 d3 + c5, where c1 and c5 are the codes of
// the first and fifth characters and d3 the third character's digit; its centre
// lies at (index + 1/2) / 12 - 180 degrees. A latitude likewise from the second,
// fourth and sixth characters, at (index + 1/2) / 24 - 90 degrees.
//
// The tables are filled on first use, thread-safely, and never change again.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace quorvel::centres {

/// Centres along each axis: 18 fields x 10 squares x 24 subsquares.
inline constexpr int PerAxis = 4320;

/// 32 bytes apart in the tables, so that no entry spans two cache lines: the
/// fast bearing reads all three of its values.
struct alignas(32) Centre {
    Real48 angle;   ///< radians, exactly as the exact conversion stores it
    double sine;    ///< std::sin of it in double, within one unit in the last place
    double cosine;  ///< std::cos of it, likewise

    double value() const { return angle.exactDouble(); }
};

/// A coordinate text with its hemisphere, e.g. 0º7'30" W: at most 12 characters.
struct CentreText {
    char characters[15];
    std::uint8_t length;

    std::string_view view() const { return {characters, length}; }
    /// All 15 bytes copied at once (a copy of known size), then cut.
    void copyTo(CoordinateText& text) const
    {
        std::memcpy(text.buffer(), characters, sizeof characters);
        text.setSize(length);
    }
};

/// The tables of one axis.
struct Axis {
    Centre centres[PerAxis];
    /// The hemisphere text the conversion sets with each centre (" E"/" W" for
    /// longitudes, " N"/" S" for latitudes): its first letter.
    char hemisphere[PerAxis];
};

/// Fill the tables; only the accessors below call these.
const Axis* makeLongitudes();
const Axis* makeLatitudes();
const CentreText* makeTexts(const Axis& axis);

inline const Axis& longitudes()
{
    static const Axis* const axis = makeLongitudes();
    return *axis;
}

inline const Axis& latitudes()
{
    static const Axis* const axis = makeLatitudes();
    return *axis;
}

/// The coordinate texts, made on first use (the batch without CSV never asks).
inline const CentreText* longitudeTexts()
{
    static const CentreText* const texts = makeTexts(longitudes());
    return texts;
}

inline const CentreText* latitudeTexts()
{
    static const CentreText* const texts = makeTexts(latitudes());
    return texts;
}

/// Where a locator's centre stands in the tables, or -1 on an axis where the
/// position is no locator's centre.
struct CentreIndices {
    int latitude = -1;
    int longitude = -1;

    bool known() const { return (latitude | longitude) >= 0; }
};

/// The indices of a locator's six capitals that are known to lie within
/// LocatorLimits, straight from the characters.
inline CentreIndices indicesOfCheckedLocator(const char* capitals)
{
    const auto index = [](char field, char square, char subsquare) {
        return (field - 'A') * 240 + (square - '0') * 24 + (subsquare - 'A');
    };
    return {index(capitals[1], capitals[3], capitals[5]), index(capitals[0], capitals[2], capitals[4])};
}

/// The same indices from the six capitals in the first six bytes of a word in
/// memory order (as capitalLocatorWord gives them). Each index is one product:
/// the three bytes of an axis, 16 bits apart, times 240, 24 and 1 placed so
/// that their weighted sum lands in bits 32 to 47, which no other partial
/// product reaches (each sum stays below 2^16).
inline CentreIndices indicesOfCheckedLocatorWord(std::uint64_t word)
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
        return indicesOfCheckedLocator(capitals);
    }
}

/// The index of the longitude of the codes, or -1 when a code lies outside
/// LocatorLimits.
int longitudeIndex(const LocatorCodeArray& codes);
/// The index of the latitude of the codes, or -1.
int latitudeIndex(const LocatorCodeArray& codes);

/// The indices of the last centre that convertLocatorCodes stored on this
/// thread: the calculation and the texts that follow it look up the same
/// values, which a comparison then finds.
struct LastConverted {
    double latitude = std::numeric_limits<double>::quiet_NaN();
    double longitude = std::numeric_limits<double>::quiet_NaN();
    int latitudeIndex = -1;
    int longitudeIndex = -1;
};
inline thread_local LastConverted lastConverted;

/// The index of the centre whose stored value equals `value`, or -1 when it is
/// no locator's centre. A stored centre lies within 2^-40 of its exact angle,
/// far less than half an index step away, so rounding finds the only
/// candidate; equality confirms it.
inline int longitudeIndexOf(double value)
{
    if (value == lastConverted.longitude)
        return lastConverted.longitudeIndex;
    const double x = value * (2160 / 3.14159265358979323846) + 2160;
    if (!(x >= 0 && x < PerAxis))
        return -1;
    const auto index = static_cast<int>(x);
    return longitudes().centres[index].value() == value ? index : -1;
}

inline int latitudeIndexOf(double value)
{
    if (value == lastConverted.latitude)
        return lastConverted.latitudeIndex;
    const double x = value * (4320 / 3.14159265358979323846) + 2160;
    if (!(x >= 0 && x < PerAxis))
        return -1;
    const auto index = static_cast<int>(x);
    return latitudes().centres[index].value() == value ? index : -1;
}

}  // namespace quorvel::centres
