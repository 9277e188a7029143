// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/grid_cell.h"
#include "geometry/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvel {
namespace {

// Checks how grid locators of two to twelve characters become cell centres, hemispheres and
// coordinate texts. Expected centres come from three independent places: the codes path of
// locatorCodesOf and convertLocatorCodes for six characters, angles worked out by hand, and the
// arithmetic of cellOf. Centres are held as Real48 angles in radians, so most tests pass them
// through degreesOf before comparing, while the six-character test compares the stored words
// themselves. A centre is read only after the optional holding it is known, or checked, to be
// filled.
constexpr double degreesPerRadian = 180 / 3.14159265358979323846;

// A double has 53 significant bits and takes the 40 of a Real48 without loss, so only the
// multiplication rounds, far below the 1e-9 degrees the tests allow.
double degreesOf(const Real48& angle) { return static_cast<double>(angle.value()) * degreesPerRadian; }

TEST(GridCell, LocatorsOfEveryLengthAndTheirCharacters)
{
    struct Case {
        const char* text;
        bool isLocator;
    };
    // Pairs alternate between letters and digits: A to R in the first pair, A to X in later letter
    // pairs. SA fails because S comes after R, and JO31YA because Y comes after X. Odd lengths,
    // fourteen characters, lower case, blanks and a trailing newline are refused too.
    const Case cases[] = {
        {"JO", true},           {"JO31", true},         {"JO31IX", true},        {"JO31IX12", true},
        {"JO31IX12AB", true},   {"AA00AA00AA", true},   {"RR99XX99XX", true},    {"", false},
        {"J", false},           {"JO3", false},         {"JO31I", false},        {"JO31IX1", false},
        {"JO31IX12A", false},   {"JO31IX12ABCD", false}, {"SA", false},          {"AS", false},
        {"JOA1", false},        {"JO3A", false},        {"JO31YA", false},       {"JO31AY", false},
        {"JO31IXA2", false},    {"JO31IX1B", false},    {"JO31IX12YA", false},   {"JO31IX12AY", false},
        {"jo31", false},        {"JO31ix", false},      {"JO 31", false},        {"JO31IX\n", false},
        // A sixth pair of digits (ADIF's GRIDSQUARE_EXT of four characters).
        {"JO31IX12AB34", true}, {"AA00AA00AA00", true}, {"RR99XX99XX99", true},  {"JO31IX12AB3", false},
        {"JO31IX12AB3A", false}, {"JO31IX12ABA3", false}, {"JO31IX12AB34AA", false}, {"JO31IX12AB3 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isGridLocator(c.text), c.isLocator);
        // The centre must be empty exactly when isGridLocator says no, so a caller may rely on
        // either answer.
        EXPECT_EQ(gridCellCentre(c.text).has_value(), c.isLocator);
    }
}

TEST(GridCell, SixCharactersAreTheWindowsSubsquareCentreBitForBit)
{
    // Every field and square, each with subsquares at both ends and in between.
    const std::string subsquares[] = {"AA", "XX", "AX", "XA", "LM", "GR"};
    for (char lonField = 'A'; lonField <= 'R'; ++lonField) {
        for (char latField = 'A'; latField <= 'R'; ++latField) {
            // One counter covers both digits: 31 gives '3' for the longitude and '1' for the
            // latitude, as in JO31.
            for (int square = 0; square < 100; ++square) {
                for (const std::string& subsquare : subsquares) {
                    const std::string locator = {lonField, latField, static_cast<char>('0' + square / 10),
                                                 static_cast<char>('0' + square % 10), subsquare[0], subsquare[1]};
                    // A fresh state for each locator keeps the angles of the previous one from
                    // hiding a conversion that stores nothing.
                    CalcState window;
                    // The codes must be in place before convertLocatorCodes, which turns them into
                    // Longitude and Latitude. The optional is dereferenced unchecked because the
                    // loops build only characters within range.
                    window.LocatorCodes = *locatorCodesOf(locator);
                    convertLocatorCodes(window);
                    const std::optional<GridCellCentre> centre = gridCellCentre(locator);
                    ASSERT_TRUE(centre) << locator;
                    // Words are compared, not degrees, so a difference in the last stored bit
                    // fails. ASSERT ends the test at the first mismatch instead of reporting up to
                    // 194,400 locators.
                    ASSERT_EQ(centre->longitude.words(), window.Longitude.words()) << locator;
                    ASSERT_EQ(centre->latitude.words(), window.Latitude.words()) << locator;
                }
            }
        }
    }
}

TEST(GridCell, CentresWorkedOutByHand)
{
    struct Case {
        const char* locator;
        double latitude;   // degrees
        double longitude;  // degrees
    };
    const Case cases[] = {
        // Fields of 20 x 10 degrees: the centre is 10 and 5 degrees in.
        {"JJ", 5, 10},
        {"AA", -85, -170},
        {"RR", 85, 170},
        // Squares of 2 x 1 degrees.
        {"JO31", 51.5, 7},
        {"IO91", 51.5, -1},
        {"FN42", 42.5, -71},
        // Extended squares, a tenth of a subsquare: 1/120 x 1/240 degrees.
        {"JO31IX12", 51 + 23.0 / 24 + 2.0 / 240 + 1.0 / 480, 6 + 8.0 / 12 + 1.0 / 120 + 1.0 / 240},
        {"IO91WM00", 51.5 + 1.0 / 480, -2 + 22.0 / 12 + 1.0 / 240},
        // Extended subsquares, a twenty-fourth of that: 1/2880 x 1/5760 degrees.
        {"JO31IX12AB", 51 + 23.0 / 24 + 2.0 / 240 + 1.0 / 5760 + 1.0 / 11520,
         6 + 8.0 / 12 + 1.0 / 120 + 1.0 / 5760},
        {"AA00AA00AA", -90 + 1.0 / 11520, -180 + 1.0 / 5760},
        {"RR99XX99XX", 90 - 1.0 / 11520, 180 - 1.0 / 5760},
        // A sixth pair, a tenth of that: 1/28800 x 1/57600 degrees.
        {"JO31IX12AB34", 51 + 23.0 / 24 + 2.0 / 240 + 1.0 / 5760 + 4.0 / 57600 + 1.0 / 115200,
         6 + 8.0 / 12 + 1.0 / 120 + 3.0 / 28800 + 1.0 / 57600},
        {"AA00AA00AA00", -90 + 1.0 / 115200, -180 + 1.0 / 57600},
        {"RR99XX99XX99", 90 - 1.0 / 115200, 180 - 1.0 / 57600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        const std::optional<GridCellCentre> centre = gridCellCentre(c.locator);
        ASSERT_TRUE(centre);
        // A Real48 holds 40 significant bits: about 1e-12 of the value.
        EXPECT_NEAR(degreesOf(centre->latitude), c.latitude, 1e-9);
        EXPECT_NEAR(degreesOf(centre->longitude), c.longitude, 1e-9);
    }
}

/// The south-west corner and the size in degrees of the cell a locator names,
/// worked out the usual Maidenhead way.
struct Cell {
    // The order matters: cellOf fills these by position, south before west.
    double south, west, height, width;
};

// Expects a valid upper-case locator of two to twelve characters and checks nothing itself. It
// starts from the field and narrows the cell pair by pair.
Cell cellOf(const std::string& locator)
{
    Cell cell{-90 + 10.0 * (locator[1] - 'A'), -180 + 20.0 * (locator[0] - 'A'), 10, 20};
    // How many parts each later pair cuts the cell into, per direction. Five entries serve pairs
    // two to six, so a longer locator would read past the end.
    const double divisions[] = {10, 24, 10, 24, 10};
    for (std::size_t pair = 1; pair < locator.size() / 2; ++pair) {
        const char base = (pair % 2 == 1) ? '0' : 'A';
        // The size shrinks before the corner moves, because a character counts cells of the new
        // size. For JO31 the field starts at 0 E, 50 N; width 20 / 10 = 2 moves west to 6, and
        // height 10 / 10 = 1 moves south to 51.
        cell.height /= divisions[pair - 1];
        cell.width /= divisions[pair - 1];
        cell.west += cell.width * (locator[2 * pair] - base);
        cell.south += cell.height * (locator[2 * pair + 1] - base);
    }
    return cell;
}

TEST(GridCell, EveryCentreLiesInTheMiddleOfItsCellAndInsideEveryCellAroundIt)
{
    // Twelve-character locators spread over the whole grid, and all their prefixes.
    for (int i = 0; i < 5000; ++i) {
        // Each multiplier shares no factor with its modulus, so those characters run through their
        // whole range, and 5000 steps are enough for the divided ones to do so as well.
        const std::string locator = {static_cast<char>('A' + i % 18),          static_cast<char>('A' + (i / 18) % 18),
                                     static_cast<char>('0' + (i * 7) % 10),     static_cast<char>('0' + (i * 3) % 10),
                                     static_cast<char>('A' + (i * 5) % 24),     static_cast<char>('A' + (i * 11) % 24),
                                     static_cast<char>('0' + (i * 13) % 10),    static_cast<char>('0' + (i / 7) % 10),
                                     static_cast<char>('A' + (i * 17) % 24),    static_cast<char>('A' + (i / 3) % 24),
                                     static_cast<char>('0' + (i * 19) % 10),    static_cast<char>('0' + (i / 11) % 10)};
        // Every even-length prefix of a valid locator is itself valid, so each locator gives six
        // centres to check.
        for (std::size_t length = 2; length <= 12; length += 2) {
            const std::string prefix = locator.substr(0, length);
            SCOPED_TRACE(prefix);
            const std::optional<GridCellCentre> centre = gridCellCentre(prefix);
            ASSERT_TRUE(centre);
            const Cell cell = cellOf(prefix);
            EXPECT_NEAR(degreesOf(centre->latitude), cell.south + cell.height / 2, 1e-9);
            EXPECT_NEAR(degreesOf(centre->longitude), cell.west + cell.width / 2, 1e-9);
            // A two-character prefix has no cell around it and skips this loop. The comparisons
            // can be strict: a centre lies at least half its own cell from any outer border,
            // 1/115200 of a degree at the smallest, well above rounding.
            for (std::size_t outer = 2; outer < length; outer += 2) {
                const Cell around = cellOf(prefix.substr(0, outer));
                EXPECT_GT(degreesOf(centre->latitude), around.south);
                EXPECT_LT(degreesOf(centre->latitude), around.south + around.height);
                EXPECT_GT(degreesOf(centre->longitude), around.west);
                EXPECT_LT(degreesOf(centre->longitude), around.west + around.width);
            }
        }
    }
}

TEST(GridCell, TheConfirmedCentreGetsItsHemispheres)
{
    struct Case {
        const char* locator;
        const char* eastWest;
        const char* northSouth;
    };
    // II is centred on 10 W, 5 S, so both signs are negative. JJ00AA00AA and II99XX99XX meet at 0,
    // 0 from opposite sides, which checks the signs of centres only half a tiny cell from zero.
    const Case cases[] = {
        {"JJ", " E", " N"}, {"IJ", " W", " N"}, {"JI", " E", " S"}, {"II", " W", " S"},
        {"IO91", " W", " N"}, {"JJ00AA00AA", " E", " N"}, {"II99XX99XX", " W", " S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        CalcState state;
        const GridCellCentre centre = *gridCellCentre(c.locator);
        // Stores the angles and derives both hemisphere texts from their signs; each text starts
        // with a blank.
        storeConfirmedCentre(state, centre);
        EXPECT_EQ(state.EastWest, c.eastWest);
        EXPECT_EQ(state.NorthSouth, c.northSouth);
        EXPECT_EQ(state.Longitude, centre.longitude);
        EXPECT_EQ(state.Latitude, centre.latitude);
    }
}

TEST(GridCell, CoordinateTextsOfLargerAndSmallerCellsCarryWholeSeconds)
{
    struct Case {
        const char* locator;
        const char* latitude;   // '*' for the degree sign
        const char* longitude;
    };
    const Case cases[] = {
        // Whole and half degrees, where the window's steps would give 29'60".
        {"JO31", "51*30'0\" N", "7*0'0\" E"},
        {"AC07", "62*30'0\" S", "179*0'0\" W"},
        {"JJ", "5*0'0\" N", "10*0'0\" E"},
        {"FN42", "42*30'0\" N", "71*0'0\" W"},
        // 51.96875 N is 51 58 07.5, a half: to the even 8; 6.6791667 E is 6 40 45.
        {"JO31IX12", "51*58'8\" N", "6*40'45\" E"},
        {"JO31IX13", "51*58'22\" N", "6*40'45\" E"},  // 22.5: to the even 22
        // 51 58 00.9375 N and 6 40 30.625 E.
        {"JO31IX12AB", "51*58'1\" N", "6*40'31\" E"},
        // 0.3125 seconds from the south pole: 90 degrees; 0.625 from 180 W.
        {"AA00AA00AA", "90*0'0\" S", "179*59'59\" W"},
        // Just west of Greenwich and south of the equator.
        {"II99XX99XX", "0*0'0\" S", "0*0'1\" W"},
        // 51 58 00.90625 N and 6 40 30.4375 E: cells of 1/16 x 1/8 second.
        {"JO31IX12AB34", "51*58'1\" N", "6*40'30\" E"},
        // 0.03125 seconds from the south pole, 0.0625 from 180 W, which it rounds to.
        {"AA00AA00AA00", "90*0'0\" S", "180*0'0\" W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        std::string latitude = c.latitude;
        std::string longitude = c.longitude;
        // DegreeSign is a single byte, so '*' is swapped one for one. Each text needs its '*':
        // without one, replace would throw out_of_range.
        for (std::string* text : {&latitude, &longitude})
            text->replace(text->find('*'), 1, 1, DegreeSign);
        const std::optional<CoordinateTexts> texts = cellCoordinateTexts(c.locator);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->latitude, latitude);
        EXPECT_EQ(texts->longitude, longitude);
    }
    // An empty result has two meanings: a valid six-character locator, whose texts come from
    // elsewhere, or a text that is no locator at all, as on the next line.
    EXPECT_FALSE(cellCoordinateTexts("JO31IX")) << "subsquares show the window's texts";
    EXPECT_FALSE(cellCoordinateTexts("JO31I"));
}

}  // namespace
}  // namespace quorvel
