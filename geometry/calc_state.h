// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation state: the confirmed locator, the positions, the distance and
// the running statistics, with the short texts they are shown through.
//
// Texts hold 8-bit characters of the Windows ANSI code page (Windows-1252), one
// byte per character; the degree sign of every angle is byte 0xBA, "º".
#pragma once

#include "geometry/real48.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel {

/// A text field with a fixed limit: a longer value is cut to its first Limit
/// characters, without any error. The characters live in the field itself,
/// so that setting one (every contact sets several) never allocates.
template <std::size_t Limit>
class ShortText {
public:
    static constexpr std::size_t limit = Limit;

    ShortText() = default;
    explicit ShortText(std::string_view text) { *this = text; }

    ShortText& operator=(std::string_view text)
    {
        text = text.substr(0, Limit);
        if (!text.empty())  // an empty view may hold no pointer, which memcpy may not be given
            std::memcpy(chars_.data(), text.data(), text.size());
        size_ = static_cast<std::uint8_t>(text.size());
        return *this;
    }

    /// The first `size` (at most 8) of the eight characters at `eight`, in one
    /// move: for the counts and blanks that every contact sets.
    void setFromEight(const char* eight, std::size_t size)
    {
        static_assert(Limit >= 8, "room for the eight characters");
        std::memcpy(chars_.data(), eight, 8);
        size_ = static_cast<std::uint8_t>(size);
    }

    /// Two characters, as a hemisphere text is.
    void setPair(char first, char second)
    {
        static_assert(Limit >= 2, "room for the two characters");
        chars_[0] = first;
        chars_[1] = second;
        size_ = 2;
    }

    std::string str() const { return std::string(view()); }
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, Limit> chars_{};
    std::uint8_t size_ = 0;
};

/// Lowest allowed character of locator positions 1 to 6, then the highest of
/// positions 1 to 6: position p allows entry p to entry p + 6 (1-based),
/// compared as unsigned 8-bit codes.
inline constexpr std::string_view LocatorLimits = "AA00AARR99XX";

/// Code of each locator position: the character's code minus 65, so that A to X
/// give 0 to 23 and the digits 0 to 9 give -17 to -8.
using LocatorCodeArray = std::array<std::int16_t, 6>;

struct CalcState {
    LocatorCodeArray LocatorCodes{};
    std::int16_t KeyCount = 0;             ///< characters accepted in the locator box
    std::int16_t QsoCount = 0;             ///< contacts counted since the last reset
    std::int16_t PadWidth = 0;             ///< width last handed to makePadding
    Real48 Longitude;                      ///< radians, east positive: the confirmed locator's centre
    Real48 Latitude;                       ///< radians, north positive
    Real48 Distance;                       ///< km, whole: the last calculation
    Real48 BestDistance;                   ///< km, whole
    Real48 AverageDistance;                ///< km, whole
    Real48 TotalDistance;                  ///< km, whole
    Real48 OwnLatitude;                    ///< radians, north positive
    Real48 OwnLongitude;                   ///< radians, east positive
    ShortText<22> LocatorText;             ///< the last confirmed locator
    ShortText<22> PadText;                 ///< leading blanks from makePadding
    ShortText<22> NumberText;              ///< the count as last shown
    ShortText<6> NorthSouth;               ///< " N" or " S"
    ShortText<6> EastWest;                 ///< " E" or " W"
    bool OwnLocatorPending = false;        ///< the next confirmed locator becomes the own locator
};

/// The own locator's label at start-up. It is only a label: its first letter
/// lies outside A to R, so it cannot be typed, and the default own position
/// below is the centre of the subsquare JO31IX.
inline constexpr std::string_view DefaultOwnLocator = "ZO31VO";

/// The default own position, 6.708333 degrees east (0.11708250398794462 rad)
/// and 51.979167 degrees north (0.9072076007760188 rad).
inline constexpr Real48 DefaultOwnLongitude = Real48::fromWords(32637, 62380, 28616);
inline constexpr Real48 DefaultOwnLatitude = Real48::fromWords(1152, 49632, 26686);

/// The degree sign of every displayed angle: Windows-1252 byte 0xBA, "º".
inline constexpr char DegreeSign = '\xBA';

}  // namespace quorvel
