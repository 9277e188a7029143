// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts worked out once and checked by every front end of the calculation:
// the geometry on its own, the contact sequence, the batch command and the
// window. Seen from the default own position (the centre of JO31IX, labelled
// ZO31VO).
#pragma once

#include <string>
#include <string_view>

namespace quorvel::test_support {

struct GoldenContact {
    const char* locator;
    long distanceKm;
    /// The distance along the own meridian to the contact's latitude, from
    /// which the antenna direction is worked out.
    long northSouthKm;
    int directionDegrees;
    const char* resultLine;
    /// The boxes' texts, '*' standing for the degree sign (byte 0xBA).
    const char* latitude;
    const char* longitude;
};

inline constexpr GoldenContact goldenContacts[] = {
    {"IO91WM", 474, 52, 264, "IO91WM    474 km.", "51*31'15\" N", "0*7'30\" W"},
    {"JN58TD", 553, 427, 141, "JN58TD    553 km.", "48*8'45\" N", "11*37'30\" E"},
    {"KP20LE", 1448, 914, 51, "KP20LE   1448 km.", "60*11'15\" N", "24*57'30\" E"},
    {"FN31PR", 5845, 1142, 259, "FN31PR   5845 km.", "41*43'45\" N", "72*42'30\" W"},
    {"QF56OD", 16564, 9556, 125, "QF56OD  16564 km.", "33*51'15\" S", "151*12'30\" E"},
    {"JO32IX", 112, 112, 0, "JO32IX    112 km.", "52*58'45\" N", "6*42'30\" E"},
    {"JO31IW", 5, 5, 180, "JO31IW      5 km.", "51*56'15\" N", "6*42'30\" E"},
    {"JO31JX", 6, 0, 90, "JO31JX      6 km.", "51*58'45\" N", "6*47'30\" E"},
    {"JO21IX", 138, 0, 270, "JO21IX    138 km.", "51*58'45\" N", "4*42'30\" E"},
    {"RR99XX", 4235, 4231, 2, "RR99XX   4235 km.", "89*58'45\" N", "179*57'30\" E"},
    {"AA00AA", 15808, 15804, 181, "AA00AA  15808 km.", "89*58'45\" S", "179*57'30\" W"},
    // Exactly opposite the own centre: the central angle is pi and the tie of
    // 20038.5 km falls above, to 20039.
    {"AD38IA", 20039, 11573, 235, "AD38IA  20039 km.", "51*58'45\" S", "173*17'30\" W"},
    // The own position itself, but not the own locator's label: an ordinary
    // contact at 0 km, whose north-south leg of 0 makes it due west.
    {"JO31IX", 0, 0, 270, "JO31IX      0 km.", "51*58'45\" N", "6*42'30\" E"},
};

/// A text with every '*' replaced by the degree sign, byte 0xBA.
inline std::string withDegreeSign(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c == '*')
            c = '\xBA';
    return result;
}

}  // namespace quorvel::test_support
