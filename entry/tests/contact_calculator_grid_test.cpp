// SPDX-License-Identifier: GPL-3.0-or-later
// Locators of 2, 4, 8 and 10 characters through the contact sequence, and a
// new own locator taken from a log.
#include "entry/contact_calculator.h"

#include "geometry/bearing.h"
#include "geometry/errors.h"
#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"
#include "testing/golden_contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvel {
namespace {

using test_support::withDegreeSign;

// Runs confirmGrid and changeOwnLocatorTo over locators of two to twelve characters and checks the
// results against golden contacts, centres worked out by hand, a haversine distance and the plain
// geometry functions. Contacts mostly pass through confirmAndCount, since confirming and counting
// are separate steps and the statistics move only with the second. Refused texts and a counter at
// its limit must leave the calculator's state as it was.
constexpr double pi = 3.14159265358979323846;

// A refused text gives an empty optional, which is handed on uncounted. A new own locator is a
// confirmation too, but isContact() is false for it, so the count stays.
std::optional<Confirmation> confirmAndCount(ContactCalculator& calculator, std::string_view text)
{
    std::optional<Confirmation> confirmation = calculator.confirmGrid(text);
    if (confirmation && confirmation->isContact())
        calculator.countContact();
    return confirmation;
}

/// The distance by another formula (the haversine, in double precision) from
/// the default own position, in km before rounding.
double haversineKmFromDefault(double latitudeDegrees, double longitudeDegrees)
{
    // The stored own position is already in radians, so only the two arguments are converted from
    // degrees.
    const double lat1 = static_cast<double>(DefaultOwnLatitude.value());
    const double lon1 = static_cast<double>(DefaultOwnLongitude.value());
    const double lat2 = latitudeDegrees * pi / 180;
    const double lon2 = longitudeDegrees * pi / 180;
    const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                     std::cos(lat1) * std::cos(lat2) * std::pow(std::sin((lon2 - lon1) / 2), 2);
    // asin gives half the central angle in radians. Multiplying by 40076 / (2 * pi), the radius in
    // km of a sphere 40076 km around, turns the whole angle into a distance along the surface.
    return 2 * std::asin(std::sqrt(h)) * 40076 / (2 * pi);
}

// The golden result line and coordinate texts are the outside reference. One calculator gets the
// golden spelling and the other the same text in small letters, and even the stored words of the
// two positions must agree.
TEST(ContactCalculatorGrid, SixCharactersGiveExactlyWhatTheWindowGives)
{
    for (const test_support::GoldenContact& c : test_support::goldenContacts) {
        SCOPED_TRACE(c.locator);
        ContactCalculator window;
        ContactCalculator batch;
        const std::optional<Confirmation> expected = confirmAndCount(window, c.locator);
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        std::string small = c.locator;
        for (char& character : small)
            character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
        const std::optional<Confirmation> contact = confirmAndCount(batch, small);
        ASSERT_TRUE(expected);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->logLine, c.resultLine);
        EXPECT_EQ(batch.state().Longitude.words(), window.state().Longitude.words());
        EXPECT_EQ(batch.state().Latitude.words(), window.state().Latitude.words());
        EXPECT_EQ(batch.directionText(), window.directionText());
        EXPECT_EQ(batch.gridCoordinateTexts().latitude, withDegreeSign(c.latitude));
        EXPECT_EQ(batch.gridCoordinateTexts().longitude, withDegreeSign(c.longitude));
        EXPECT_EQ(batch.statisticsTexts().total, window.statisticsTexts().total);
    }
}

TEST(ContactCalculatorGrid, OtherLengthsAreMeasuredFromTheCentreOfTheirCell)
{
    struct Case {
        const char* locator;
        double latitude;   // the cell's centre in degrees, worked out by hand
        double longitude;
        const char* latitudeText;
        const char* longitudeText;
    };
    // A shorter locator names a larger cell, and its centre lies accordingly. JO covers 0 to 20 E
    // and 50 to 60 N, which gives 10 and 55. JN58TD12AB adds up field and square (48 N), subsquare
    // (3/24), digit (2/240) and letter (1/5760), then half of that last cell (1/11520). Steps of
    // longitude are twice as wide as those of latitude.
    const Case cases[] = {
        {"JO", 55, 10, "55*0'0\" N", "10*0'0\" E"},
        {"fn42", 42.5, -71, "42*30'0\" N", "71*0'0\" W"},
        {"IO91", 51.5, -1, "51*30'0\" N", "1*0'0\" W"},
        // 60 11 22.5 N: a half second, to the even 22.
        {"KP20LE55", 60 + 4.0 / 24 + 5.0 / 240 + 1.0 / 480, 24 + 11.0 / 12 + 5.0 / 120 + 1.0 / 240, "60*11'22\" N",
         "24*57'45\" E"},
        {"JN58TD12AB", 48 + 3.0 / 24 + 2.0 / 240 + 1.0 / 5760 + 1.0 / 11520, 10 + 19.0 / 12 + 1.0 / 120 + 1.0 / 5760,
         "48*8'1\" N", "11*35'31\" E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        ContactCalculator calculator;
        const std::optional<Confirmation> contact = confirmAndCount(calculator, c.locator);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->kind, ConfirmedLocatorCase::Contact);
        // The tolerance of 1e-9 degree is far below half the smallest cell in the table, 1/11520
        // or about 8.7e-5 degree of latitude, so a forgotten half cell would fail here.
        EXPECT_NEAR(static_cast<double>(calculator.state().Latitude.value()) * 180 / pi, c.latitude, 1e-9);
        EXPECT_NEAR(static_cast<double>(calculator.state().Longitude.value()) * 180 / pi, c.longitude, 1e-9);
        EXPECT_EQ(calculator.gridCoordinateTexts().latitude, withDegreeSign(c.latitudeText));
        EXPECT_EQ(calculator.gridCoordinateTexts().longitude, withDegreeSign(c.longitudeText));

        // Rounded up to the next whole kilometre, as every distance.
        const double km = haversineKmFromDefault(c.latitude, c.longitude);
        EXPECT_EQ(calculator.distanceText(), std::to_string(static_cast<long>(std::ceil(km))));
        std::string upper = c.locator;
        for (char& character : upper)
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        // The space after the locator matters: it proves that the line carries the whole text in
        // capitals and no further character directly behind it.
        EXPECT_TRUE(contact->logLine.view().starts_with(upper + " ")) << contact->logLine;
        EXPECT_TRUE(contact->logLine.view().ends_with(calculator.distanceText() + " km.")) << contact->logLine;
        EXPECT_EQ(calculator.statisticsTexts().count, "    1");
    }
}

TEST(ContactCalculatorGrid, TextsThatAreNoLocatorOfAnyLengthChangeNothing)
{
    ContactCalculator calculator;
    // A contact is counted first, so that the refusals below have a count and a locator text they
    // could spoil.
    ASSERT_TRUE(confirmAndCount(calculator, "IO91"));
    // Some of these have a length that no locator has. The others fail by position: S is past R in
    // SO, IO9A and IO91WM1X have a letter where a digit belongs, Y is past X in IO91WM12YA, and
    // IO91WM12ABCD ends in letters where the sixth pair must be digits. ZO31VO is the default
    // label, yet it is no valid locator.
    for (const char* text : {"", "I", "IO9", "IO91W", "IO91WM1", "IO91WM12A", "IO91WM12ABCD", "SO", "IO9A", "IO91WM1X",
                             "IO91WM12YA", " IO91", "ZO31VO"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(calculator.confirmGrid(text));
        EXPECT_EQ(calculator.state().QsoCount, 1);
        EXPECT_EQ(calculator.state().LocatorText, "IO91");
    }
}

TEST(ContactCalculatorGrid, AnOwnLocatorFromALogIsLoggedAndKeepsTheStatistics)
{
    ContactCalculator calculator;
    ASSERT_TRUE(confirmAndCount(calculator, "IO91WM"));
    EXPECT_FALSE(calculator.changeOwnLocatorTo("IO91W")) << "not a locator";
    EXPECT_FALSE(calculator.ownLocatorAwaited()) << "and nothing awaited";

    const std::optional<Confirmation> own = calculator.changeOwnLocatorTo("io91");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, ConfirmedLocatorCase::NewOwnLocator);
    EXPECT_EQ(own->logLine, "Own Loc.: IO91");
    EXPECT_EQ(calculator.ownLocator(), "IO91");
    EXPECT_EQ(calculator.state().QsoCount, 1);
    EXPECT_EQ(calculator.state().TotalDistance.value(), 474);

    // Its own text is a contact of 0 km; another locator of the same square is not.
    const std::optional<Confirmation> inOwn = confirmAndCount(calculator, "IO91");
    ASSERT_TRUE(inOwn);
    EXPECT_EQ(inOwn->kind, ConfirmedLocatorCase::ContactInOwnLocator);
    EXPECT_EQ(inOwn->logLine, "IO91      0 km.");
    EXPECT_EQ(calculator.directionText(), "");
    // IO91 is measured from its own centre at 1 degree W, while IO91WM has its centre at 0.125
    // degrees W. The two lie in the same square but are different points, so the distance cannot
    // be 0.
    const std::optional<Confirmation> nearby = confirmAndCount(calculator, "IO91WM");
    ASSERT_TRUE(nearby);
    EXPECT_EQ(nearby->kind, ConfirmedLocatorCase::Contact);
    EXPECT_NE(calculator.distanceText(), "0");

    // A six-character own locator from a log is the window's Change and confirmation.
    ContactCalculator window;
    // The window needs two steps, the command and then the confirmation; changeOwnLocatorTo does
    // both in one call. The own positions must come out identical word for word.
    window.changeOwnLocator();
    ASSERT_TRUE(window.confirm("JN58TD"));
    ContactCalculator fromLog;
    ASSERT_TRUE(fromLog.changeOwnLocatorTo("JN58TD"));
    EXPECT_EQ(fromLog.state().OwnLatitude.words(), window.state().OwnLatitude.words());
    EXPECT_EQ(fromLog.state().OwnLongitude.words(), window.state().OwnLongitude.words());
}

TEST(ContactCalculatorGrid, AtTheCountersLimitNoOwnLocatorIsAwaited)
{
    // One confirmation counted 32,767 times: the counter at its limit.
    ContactCalculator calculator;
    ASSERT_TRUE(calculator.confirm("IO91WM"));
    // countContact counts the last confirmation again on each call, so a single confirm is enough
    // to fill the counter.
    for (int contact = 1; contact <= 32767; ++contact)
        calculator.countContact();
    ASSERT_EQ(calculator.state().QsoCount, 32767);
    // The text is valid, so the exception comes from the full counter alone. After the failed call
    // nothing is left awaited and the label is still the default one.
    EXPECT_THROW(calculator.changeOwnLocatorTo("IO91"), Error);
    EXPECT_FALSE(calculator.ownLocatorAwaited());
    EXPECT_EQ(calculator.ownLocator(), "ZO31VO");
    EXPECT_THROW(calculator.confirmGrid("IO91"), Error);
    EXPECT_EQ(calculator.state().QsoCount, 32767);
}

std::string capitalsOf(std::string_view text)
{
    std::string result(text);
    for (char& character : result)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return result;
}

// Contacts of every length seen from own locators of every length, the own
// locator changing between them (and the standard one restored): each result
// the owner gives, fast or not, is the plain calculation's from the two
// cells' centres. The owner keeps the terms of cells off the grid from one
// contact to the next; a stale one would show here.
TEST(ContactCalculatorGrid, CellsOfEveryLengthFromOwnCellsOfEveryLengthGiveThePlainResults)
{
    // "standard" is a marker for restoreStandardLocator, not a locator. The rest mix lengths and
    // spelling and include AA00 in the south-west corner of the grid and RR99XX99XX99 in the
    // north-east one.
    const char* const owns[] = {"JO32", "IO91WM", "jo", "KP20LE55", "standard", "JN58TD12AB", "RR99XX99XX99", "AA00"};
    const char* const contacts[] = {"AA", "IO91", "fn42", "IO91WM", "KP20LE55", "JN58TD12AB", "RR99XX99XX99",
                                    "JO32", "QF56OD", "JF32", "JO33", "AR09AX00"};
    ContactCalculator calculator;
    for (const char* own : owns) {
        const bool standard = std::string_view(own) == "standard";
        if (standard)
            calculator.restoreStandardLocator();
        else
            ASSERT_TRUE(calculator.changeOwnLocatorTo(own));
        // The label ZO31VO is refused as a locator, so the reference for the standard position is
        // the centre of JO31IX.
        const std::string ownText = standard ? std::string("JO31IX") : capitalsOf(own);
        const GridCellCentre ownCentre = *gridCellCentre(ownText);
        for (const char* contact : contacts) {
            SCOPED_TRACE(std::string(contact) + " from " + ownText);
            const std::string contactText = capitalsOf(contact);
            const std::optional<Confirmation> confirmation = confirmAndCount(calculator, contact);
            ASSERT_TRUE(confirmation);
            // The own locator's own text is a contact of 0 km without a great circle to compare.
            // It is skipped only after being confirmed, so the calculator still passes through
            // that case before the next contact.
            if (contactText == ownText)
                continue;
            ASSERT_EQ(confirmation->kind, ConfirmedLocatorCase::Contact);

            // A new CalcState for each pair carries nothing over from earlier contacts, which is
            // what makes it a reference for the calculator that lives through the whole test.
            CalcState plain;
            plain.OwnLatitude = ownCentre.latitude;
            plain.OwnLongitude = ownCentre.longitude;
            storeConfirmedCentre(plain, *gridCellCentre(contactText));
            const std::int16_t direction = computeBearing(plain);
            EXPECT_EQ(calculator.state().Latitude, plain.Latitude);
            EXPECT_EQ(calculator.state().Longitude, plain.Longitude);
            EXPECT_EQ(calculator.state().Distance, plain.Distance);
            EXPECT_EQ(calculator.direction(), direction);

            const GreatCircle path =
                greatCircle({plain.OwnLatitude, plain.OwnLongitude}, {plain.Latitude, plain.Longitude});
            const GreatCircle given = calculator.greatCircle();
            EXPECT_EQ(given.courseDegrees, path.courseDegrees);
            EXPECT_EQ(given.longPathCourseDegrees, path.longPathCourseDegrees);
            EXPECT_EQ(given.longPathKm, path.longPathKm);

            // For six characters the expected texts are formed from the stored position, for other
            // lengths from the locator's text.
            const CoordinateTexts texts =
                contactText.size() == 6 ? showCoordinates(plain) : *cellCoordinateTexts(contactText);
            EXPECT_EQ(calculator.gridCoordinateTexts().latitude, texts.latitude);
            EXPECT_EQ(calculator.gridCoordinateTexts().longitude, texts.longitude);
        }
    }
}

}  // namespace
}  // namespace quorvel
