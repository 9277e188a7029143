// SPDX-License-Identifier: GPL-3.0-or-later
// The own-locator commands Change and Standard locator, and the confirmations
// that complete them.
#include "shell/tests/main_window_fixture.h"

#include "geometry/bearing.h"
#include "geometry/locator.h"
#include "geometry/totals.h"
#include "documents/windows1252.h"

namespace quorvel::shell::testing_support {
namespace {

// Drives the two own-locator commands through their menu items and checks the label, the colour of
// the locator box, the pending flag, the log and the statistics. The window is either settled,
// when a confirmed locator is logged as a contact, or awaiting, when the next complete locator
// becomes the own locator instead; expectSet and expectAwaiting check these two states. Answers to
// the questions are queued before a command is triggered, because the questions come up while it
// runs. Expected distances are either fixed texts or computed by the core from a separate state.
class OwnLocatorTest : public StartedWindowTest {
protected:
    /// Locator > Change; Yes on a log with unsaved lines is followed by the
    /// save-changes question, answered No here (the lines are discarded).
    void change(DialogAnswer answer)
    {
        boxes.answerNext(answer);
        // A clean log brings just the first question, so the second answer is queued only when the
        // save question will follow. The order of the two answers is the order of the questions.
        if (answer == DialogAnswer::Yes && log()->document()->isModified())
            boxes.answerNext(DialogAnswer::No);
        item("Veranderen1")->trigger();
    }
    // Queues its answers in the same order as change: the reset question first, then the save
    // question for a modified log.
    void standardLocator(DialogAnswer answer)
    {
        boxes.answerNext(answer);
        if (answer == DialogAnswer::Yes && log()->document()->isModified())
            boxes.answerNext(DialogAnswer::No);
        item("EigenLoc")->trigger();
    }

    // With the flag cleared and the box white, the next confirmed locator is a contact measured
    // from the locator in the label.
    void expectSet(const char* ownLocator)
    {
        EXPECT_TRUE(ownLocatorLabel()->isVisible());
        EXPECT_EQ(ownLocatorLabel()->text(), QString::fromLatin1(ownLocator));
        EXPECT_FALSE(mainWindow()->calculator().state().OwnLocatorPending);
        EXPECT_EQ(locatorBoxColour(), QColor(Qt::white));
    }
    void expectAwaiting()
    {
        // isHidden looks at the label's own state, so it does not pass merely because a parent
        // window is not shown.
        EXPECT_TRUE(ownLocatorLabel()->isHidden());
        EXPECT_TRUE(mainWindow()->calculator().state().OwnLocatorPending);
        EXPECT_EQ(locatorBoxColour(), QColor(Qt::yellow));
    }

    /// The log line and direction of `locator` seen from `ownLocator`, by the core.
    static std::pair<QString, QString> contactFrom(std::string_view ownLocator, std::string_view locator)
    {
        // convertLocatorCodes writes its result to Longitude and Latitude each time, so the own
        // position must be copied out before the second conversion overwrites it. Both locators
        // must be valid, since the results of locatorCodesOf are dereferenced directly. The text
        // is set by hand because the log line begins with it.
        CalcState state;
        state.LocatorCodes = *locatorCodesOf(ownLocator);
        convertLocatorCodes(state);
        state.OwnLongitude = state.Longitude;
        state.OwnLatitude = state.Latitude;
        state.LocatorCodes = *locatorCodesOf(locator);
        convertLocatorCodes(state);
        state.LocatorText = locator;
        const std::string direction = directionText(computeBearing(state)).str();
        return {documents::fromAnsi(resultLine(state).str()), documents::fromAnsi(direction)};
    }
};

TEST_F(OwnLocatorTest, BothCommandsAskWhetherToResetAtTheFixedPlace)
{
    change(DialogAnswer::Cancel);
    standardLocator(DialogAnswer::Cancel);
    // Exactly two: Cancel ends each command at its first question, with no save question after it.
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const MessageBoxRequest& question : boxes.shown()) {
        EXPECT_EQ(question.text, QStringLiteral("All values set to zero?"));
        EXPECT_EQ(question.type, MessageType::Confirmation);
        EXPECT_EQ(question.caption, QStringLiteral("Confirm"));
        EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(question.topLeft, QPoint(125, 25));
    }
}

TEST_F(OwnLocatorTest, CancelChangesNothing)
{
    // A contact gives the log a line and the statistics a count, so that an unwanted reset would
    // show.
    confirm(QStringLiteral("IO91WM"));
    change(DialogAnswer::Cancel);
    expectSet("ZO31VO");
    standardLocator(DialogAnswer::Cancel);
    expectSet("ZO31VO");
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));

    confirm(QStringLiteral("JN58TD"));
    // Still 553 km, the distance from ZO31VO, so the own position in the calculator is unchanged
    // and not just its label.
    EXPECT_EQ(logLines().back(), QStringLiteral("JN58TD    553 km."));
}

TEST_F(OwnLocatorTest, ChangeNoTakesTheNextLocatorKeepingLogAndStatistics)
{
    confirm(QStringLiteral("JN58TD"));
    change(DialogAnswer::No);
    expectAwaiting();
    EXPECT_EQ(logLines().size(), 1);

    // Taken as the own locator, not as a contact: it adds the "Own Loc.:" line while the count
    // stays at 1.
    confirm(QStringLiteral("IO91WM"));

    expectSet("IO91WM");
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("JN58TD    553 km."), QStringLiteral("Own Loc.: IO91WM")}));
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 1);
    // The longitude is the middle of the small square: I9 starts at 2º W, W adds 22 steps of 5
    // minutes, giving 0º10' W, and half a step of 2'30" leads to 0º7'30" W.
    EXPECT_EQ(text("Edit7"), degrees("0º7'30\" W"));
    EXPECT_EQ(text("Edit8"), degrees("141º"));  // the direction box keeps its text

    // Later distances are measured from IO91WM, and the statistics go on.
    confirm(QStringLiteral("FN31PR"));
    const auto [line, direction] = contactFrom("IO91WM", "FN31PR");
    EXPECT_EQ(logLines().back(), line);
    EXPECT_EQ(text("Edit8"), direction);
    EXPECT_EQ(text("Edit5"), QStringLiteral("    2"));
    // Makes sure that the computed line differs from this one, so that the comparison above can
    // tell a changed origin from an unchanged one.
    EXPECT_NE(line, QStringLiteral("FN31PR   5845 km."));
}

TEST_F(OwnLocatorTest, ChangeYesStartsANewLogAtOnce)
{
    confirm(QStringLiteral("IO91WM"));
    // The contact left the log modified, so change also answers the save question here.
    change(DialogAnswer::Yes);

    expectAwaiting();
    EXPECT_EQ(logLines(), QStringList());
    // The emptied log counts as clean, so a following command would not ask about saving.
    EXPECT_FALSE(log()->document()->isModified());
    for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        EXPECT_EQ(text(name), QString()) << name;
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation - (new)"));

    confirm(QStringLiteral("JN58TD"));
    expectSet("JN58TD");
    // The own-locator line is the first of the new log; nothing of the old one remains.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Own Loc.: JN58TD")});
    // Choosing the own locator is not a contact, so the count box stays empty after the reset.
    EXPECT_EQ(text("Edit5"), QString());
    EXPECT_EQ(text("Edit7"), degrees("11º37'30\" E"));
}

TEST_F(OwnLocatorTest, ChangeTwiceStillAwaitsAndOnlyYesResets)
{
    confirm(QStringLiteral("IO91WM"));
    change(DialogAnswer::No);
    // A second Change during the wait neither ends the wait nor adds a line; the one line in the
    // log is the contact from before.
    change(DialogAnswer::No);
    expectAwaiting();
    EXPECT_EQ(logLines().size(), 1);
    change(DialogAnswer::Yes);
    expectAwaiting();
    EXPECT_EQ(logLines().size(), 0);
}

TEST_F(OwnLocatorTest, ShortInputWhileAwaitingKeepsTheBoxYellow)
{
    change(DialogAnswer::No);
    // Three characters are too short for a locator: the input is cleared, but the wait goes on and
    // no own locator is set.
    confirm(QStringLiteral("IO9"));
    expectAwaiting();
    EXPECT_EQ(locatorBox()->text(), QString());
}

TEST_F(OwnLocatorTest, OwnLocatorConfirmedAgainIsAContactOfNoDistance)
{
    confirm(QStringLiteral("JN58TD"));
    change(DialogAnswer::No);
    confirm(QStringLiteral("IO91WM"));

    // The same text a second time: the first confirmation ended the wait, so this one is a contact
    // with the own place.
    confirm(QStringLiteral("IO91WM"));

    EXPECT_EQ(logLines().back(), QStringLiteral("IO91WM      0 km."));
    // Two equal places have no direction, so the box is emptied rather than left at the previous
    // value.
    EXPECT_EQ(text("Edit8"), QString());
    // The contact of 0 km is counted, which halves the average while the total stays at 553 km.
    EXPECT_EQ(text("Edit5"), QStringLiteral("    2"));
    EXPECT_EQ(text("Edit2"), QStringLiteral("      553 km"));
    EXPECT_EQ(text("Edit4"), QStringLiteral("      276 km"));  // 553 / 2 = 276.5, to even
}

TEST_F(OwnLocatorTest, StandardLocatorYesRestoresZO31VOAndStartsTheLogWithItsLine)
{
    change(DialogAnswer::No);
    confirm(QStringLiteral("IO91WM"));
    confirm(QStringLiteral("JN58TD"));

    standardLocator(DialogAnswer::Yes);

    expectSet("ZO31VO");
    // This command writes "loc." in lower case, while Change writes "Own Loc.:"; the two texts
    // differ and are checked as they are.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("Own loc.: ZO31VO")});
    // Unlike Change with Yes, which leaves an empty and clean log, this command writes its line
    // after the reset, so the new log is already modified.
    EXPECT_TRUE(log()->document()->isModified());
    EXPECT_EQ(text("Edit5"), QString());
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation - (new)"));
    confirm(QStringLiteral("IO91WM"));
    EXPECT_EQ(logLines().back(), QStringLiteral("IO91WM    474 km."));
}

TEST_F(OwnLocatorTest, StandardLocatorNoKeepsLogAndStatistics)
{
    confirm(QStringLiteral("IO91WM"));
    standardLocator(DialogAnswer::No);
    expectSet("ZO31VO");
    // With No the line is appended below the contact instead of starting a new log.
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("IO91WM    474 km."), QStringLiteral("Own loc.: ZO31VO")}));
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
}

TEST_F(OwnLocatorTest, StandardLocatorWhileAwaitingDiscardsTheWait)
{
    change(DialogAnswer::No);
    standardLocator(DialogAnswer::No);
    expectSet("ZO31VO");
    // words() compares the stored numbers themselves, so a difference too small to show in the
    // displayed degrees would still fail.
    EXPECT_EQ(mainWindow()->calculator().state().OwnLongitude.words(), DefaultOwnLongitude.words());
    EXPECT_EQ(mainWindow()->calculator().state().OwnLatitude.words(), DefaultOwnLatitude.words());

    confirm(QStringLiteral("IO91WM"));
    EXPECT_EQ(logLines().back(), QStringLiteral("IO91WM    474 km."));
    // The contact is the first one counted; neither the abandoned Change nor the standard locator
    // adds to the statistics.
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
}

TEST_F(OwnLocatorTest, StandardLocatorAfterAnotherOwnLocatorMeasuresFromZO31VOAgain)
{
    change(DialogAnswer::No);
    confirm(QStringLiteral("JN58TD"));
    standardLocator(DialogAnswer::No);
    confirm(QStringLiteral("JN58TD"));
    // Were JN58TD still the own locator, this contact would give 0 km; 553 km shows that the
    // origin went back along with the label.
    EXPECT_EQ(logLines().back(), QStringLiteral("JN58TD    553 km."));
    EXPECT_EQ(text("Edit8"), degrees("141º"));
}

}  // namespace
}  // namespace quorvel::shell::testing_support
