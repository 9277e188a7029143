// SPDX-License-Identifier: GPL-3.0-or-later
// The 4,320 longitudes and 4,320 latitudes that the centre of a locator's
// subsquare can take, worked out once by the exact conversion: their stored
// Real48 values, sines and cosines in double for the fast distance, and their
// coordinate texts. Conversion and texts then become look-ups.
//
// An entry's index is its CentreKey's (geometry/locator.h): a longitude at
// index i lies at (i + 1/2) / 12 - 180 degrees, a latitude at (i + 1/2) / 24 - 90.
//
// The tables are filled on first use, thread-safely, and never change again.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"
#include "geometry/locator.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel::fast::centres {

/// Centres along each axis (locator.h): the tables' entries are counted as
/// CentreKey counts them.
inline constexpr int PerAxis = CentresPerAxis;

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

}  // namespace quorvel::fast::centres
