// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/own_locator.h"

#include "geometry/errors.h"
#include "geometry/locator.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Checks the own-locator functions on a bare CalcState, without a calculator around them. The
// helper builds the state a confirmation leaves: the codes go in first, convertLocatorCodes turns
// them into a position, and the text is stored beside it. It needs a valid locator, because the
// optional codes are dereferenced unchecked.
CalcState confirmed(std::string_view locator)
{
    CalcState state;
    state.LocatorCodes = *locatorCodesOf(locator);
    convertLocatorCodes(state);
    state.LocatorText = locator;
    return state;
}

TEST(OwnLocator, ConfirmedLocatorBecomesTheOwnPositionWithoutBeingCounted)
{
    CalcState state = confirmed("JN58TD");
    // A count other than 0 makes both a reset and an increment visible.
    state.QsoCount = 5;

    takeConfirmedAsOwnPosition(state);

    EXPECT_EQ(state.OwnLongitude.words(), state.Longitude.words());
    EXPECT_EQ(state.OwnLatitude.words(), state.Latitude.words());
    EXPECT_EQ(state.QsoCount, 5);
}

TEST(OwnLocator, StandardLocatorRestoresTheDefaultPositionAndStopsWaiting)
{
    CalcState state = confirmed("IO91WM");
    // The own position is moved away from the default first; otherwise the restore would have
    // nothing to prove.
    takeConfirmedAsOwnPosition(state);
    awaitNewOwnLocator(state);
    ASSERT_TRUE(state.OwnLocatorPending);

    restoreDefaultOwnPosition(state);

    EXPECT_FALSE(state.OwnLocatorPending);
    EXPECT_EQ(state.OwnLongitude.words(), DefaultOwnLongitude.words());
    EXPECT_EQ(state.OwnLatitude.words(), DefaultOwnLatitude.words());
}

TEST(OwnLocator, AwaitingKeepsThePreviousOwnPosition)
{
    CalcState state = confirmed("IO91WM");
    takeConfirmedAsOwnPosition(state);
    const auto longitude = state.OwnLongitude.words();

    awaitNewOwnLocator(state);

    EXPECT_TRUE(state.OwnLocatorPending);
    EXPECT_EQ(state.OwnLongitude.words(), longitude);
}

TEST(OwnLocator, ClassifiesTheConfirmedLocator)
{
    struct Case {
        const char* own;
        const char* confirmedText;
        bool pending;
        ConfirmedLocatorCase expected;
    };
    // The flag decides only between equal texts. Small letters make a different text, and "IO91WM
    // " with its trailing space already differs in length, so both are plain contacts.
    const Case cases[] = {
        {"IO91WM", "IO91WM", true, ConfirmedLocatorCase::NewOwnLocator},
        {"IO91WM", "IO91WM", false, ConfirmedLocatorCase::ContactInOwnLocator},
        {"ZO31VO", "IO91WM", false, ConfirmedLocatorCase::Contact},
        {"io91wm", "IO91WM", false, ConfirmedLocatorCase::Contact},
        {"IO91WM ", "IO91WM", false, ConfirmedLocatorCase::Contact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " / " + c.confirmedText);
        CalcState state;
        state.LocatorText = c.confirmedText;
        state.OwnLocatorPending = c.pending;
        EXPECT_EQ(classifyConfirmedLocator(state, c.own), c.expected);
    }
}

}  // namespace
}  // namespace quorvel
