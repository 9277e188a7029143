// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/errors.h"
#include "geometry/locator.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

using Words = std::array<std::uint16_t, 3>;

/// The state after confirming a locator: codes taken from its text, then converted.
CalcState confirmed(std::string_view locator)
{
    CalcState state;
    const auto codes = locatorCodesOf(locator);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    // After a refusal the zero codes of value_or let the helper still return a state, and the
    // failure is already recorded.
    EXPECT_TRUE(codes.has_value()) << locator;
    state.LocatorCodes = codes.value_or(LocatorCodeArray{});
    // Reads LocatorCodes, so it has to follow the assignment above.
    convertLocatorCodes(state);
    return state;
}

std::string degrees(const char* text)
{
    // The tables write the degree sign as "°"; the boxes hold Windows-1252 0xBA.
    std::string s(text);
    // In UTF-8 the sign in the tables takes two bytes, so its length is measured rather than
    // assumed, and each replacement makes the text one byte shorter.
    for (auto at = s.find("°"); at != std::string::npos; at = s.find("°"))
        s.replace(at, std::string("°").size(), 1, DegreeSign);
    return s;
}

// Longitude comes before latitude here, in texts and words alike; words are listed lowest first,
// as words() returns them.
struct CoordinateCase {
    const char* locator;
    const char* longitudeText;
    const char* latitudeText;
    Words longitudeWords;
    Words latitudeWords;
};

// JO31IX is the subsquare whose centre is the default own position, the one
// labelled ZO31VO: it stores exactly the default own position's words.
const CoordinateCase coordinateCases[] = {
    {"JO31IX", "6°42'30\" E", "51°58'45\" N", {0x7F7D, 0xF3AC, 0x6FC8}, {0x0480, 0xC1E0, 0x683E}},
    {"IO91WM", "0°7'30\" W", "51°31'15\" N", {0x9578, 0x3512, 0x8EFA}, {0x1580, 0x81C8, 0x6632}},
    {"JN58TD", "11°37'30\" E", "48°8'45\" N", {0x007E, 0x951F, 0x4FC3}, {0x2080, 0x1E2F, 0x571E}},
    {"FN31PR", "72°42'30\" W", "41°43'45\" N", {0xF281, 0x95F5, 0xA26E}, {0x1180, 0x9CE0, 0x3A72}},
    {"QF56OD", "151°12'30\" E", "33°51'15\" S", {0x5E82, 0xBD87, 0x28E6}, {0x7E80, 0x09D0, 0x9743}},
    {"RR99XX", "179°57'30\" E", "89°58'45\" N", {0x0B82, 0xF073, 0x4903}, {0x0B81, 0xF073, 0x4903}},
    {"AA00AA", "179°57'30\" W", "89°58'45\" S", {0x0B82, 0xF073, 0xC903}, {0x0B81, 0xF073, 0xC903}},
};

TEST(LocatorConversion, StoresTheCentreAndShowsItsCoordinates)
{
    // Both forms are checked because the texts show only whole seconds and would hide a change in
    // the low bits. For IO91WM, W is 22: -2 + 22/12 + 1/24 is -0.125 degrees, shown as 0°7'30" W.
    for (const auto& c : coordinateCases) {
        SCOPED_TRACE(c.locator);
        const CalcState state = confirmed(c.locator);
        EXPECT_EQ(state.Longitude.words(), c.longitudeWords);
        EXPECT_EQ(state.Latitude.words(), c.latitudeWords);
        const CoordinateTexts texts = showCoordinates(state);
        EXPECT_EQ(texts.longitude, degrees(c.longitudeText));
        EXPECT_EQ(texts.latitude, degrees(c.latitudeText));
    }
}

TEST(LocatorConversion, DefaultOwnPositionIsTheCentreOfJO31IX)
{
    const CalcState state = confirmed("JO31IX");
    EXPECT_EQ(state.Longitude.bytes(), DefaultOwnLongitude.bytes());
    EXPECT_EQ(state.Latitude.bytes(), DefaultOwnLatitude.bytes());
    // The tolerance is far smaller than one step of a Real48 of this size, about 1e-13, so no
    // neighbouring stored value would pass.
    EXPECT_NEAR(static_cast<double>(DefaultOwnLongitude.value()), 0.11708250398794462, 1e-16);
    EXPECT_NEAR(static_cast<double>(DefaultOwnLatitude.value()), 0.9072076007760188, 1e-16);
}

TEST(LocatorConversion, HemispheresFollowTheSigns)
{
    EXPECT_EQ(confirmed("IO91WM").EastWest, " W");
    EXPECT_EQ(confirmed("IO91WM").NorthSouth, " N");
    EXPECT_EQ(confirmed("QF56OD").EastWest, " E");
    EXPECT_EQ(confirmed("QF56OD").NorthSouth, " S");
}

// A subsquare is 5 minutes wide and 2 minutes 30 seconds high. Its centre lies 2'30" from the west
// edge, hence 30 seconds each time, and 1'15" from the south edge, so latitudes go 1'15", 3'45",
// 6'15" and so on.
TEST(LocatorConversion, SecondsAreAlways30ForLongitudesAnd15Or45ForLatitudes)
{
    // Every subsquare of one field and square in each direction.
    for (char sub = 'A'; sub <= 'X'; ++sub) {
        const std::string locator = std::string("JO31") + sub + sub;
        SCOPED_TRACE(locator);
        const CoordinateTexts texts = showCoordinates(confirmed(locator));
        // The minute mark is part of the search, so 30 minutes cannot pass for 30 seconds.
        EXPECT_NE(texts.longitude.view().find("'30\""), std::string::npos) << texts.longitude;
        const bool latitudeSeconds = texts.latitude.view().find("'15\"") != std::string::npos ||
                                     texts.latitude.view().find("'45\"") != std::string::npos;
        EXPECT_TRUE(latitudeSeconds) << texts.latitude;
    }
}

TEST(LocatorCodes, TypedIO91WMGivesItsCodes)
{
    // Codes are distances from 'A', for digits too: '9' is 57 - 65 = -8 and '1' is 49 - 65 = -16.
    EXPECT_EQ(locatorCodesOf("IO91WM"), (LocatorCodeArray{8, 14, -8, -16, 22, 12}));
}

TEST(LocatorCodes, RefusesTextsNotValidAtEveryPosition)
{
    // Wrong lengths come first, then a wrong character at each position, lower case and a blank.
    // ZO31VO fails because Z lies beyond R, although it is used as a label for the own position.
    const char* refused[] = {"",       "IO91W",   "IO91WMA", "SO91WM", "IS91WM", "IOA1WM", "IO9AWM",
                             "IO91YM", "IO91WY",  "1O91WM",  "IO91W1", "io91wm", "IO 1WM", "ZO31VO"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(locatorCodesOf(text).has_value());
    }
    EXPECT_TRUE(locatorCodesOf("AA00AA").has_value());
    EXPECT_TRUE(locatorCodesOf("RR99XX").has_value());
}

TEST(LocatorLimitsTable, PositionsAllowTheirRanges)
{
    // The first six characters are the lowest allowed at positions 1 to 6, the last six the
    // highest. Position 3 therefore runs from '0' to '9'.
    EXPECT_EQ(LocatorLimits, "AA00AARR99XX");
    struct Case {
        int position;
        char lowest, highest;
    };
    for (const Case c : {Case{1, 'A', 'R'}, Case{2, 'A', 'R'}, Case{3, '0', '9'}, Case{4, '0', '9'},
                         Case{5, 'A', 'X'}, Case{6, 'A', 'X'}}) {
        SCOPED_TRACE(c.position);
        EXPECT_TRUE(isAllowedAt(c.position, c.lowest));
        EXPECT_TRUE(isAllowedAt(c.position, c.highest));
        EXPECT_FALSE(isAllowedAt(c.position, static_cast<char>(c.lowest - 1)));
        EXPECT_FALSE(isAllowedAt(c.position, static_cast<char>(c.highest + 1)));
        EXPECT_FALSE(isAllowedAt(c.position, '\xC9'));  // compared as unsigned: É is above every limit
    }
    // Positions count from 1, and those outside 1 to 6 allow nothing.
    EXPECT_FALSE(isAllowedAt(0, 'A'));
    EXPECT_FALSE(isAllowedAt(7, 'A'));
}

TEST(ShortTextFields, LongerValuesAreCutSilently)
{
    CalcState state;
    // These fields keep what fits, 22 characters here and 6 in EastWest, and raise no error,
    // unlike FixedText, which throws.
    state.LocatorText = std::string(30, 'A');
    EXPECT_EQ(state.LocatorText.size(), 22u);
    state.NorthSouth = " North";
    state.EastWest = " Easterly";
    EXPECT_EQ(state.EastWest, " Easte");
}

}  // namespace
}  // namespace quorvel
