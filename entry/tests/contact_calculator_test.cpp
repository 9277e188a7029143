// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/contact_calculator.h"

#include "geometry/errors.h"
#include "testing/golden_contacts.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using test_support::withDegreeSign;

/// Both halves of a confirmation, as when the log takes every line.
std::optional<Confirmation> confirmAndCount(ContactCalculator& calculator, std::string_view text)
{
    std::optional<Confirmation> confirmation = calculator.confirm(text);
    // Counting has to follow the confirmation, because countContact takes the contact that confirm
    // has just left in the calculator. A refused text or a new own locator must not get there, or
    // the previous contact could be counted again.
    if (confirmation && confirmation->isContact())
        calculator.countContact();
    return confirmation;
}

// The order Total, Best, Average is the one the expected vectors below are written in.
std::vector<std::string> totalLines(ContactCalculator& calculator)
{
    return {calculator.totalLine(TotalKind::Total), calculator.totalLine(TotalKind::Best),
            calculator.totalLine(TotalKind::Average)};
}

TEST(ContactCalculator, ContactsSeenFromTheDefaultOwnPositionGiveTheWindowsTexts)
{
    for (const test_support::GoldenContact& c : test_support::goldenContacts) {
        SCOPED_TRACE(c.locator);
        // A new calculator for each contact keeps the default own position and makes the count box
        // read 1 every time.
        ContactCalculator calculator;
        const std::optional<Confirmation> contact = confirmAndCount(calculator, c.locator);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->kind, ConfirmedLocatorCase::Contact);
        EXPECT_EQ(contact->logLine, c.resultLine);
        // The direction ends in the single byte 0xBA, not in a UTF-8 sequence.
        EXPECT_EQ(calculator.directionText(), std::to_string(c.directionDegrees) + '\xBA');
        EXPECT_EQ(calculator.coordinateTexts().latitude, withDegreeSign(c.latitude));
        EXPECT_EQ(calculator.coordinateTexts().longitude, withDegreeSign(c.longitude));
        EXPECT_EQ(calculator.distanceText(), std::to_string(c.distanceKm));
        EXPECT_EQ(calculator.distanceKm(), c.distanceKm);
        EXPECT_EQ(calculator.statisticsTexts().count, "    1");
        EXPECT_EQ(calculator.state().QsoCount, 1);
    }
}

TEST(ContactCalculator, SmallLettersCountAsCapitals)
{
    ContactCalculator calculator;
    // Confirming is enough here: the text in capitals, the codes and the hemisphere letters are in
    // the state before anything is counted.
    const std::optional<Confirmation> contact = calculator.confirm("io91Wm");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->logLine, "IO91WM    474 km.");
    EXPECT_EQ(calculator.state().LocatorText, "IO91WM");
    EXPECT_EQ(calculator.state().LocatorCodes, *locatorCodesOf("IO91WM"));
    EXPECT_EQ(calculator.state().EastWest, " W");
    EXPECT_EQ(calculator.state().NorthSouth, " N");
}

TEST(ContactCalculator, WithoutResultLinesAContactLeavesItsLineEmptyAndAllElseAsIs)
{
    ContactCalculator withLines;
    ContactCalculator withoutLines;
    // The switch is set before the own locator is changed, so the line of a new own locator is
    // written with result lines already turned off.
    withoutLines.setResultLinesWanted(false);
    for (ContactCalculator* calculator : {&withLines, &withoutLines})
        calculator->changeOwnLocator();
    const std::optional<Confirmation> ownWith = withLines.confirm("IO91WM");
    const std::optional<Confirmation> ownWithout = withoutLines.confirm("IO91WM");
    ASSERT_TRUE(ownWith && ownWithout);
    EXPECT_EQ(ownWithout->logLine, "Own Loc.: IO91WM") << "a new own locator's line is written either way";
    // Seen from IO91WM these are an ordinary contact, the own locator's own text at 0 km and a
    // place almost on the other side of the earth.
    for (const char* locator : {"JO31IX", "IO91WM", "AD38IA"}) {
        SCOPED_TRACE(locator);
        const std::optional<Confirmation> with = confirmAndCount(withLines, locator);
        const std::optional<Confirmation> without = confirmAndCount(withoutLines, locator);
        ASSERT_TRUE(with && without);
        EXPECT_FALSE(with->logLine.empty());
        EXPECT_TRUE(without->logLine.empty());
        EXPECT_EQ(without->kind, with->kind);
        EXPECT_EQ(withoutLines.distanceKm(), withLines.distanceKm());
        EXPECT_EQ(withoutLines.direction(), withLines.direction());
        // The optionals themselves are compared, so both calculators must also agree on having no
        // clear distance, as for the contact in IO91WM.
        EXPECT_EQ(withoutLines.clearDistanceKm(), withLines.clearDistanceKm());
        EXPECT_EQ(withoutLines.totalLine(TotalKind::Total), withLines.totalLine(TotalKind::Total));
    }
}

TEST(ContactCalculator, TextsThatAreNotLocatorsAreRefusedAndChangeNothing)
{
    ContactCalculator calculator;
    ASSERT_TRUE(confirmAndCount(calculator, "IO91WM"));
    // The wrong lengths include a leading space and a carriage return left at the end of a line.
    // The texts of six characters fail by position: a letter past R or X, a digit 0 in place of
    // the letter O, a letter in place of a digit, or the byte 0xC9, which is outside A to Z.
    for (const char* text : {"ZO31VO", "IO91W", "IO91WMX", "", "I091WM", "IOA1WM", "IO91YM", "SO91WM", " IO91WM",
                             "IO91WM\r", "IO91\xC9M"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(calculator.confirm(text));
        EXPECT_EQ(calculator.state().QsoCount, 1);
        EXPECT_EQ(calculator.state().TotalDistance.value(), 474);
        EXPECT_EQ(calculator.state().LocatorText, "IO91WM");
    }
    // The refusals must not disturb what follows either: the next contact is measured as usual and
    // becomes number two.
    const std::optional<Confirmation> next = confirmAndCount(calculator, "JN58TD");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->logLine, "JN58TD    553 km.");
    EXPECT_EQ(calculator.statisticsTexts().count, "    2");
}

TEST(ContactCalculator, StatisticsBoxesAndTotalLinesFollowTheContacts)
{
    struct Step {
        const char* locator;
        StatisticsTexts boxes;
    };
    // The steps build on each other in one calculator. The total grows from 474 to 1027, 2475 and
    // 3923 km; 2475 / 3 is exactly 825, and 3923 / 4 = 980.75 is shown as 981.
    const Step steps[] = {
        {"IO91WM", {"      474 km", "      474 km", "      474 km", "    1"}},
        // 1027 / 2 = 513.5 goes to the even neighbour.
        {"JN58TD", {"      553 km", "     1027 km", "      514 km", "    2"}},
        {"KP20LE", {"     1448 km", "     2475 km", "      825 km", "    3"}},
        // Equal to the best: the best stays; the average falls.
        {"KP20LE", {"     1448 km", "     3923 km", "      981 km", "    4"}},
    };
    ContactCalculator calculator;
    // Before the first contact the average also reads 0, although there is no count to divide by.
    EXPECT_EQ(totalLines(calculator),
              (std::vector<std::string>{"Total  :       0 km.", "Best   :       0 km.", "Average:       0 km."}));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locator);
        ASSERT_TRUE(confirmAndCount(calculator, step.locator));
        const StatisticsTexts boxes = calculator.statisticsTexts();
        EXPECT_EQ(boxes.best, step.boxes.best);
        EXPECT_EQ(boxes.total, step.boxes.total);
        EXPECT_EQ(boxes.average, step.boxes.average);
        EXPECT_EQ(boxes.count, step.boxes.count);
    }
    EXPECT_EQ(totalLines(calculator),
              (std::vector<std::string>{"Total  :    3923 km.", "Best   :    1448 km.", "Average:     981 km."}));
}

TEST(ContactCalculator, AContactTheLogRefusedIsNotCounted)
{
    ContactCalculator calculator;
    ASSERT_TRUE(confirmAndCount(calculator, "IO91WM"));
    // The log did not take these lines: the second half never ran.
    for (int refused = 0; refused < 3; ++refused)
        ASSERT_TRUE(calculator.confirm("KP20LE"));
    EXPECT_EQ(calculator.state().QsoCount, 1);
    EXPECT_EQ(calculator.state().TotalDistance.value(), 474);
    EXPECT_EQ(calculator.state().BestDistance.value(), 474);

    ASSERT_TRUE(confirmAndCount(calculator, "JN58TD"));
    EXPECT_EQ(calculator.state().QsoCount, 2);
    // The average is stored already rounded: 474 + 553 = 1027, and half of that, 513.5, goes to
    // 514. One of the refused 1448 km contacts slipping in would raise it.
    EXPECT_EQ(calculator.state().AverageDistance.value(), 514);
}

TEST(ContactCalculator, AnAwaitedOwnLocatorIsTakenOverNotCountedAndMeasuresTheNextContacts)
{
    ContactCalculator calculator;
    ASSERT_TRUE(confirmAndCount(calculator, "IO91WM"));
    calculator.changeOwnLocator();
    EXPECT_TRUE(calculator.ownLocatorAwaited());

    // Taken over by the first half alone: the own locator is set whether or
    // not the log takes its line.
    const std::optional<Confirmation> own = calculator.confirm("jn58td");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, ConfirmedLocatorCase::NewOwnLocator);
    EXPECT_FALSE(own->isContact());
    EXPECT_EQ(own->logLine, "Own Loc.: JN58TD");
    // The coordinates already show the new own locator: D gives 3/24 and the centre another 1/48
    // degree above 48, which is 48 degrees 8 minutes 45 seconds. The direction is still the one of
    // IO91WM, since no new one is calculated.
    EXPECT_EQ(calculator.coordinateTexts().latitude, withDegreeSign("48*8'45\" N"));
    EXPECT_EQ(calculator.directionText(), withDegreeSign("264*")) << "the antenna box keeps its text";
    EXPECT_EQ(calculator.ownLocator(), "JN58TD");
    EXPECT_FALSE(calculator.ownLocatorAwaited());
    EXPECT_EQ(calculator.state().QsoCount, 1);
    // The own position has to be a byte-for-byte copy of the confirmed one, not a value calculated
    // again.
    EXPECT_EQ(calculator.state().OwnLatitude.bytes(), calculator.state().Latitude.bytes());
    EXPECT_EQ(calculator.state().OwnLongitude.bytes(), calculator.state().Longitude.bytes());

    // The same text confirmed again is now a contact, because nothing is awaited any more. It is
    // counted although its distance is 0 and its direction is empty.
    const std::optional<Confirmation> inOwn = confirmAndCount(calculator, "JN58TD");
    ASSERT_TRUE(inOwn);
    EXPECT_EQ(inOwn->kind, ConfirmedLocatorCase::ContactInOwnLocator);
    EXPECT_EQ(inOwn->logLine, "JN58TD      0 km.");
    EXPECT_EQ(calculator.directionText(), "");
    EXPECT_EQ(calculator.distanceText(), "0");
    EXPECT_EQ(calculator.statisticsTexts().count, "    2");
    EXPECT_EQ(calculator.statisticsTexts().best, "      474 km") << "earlier statistics are kept";

    // Great-circle distances are the same both ways.
    ASSERT_TRUE(confirmAndCount(calculator, "IO91WM"));
    const std::string fromNewOwn = calculator.distanceText();
    ContactCalculator reverse;
    reverse.changeOwnLocator();
    // The two confirmations play different parts: the first is taken as the own locator, the
    // second is the contact measured from it. Neither needs countContact, as the distance is there
    // after confirm.
    ASSERT_TRUE(reverse.confirm("IO91WM"));
    ASSERT_TRUE(reverse.confirm("JN58TD"));
    EXPECT_EQ(reverse.distanceText(), fromNewOwn);
    EXPECT_NE(fromNewOwn, "474") << "not measured from the default position";
}

TEST(ContactCalculator, StandardLocatorBringsBackTheDefaultLabelAndPosition)
{
    ContactCalculator calculator;
    calculator.changeOwnLocator();
    ASSERT_TRUE(calculator.confirm("IO91WM"));
    calculator.restoreStandardLocator();
    EXPECT_EQ(calculator.ownLocator(), "ZO31VO");
    EXPECT_FALSE(calculator.ownLocatorAwaited());
    // The label alone would not prove that the position is back. The 474 km of a new calculator
    // do, since from IO91WM itself the distance would be 0.
    const std::optional<Confirmation> contact = confirmAndCount(calculator, "IO91WM");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->logLine, "IO91WM    474 km.");

    // Restoring also cancels a change that was announced but never confirmed.
    calculator.changeOwnLocator();
    calculator.restoreStandardLocator();
    EXPECT_FALSE(calculator.ownLocatorAwaited()) << "nothing is awaited any more";
}

TEST(ContactCalculator, AClearDistanceIsOnlyOneTheFastPathVouchedFor)
{
    // The places are chosen from the default position, 6.708 E 51.979 N. AD38IA has its centre at
    // 173.292 W 51.979 S, exactly opposite. JF31IX lies on the same meridian at 38.021 S, exactly
    // 90 degrees away.
    const struct {
        const char* locator;
        bool clear;
    } cases[] = {
        {"IO91WM", true},   // an ordinary contact
        {"AD38IA", false},  // opposite the own position: the exact path decides
        {"JF31IX", false},  // 90 degrees south: the north-south leg is a tie the exact path settles
    };
    // One calculator serves all cases, so the clear distance of IO91WM must not survive into the
    // contacts after it.
    ContactCalculator calculator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locator);
        calculator.confirm(c.locator);
        EXPECT_EQ(calculator.clearDistanceKm().has_value(), c.clear);
        if (c.clear) {
            EXPECT_EQ(*calculator.clearDistanceKm(), calculator.distanceKm());
        }
    }
    // The own locator's own text: a contact of 0 km, no great circle.
    calculator.changeOwnLocator();
    calculator.confirm("JO31IX");
    calculator.confirm("IO91WM");
    // This is asserted first so that the empty result below shows a clear distance being dropped,
    // not one that was never there.
    ASSERT_TRUE(calculator.clearDistanceKm());
    calculator.confirm("JO31IX");
    EXPECT_FALSE(calculator.clearDistanceKm());
}

TEST(ContactCalculator, TheCounterStopsAtItsLimitWithIntegerOverflow)
{
    ContactCalculator calculator;
    for (int contact = 1; contact <= 32767; ++contact)
        ASSERT_TRUE(confirmAndCount(calculator, "IO91WM")) << contact;
    const Real48 total = calculator.state().TotalDistance;

    try {
        // The exception already comes from confirm, before countContact, so neither the statistics
        // nor the position of the last contact has changed.
        calculator.confirm("JN58TD");
        FAIL() << "the 32768th contact was taken";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Integer overflow");
    }
    EXPECT_EQ(calculator.state().QsoCount, 32767);
    EXPECT_EQ(calculator.state().TotalDistance.bytes(), total.bytes());
    EXPECT_EQ(calculator.state().BestDistance.value(), 474);
    EXPECT_EQ(calculator.coordinateTexts().latitude, withDegreeSign("51*31'15\" N")) << "the position stays";
    EXPECT_FALSE(calculator.confirm("JN58T")) << "a text that is no locator is refused as such first";

    // At the limit even a new own locator is refused, and it stays awaited.
    calculator.changeOwnLocator();
    EXPECT_THROW(calculator.confirm("JN58TD"), Error);
    EXPECT_TRUE(calculator.ownLocatorAwaited());
    EXPECT_EQ(calculator.ownLocator(), "ZO31VO");

    // The total is 32767 * 474 = 15531558 km, so neither the refused contact nor the refused own
    // locator has left a trace in it.
    EXPECT_EQ(totalLines(calculator), (std::vector<std::string>{"Total  : 15531558 km.", "Best   :     474 km.",
                                                                 "Average:     474 km."}));
}

TEST(ContactCalculator, DecimalsOfEveryWidthAreTheLibrarysDigits)
{
    // The values sit on both sides of a change in width, such as 9999, 99999 and 100000, and at
    // the ends of the range. LLONG_MIN is a case of its own, because its positive counterpart does
    // not fit into a long long.
    for (const long long value : {0LL, 7LL, 10LL, 474LL, 9999LL, 20039LL, 99999LL, 100000LL, 40077LL, -1LL, -99999LL,
                                  2147483647LL, LLONG_MAX, LLONG_MIN}) {
        SCOPED_TRACE(value);
        char expected[24];
        const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, value).ptr;
        // The longest value, LLONG_MIN, takes 20 characters with its sign, so 24 are enough. The
        // string is built from the returned end and needs no terminating zero.
        char written[24];
        const char* end = ContactCalculator::putDecimal(written, value);
        EXPECT_EQ(std::string(written, static_cast<std::size_t>(end - written)),
                  std::string(expected, static_cast<std::size_t>(expectedEnd - expected)));
    }
}

}  // namespace
}  // namespace quorvel
