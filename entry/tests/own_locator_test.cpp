#include "own_locator.h"

#include "errors.h"
#include "locator.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

CalcState confirmed(std::string_view locator)
{
    CalcState state;
    state.LocatorCodes = *LocatorCodesOf(locator);
    ConvertLocatorCodes(state);
    state.LocatorText = locator;
    return state;
}

TEST(OwnLocator, ConfirmedLocatorBecomesTheOwnPositionWithoutBeingCounted)
{
    CalcState state = confirmed("JN58TD");
    state.QsoCount = 5;

    TakeConfirmedAsOwnPosition(state);

    EXPECT_EQ(state.OwnLongitude.words(), state.Longitude.words());
    EXPECT_EQ(state.OwnLatitude.words(), state.Latitude.words());
    EXPECT_EQ(state.QsoCount, 4);
}

TEST(OwnLocator, TakingOverAtTheLowestCountOverflows)
{
    CalcState state = confirmed("JN58TD");
    state.QsoCount = -32768;
    try {
        TakeConfirmedAsOwnPosition(state);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Integer overflow");
    }
    EXPECT_EQ(state.QsoCount, -32768);
}

TEST(OwnLocator, StandardLocatorRestoresTheDefaultPositionAndStopsWaiting)
{
    CalcState state = confirmed("IO91WM");
    TakeConfirmedAsOwnPosition(state);
    AwaitNewOwnLocator(state);
    ASSERT_TRUE(state.OwnLocatorPending);

    RestoreDefaultOwnPosition(state);

    EXPECT_FALSE(state.OwnLocatorPending);
    EXPECT_EQ(state.OwnLongitude.words(), DefaultOwnLongitude.words());
    EXPECT_EQ(state.OwnLatitude.words(), DefaultOwnLatitude.words());
}

TEST(OwnLocator, AwaitingKeepsThePreviousOwnPosition)
{
    CalcState state = confirmed("IO91WM");
    TakeConfirmedAsOwnPosition(state);
    const auto longitude = state.OwnLongitude.words();

    AwaitNewOwnLocator(state);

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
        EXPECT_EQ(ClassifyConfirmedLocator(state, c.own), c.expected);
    }
}

}  // namespace
}  // namespace quorvel
