/*
 * Checks a calculation that takes one locator text at a time through Confirm and keeps its count,
 * total, best distance and own position between calls. A text that is no locator gives an empty
 * result and leaves that state alone, while a contact beyond the counter's limit throws. Calling
 * awaitNewOwnLocator makes the next valid locator the own position instead of a contact, and later
 * distances are measured from there. The expected values are whole texts, so padding and rounding
 * are checked along with the numbers.
 */
#include "cli/batch_calculation.h"

#include "geometry/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::cli {
namespace {

// The texts write the degree sign as '*' because a hex escape in a literal runs on over following
// hex digits: the 31 of 31'15" would become part of the escape.
struct ContactCase {
    const char* locator;
    const char* resultLine;
    const char* direction;  // without the degree sign; empty for none
    const char* latitude;   // as the latitude box shows it, ignoring the degree sign's byte
    const char* longitude;
};

/// A coordinate or direction text with '*' standing for the degree sign (byte 0xBA).
std::string withDegreeSign(std::string text)
{
    for (char& c : text)
        if (c == '*')
            c = DegreeSign;
    return text;
}

TEST(BatchCalculation, ContactsSeenFromTheDefaultOwnPositionGiveTheWindowsTexts)
{
    // Coordinates are those of the subsquare's centre. For IO91WM the longitude is 8 x 20 - 180 +
    // 9 x 2 = -2 degrees, plus 22 x 5' for W and 2'30" to the middle, giving 0 degrees 7'30" W.
    // The latitude is 14 x 10 - 90 + 1 = 51 degrees, plus 12 x 2'30" for M and 1'15", giving 51
    // degrees 31'15" N.
    const ContactCase cases[] = {
        {"IO91WM", "IO91WM    474 km.", "264*", "51*31'15\" N", "0*7'30\" W"},
        {"JN58TD", "JN58TD    553 km.", "141*", "48*8'45\" N", "11*37'30\" E"},
        {"KP20LE", "KP20LE   1448 km.", "51*", "60*11'15\" N", "24*57'30\" E"},
        {"FN31PR", "FN31PR   5845 km.", "259*", "41*43'45\" N", "72*42'30\" W"},
        {"QF56OD", "QF56OD  16564 km.", "125*", "33*51'15\" S", "151*12'30\" E"},
        {"JO32IX", "JO32IX    112 km.", "0*", "52*58'45\" N", "6*42'30\" E"},
        {"JO31IW", "JO31IW      5 km.", "180*", "51*56'15\" N", "6*42'30\" E"},
        {"JO31JX", "JO31JX      6 km.", "90*", "51*58'45\" N", "6*47'30\" E"},
        {"JO21IX", "JO21IX    138 km.", "270*", "51*58'45\" N", "4*42'30\" E"},
        {"RR99XX", "RR99XX   4235 km.", "2*", "89*58'45\" N", "179*57'30\" E"},
        {"AA00AA", "AA00AA  15808 km.", "181*", "89*58'45\" S", "179*57'30\" W"},
        // The default own position is JO31IX's centre, but the own locator's
        // label is ZO31VO: JO31IX is an ordinary contact at 0 km, and with a
        // north-south leg of 0 its direction comes out due west.
        {"JO31IX", "JO31IX      0 km.", "270*", "51*58'45\" N", "6*42'30\" E"},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.locator);
        // A calculation of its own for each case keeps the count at 1 and the cases independent of
        // their order.
        BatchCalculation calculation;
        const std::optional<Confirmation> contact = calculation.Confirm(c.locator);
        // An assertion rather than an expectation, since it leaves the test before an empty result
        // is dereferenced below.
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->kind, ConfirmedLocatorCase::Contact);
        EXPECT_EQ(contact->logLine, c.resultLine);
        EXPECT_EQ(contact->direction, withDegreeSign(c.direction));
        EXPECT_EQ(contact->coordinates.latitude, withDegreeSign(c.latitude));
        EXPECT_EQ(contact->coordinates.longitude, withDegreeSign(c.longitude));
        EXPECT_EQ(contact->locator, c.locator);
        EXPECT_EQ(contact->statistics.count, "    1");
        EXPECT_EQ(calculation.State().QsoCount, 1);
    }
}

TEST(BatchCalculation, SmallLettersCountAsCapitals)
{
    // Capitals appear in both the locator and the log line, so the text as typed is not kept in
    // either.
    BatchCalculation calculation;
    const std::optional<Confirmation> contact = calculation.Confirm("io91Wm");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->locator, "IO91WM");
    EXPECT_EQ(contact->logLine, "IO91WM    474 km.");
}

TEST(BatchCalculation, TextsThatAreNotLocatorsAreRefusedAndChangeNothing)
{
    BatchCalculation calculation;
    // One contact is taken first, so that a refused text which altered the count, the total or the
    // current locator would show.
    ASSERT_TRUE(calculation.Confirm("IO91WM"));
    // Among the refused are letters past R in the first pair or past X in the last, a zero typed
    // for the letter O, and a six-byte text with a byte outside ASCII. ZO31VO, the label of the
    // default own position, fails too because of its Z.
    for (const char* text : {"ZO31VO", "IO91W", "IO91WMX", "", "I091WM", "IOA1WM", "IO91YM", "SO91WM", " IO91WM",
                             "IO91WM\r", "IO91\xC9M"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(calculation.Confirm(text));
        EXPECT_EQ(calculation.State().QsoCount, 1);
        EXPECT_EQ(calculation.State().TotalDistance.value(), 474);
        EXPECT_EQ(calculation.State().LocatorText, "IO91WM");
    }
    const std::optional<Confirmation> next = calculation.Confirm("JN58TD");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->logLine, "JN58TD    553 km.");
    EXPECT_EQ(next->statistics.count, "    2");
}

TEST(BatchCalculation, StatisticsBoxesAndTotalLinesFollowTheContacts)
{
    struct Step {
        const char* locator;
        StatisticsTexts boxes;
    };
    // The boxes are given in the order best, total, average, count. The last average is 3923 / 4 =
    // 980.75, shown as 981.
    const Step steps[] = {
        {"IO91WM", {"      474 km", "      474 km", "      474 km", "    1"}},
        // 1027 / 2 = 513.5 goes to the even neighbour.
        {"JN58TD", {"      553 km", "     1027 km", "      514 km", "    2"}},
        {"KP20LE", {"     1448 km", "     2475 km", "      825 km", "    3"}},
        // Equal to the best: the best stays; the average falls.
        {"KP20LE", {"     1448 km", "     3923 km", "      981 km", "    4"}},
    };
    // One calculation runs through the steps, so each row builds on those before it and their
    // order matters.
    BatchCalculation calculation;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locator);
        const std::optional<Confirmation> contact = calculation.Confirm(step.locator);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->statistics.best, step.boxes.best);
        EXPECT_EQ(contact->statistics.total, step.boxes.total);
        EXPECT_EQ(contact->statistics.average, step.boxes.average);
        EXPECT_EQ(contact->statistics.count, step.boxes.count);
    }
    EXPECT_EQ(calculation.PrintTotalsLines(),
              (std::vector<std::string>{"", "Total  :    3923 km.", "Best   :    1448 km.", "Average:     981 km."}));
}

TEST(BatchCalculation, TotalLinesBeforeAnyContactShowZeros)
{
    // With a count of zero the average is shown as 0, and the lines keep their usual layout.
    BatchCalculation calculation;
    EXPECT_EQ(calculation.PrintTotalsLines(),
              (std::vector<std::string>{"", "Total  :       0 km.", "Best   :       0 km.", "Average:       0 km."}));
}

TEST(BatchCalculation, AnAwaitedOwnLocatorIsLoggedNotCountedAndMeasuresTheNextContacts)
{
    BatchCalculation calculation;
    ASSERT_TRUE(calculation.Confirm("IO91WM"));
    // This holds for one valid locator only: the Confirm after the next one is a contact again.
    calculation.awaitNewOwnLocator();

    const std::optional<Confirmation> own = calculation.Confirm("jn58td");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, ConfirmedLocatorCase::NewOwnLocator);
    EXPECT_FALSE(own->counted());
    EXPECT_EQ(own->logLine, "Own Loc.: JN58TD");
    EXPECT_EQ(own->coordinates.latitude, withDegreeSign("48*8'45\" N"));
    EXPECT_EQ(own->direction, "");
    EXPECT_EQ(own->distance, "");
    EXPECT_EQ(calculation.OwnLocatorLabel(), "JN58TD");
    EXPECT_FALSE(calculation.State().OwnLocatorPending);
    EXPECT_EQ(calculation.State().QsoCount, 1) << "the Change command answered No keeps the count";
    // The new own position is the very position just confirmed. Comparing the stored bytes rules
    // out even a rounding difference.
    EXPECT_EQ(calculation.State().OwnLatitude.bytes(), calculation.State().Latitude.bytes());
    EXPECT_EQ(calculation.State().OwnLongitude.bytes(), calculation.State().Longitude.bytes());

    // The text now equals the own locator's label, so the contact has no direction, yet it still
    // counts with 0 km.
    const std::optional<Confirmation> inOwn = calculation.Confirm("JN58TD");
    ASSERT_TRUE(inOwn);
    EXPECT_EQ(inOwn->kind, ConfirmedLocatorCase::ContactInOwnLocator);
    EXPECT_EQ(inOwn->logLine, "JN58TD      0 km.");
    EXPECT_EQ(inOwn->direction, "");
    EXPECT_EQ(inOwn->distance, "0");
    EXPECT_EQ(inOwn->statistics.count, "    2");
    EXPECT_EQ(inOwn->statistics.best, "      474 km") << "earlier statistics are kept";

    // Distances along the great circle are the same both ways: IO91WM seen
    // from JN58TD equals JN58TD seen from IO91WM.
    const std::optional<Confirmation> fromNewOwn = calculation.Confirm("IO91WM");
    // A second calculation takes IO91WM as its own locator, to measure the same path from the
    // other end.
    BatchCalculation reverse;
    reverse.awaitNewOwnLocator();
    ASSERT_TRUE(reverse.Confirm("IO91WM"));
    const std::optional<Confirmation> fromIO91WM = reverse.Confirm("JN58TD");
    ASSERT_TRUE(fromNewOwn);
    ASSERT_TRUE(fromIO91WM);
    EXPECT_EQ(fromNewOwn->distance, fromIO91WM->distance);
    EXPECT_NE(fromNewOwn->distance, "474") << "not measured from the default position";
    EXPECT_EQ(fromNewOwn->logLine, "IO91WM    " + fromNewOwn->distance + " km.");
}

TEST(BatchCalculation, TheCounterStopsAtItsLimitWithIntegerOverflow)
{
    BatchCalculation calculation;
    // 32767 is the largest value of a signed 16-bit integer. Filling the counter takes real
    // contacts, so the total grows along with it.
    for (int contact = 1; contact <= 32767; ++contact)
        ASSERT_TRUE(calculation.Confirm("IO91WM")) << contact;
    const Real48 total = calculation.State().TotalDistance;

    // The exception is caught by hand because its message is checked as well as its type.
    try {
        calculation.Confirm("JN58TD");
        FAIL() << "the 32768th contact was taken";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Integer overflow");
    }
    // The refused contact leaves no trace: the count has not wrapped round, and the 553 km are in
    // neither the total nor the best.
    EXPECT_EQ(calculation.State().QsoCount, 32767);
    EXPECT_EQ(calculation.State().TotalDistance.bytes(), total.bytes());
    EXPECT_EQ(calculation.State().BestDistance.value(), 474);
    EXPECT_FALSE(calculation.Confirm("JN58T")) << "a text that is no locator is refused as such first";

    // The own-locator confirmation is counted before it is taken back, so at
    // the limit even a new own locator is refused, and it stays awaited.
    calculation.awaitNewOwnLocator();
    EXPECT_THROW(calculation.Confirm("JN58TD"), Error);
    EXPECT_TRUE(calculation.State().OwnLocatorPending);
    EXPECT_EQ(calculation.OwnLocatorLabel(), "ZO31VO");

    // 32767 x 474 = 15531558 has eight digits, one more than the padding allows for, so the total
    // line grows by a column instead of losing a digit.
    EXPECT_EQ(calculation.PrintTotalsLines(), (std::vector<std::string>{"", "Total  : 15531558 km.",
                                                                         "Best   :     474 km.",
                                                                         "Average:     474 km."}));
}

}  // namespace
}  // namespace quorvel::cli
