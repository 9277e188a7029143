// SPDX-License-Identifier: GPL-3.0-or-later
// The locator box, the confirmation and the results it shows.
#include "shell/tests/main_window_fixture.h"

#include "documents/windows1252.h"
#include "testing/golden_contacts.h"

#include <QClipboard>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

namespace quorvel::shell::testing_support {
namespace {

using EntryTest = StartedWindowTest;

TEST_F(EntryTest, TypedSmallLettersEnterAsCapitals)
{
    type(QStringLiteral("io91wm"));
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO91WM"));
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 6);
}

TEST_F(EntryTest, CharactersNotAllowedAtTheirPositionAreRefused)
{
    // S and digits at the field letters, a letter at the square digits, Y at
    // the subsquare letters, blanks, punctuation and non-ASCII letters.
    type(QStringLiteral("S5 i.O9k1?wY"));
    QTest::sendKeyEvent(QTest::Click, locatorBox(), Qt::Key_Adiaeresis, QStringLiteral("ä"), Qt::NoModifier);
    type(QStringLiteral("-m"));
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO91WM"));
}

TEST_F(EntryTest, SeventhCharacterIsSwallowed)
{
    locatorBox()->setMaxLength(10);  // even when the box would have room
    type(QStringLiteral("JN58TDA"));
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("JN58TD"));
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 6);
}

TEST_F(EntryTest, BackspaceEmptiesTheWholeBox)
{
    type(QStringLiteral("IO91"));
    QTest::keyClick(locatorBox(), Qt::Key_Backspace);
    EXPECT_EQ(locatorBox()->text(), QString());
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 0);
    type(QStringLiteral("jn"));
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("JN"));
}

TEST_F(EntryTest, ControlKeysTypeNothing)
{
    QApplication::clipboard()->setText(QStringLiteral("IO91WM"));
    type(QStringLiteral("IO"));
    QTest::keyClick(locatorBox(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(locatorBox(), Qt::Key_Escape);
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO"));
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 2);
}

TEST_F(EntryTest, EnterShowsPositionDirectionAndLogLine)
{
    for (const auto& expected : quorvel::test_support::goldenContacts) {
        SCOPED_TRACE(expected.locator);
        confirm(QString::fromLatin1(expected.locator));
        const auto shown = [](const char* text) {
            return documents::fromAnsi(quorvel::test_support::withDegreeSign(text));
        };
        EXPECT_EQ(text("Edit7"), shown(expected.longitude));
        EXPECT_EQ(text("Edit6"), shown(expected.latitude));
        EXPECT_EQ(text("Edit8"), QString::number(expected.directionDegrees) + QChar(0xBA));
        EXPECT_EQ(logLines().back(), QString::fromLatin1(expected.resultLine));
        EXPECT_EQ(locatorBox()->text(), QString());
        EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 0);
        EXPECT_TRUE(locatorBox()->hasFocus());
    }
    EXPECT_EQ(logLines().size(), std::ssize(quorvel::test_support::goldenContacts));
    EXPECT_EQ(text("Edit5"), QString::number(std::ssize(quorvel::test_support::goldenContacts)).rightJustified(5));
}

TEST_F(EntryTest, AConfirmedLineLeavesTheCaretAfterItAndInView)
{
    // A log longer than its view, so that every new line has to scroll it.
    QString lines;
    for (int line = 0; line < 60; ++line)
        lines += QStringLiteral("IO91WM    474 km.\n");
    // Where the caret was before the confirmation: where the log left it, at
    // the start as a replaced log has it, or around a selection.
    enum class Caret { AtTheEnd, AtTheStart, AroundASelection };
    for (const Caret before : {Caret::AtTheEnd, Caret::AtTheStart, Caret::AroundASelection}) {
        SCOPED_TRACE(static_cast<int>(before));
        log()->setPlainText(lines);
        QTextCursor caret = log()->textCursor();
        if (before == Caret::AtTheEnd)
            caret.movePosition(QTextCursor::End);
        if (before == Caret::AroundASelection) {
            caret.setPosition(20);
            caret.setPosition(40, QTextCursor::KeepAnchor);
        }
        log()->setTextCursor(caret);
        for (int contact = 0; contact < 3; ++contact) {
            confirm(QStringLiteral("JN58TD"));
            const QTextCursor after = log()->textCursor();
            EXPECT_FALSE(after.hasSelection());
            EXPECT_EQ(after.position(), log()->document()->characterCount() - 1);
            EXPECT_TRUE(log()->viewport()->rect().contains(log()->cursorRect()));
        }
        EXPECT_EQ(logLines().back(), QStringLiteral("JN58TD    553 km."));
    }
}

TEST_F(EntryTest, TheLogOnScreenAfterAConfirmationIsTheLogPaintedAfresh)
{
    // What the window shows of the log and its scroll bar after each
    // confirmation, once the event loop has turned, is what painting the log
    // from scratch gives: nothing scrolled out of step, no line left unpainted,
    // the scroll bar where its values put it, and the view and its scroll bar
    // where they stood. The screen's picture is the window's backing store.
    QString fullView;
    for (int line = 0; line < 60; ++line)
        fullView += QStringLiteral("IO91WM    474 km.\n");
    const auto onScreen = [this] {
        const QRect area(log()->mapTo(mainWindow(), QPoint(0, 0)), log()->size());
        return mainWindow()->screen()
            ->grabWindow(mainWindow()->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto paintedAfresh = [this] { return log()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // An empty log, a full one, and a full one without its final line break
    // (a file may end so), to which a line is added in another way.
    for (const QString& before : {QString(), fullView, fullView.chopped(1)}) {
        SCOPED_TRACE(before.size());
        log()->setPlainText(before);
        log()->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        const QRect viewPlace = log()->viewport()->geometry();
        // Enough lines to fill the empty log's view as well, so that the
        // scroll bar's range grows from nothing.
        for (int contact = 0; contact < 16; ++contact) {
            confirm(QStringLiteral("JN58TD"));
            QApplication::processEvents();
            EXPECT_EQ(log()->viewport()->geometry(), viewPlace);
            EXPECT_TRUE(log()->verticalScrollBar()->isVisible());
            EXPECT_TRUE(log()->viewport()->updatesEnabled());
            const QImage shown = onScreen();
            ASSERT_FALSE(shown.isNull());
            EXPECT_TRUE(shown == paintedAfresh()) << "the log on screen is not the log painted afresh";
            // A full view ends at the new line: no room for another below
            // the caret, which is in view.
            const QRect caretRect = log()->cursorRect();
            EXPECT_TRUE(log()->viewport()->rect().contains(caretRect));
            if (!before.isEmpty()) {
                EXPECT_GT(caretRect.bottom() + caretRect.height(), log()->viewport()->height());
            }
        }
    }
}

TEST_F(EntryTest, TheButtonConfirmsLikeEnter)
{
    type(QStringLiteral("jn58td"));
    QTest::mouseClick(control<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("JN58TD    553 km.")});
    EXPECT_EQ(text("Edit8"), degrees("141º"));
    EXPECT_TRUE(locatorBox()->hasFocus());
}

TEST_F(EntryTest, EnterInTheLogConfirmsNothing)
{
    type(QStringLiteral("IO91WM"));
    log()->setFocus();
    QTest::keyClick(log(), Qt::Key_Return);
    QTest::keyClick(log()->viewport(), Qt::Key_Enter);
    EXPECT_EQ(logLines(), QStringList());
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO91WM"));
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 0);
}

TEST_F(EntryTest, EnterOnTheButtonConfirms)
{
    type(QStringLiteral("IO91WM"));
    control<QPushButton>("BitBtn1")->setFocus();
    QTest::keyClick(control<QPushButton>("BitBtn1"), Qt::Key_Return);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
}

TEST_F(EntryTest, AltAndMetaWithAKeyTypeNothing)
{
    type(QStringLiteral("IO9"));
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(modifier);
        QTest::keyClick(locatorBox(), Qt::Key_Backspace, modifier);
        QTest::keyClick(locatorBox(), Qt::Key_1, modifier);
        QTest::keyClick(locatorBox(), Qt::Key_W, modifier);
        EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO9"));
        EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 3);
    }
}

TEST_F(EntryTest, EnterInAnotherBoxGoesToTheDefaultButton)
{
    type(QStringLiteral("IO91WM"));
    box("Edit6")->setFocus();
    QTest::keyClick(box("Edit6"), Qt::Key_Enter);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
}

TEST_F(EntryTest, StatisticsFollowEveryContact)
{
    struct Step {
        const char* locator;
        const char* best;
        const char* total;
        const char* average;
        const char* count;
    };
    // 474, 553 and 112 km: the average 1139 / 3 rounds to 380.
    const Step steps[] = {
        {"IO91WM", "      474 km", "      474 km", "      474 km", "    1"},
        {"JN58TD", "      553 km", "     1027 km", "      514 km", "    2"},
        {"JO32IX", "      553 km", "     1139 km", "      380 km", "    3"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locator);
        confirm(QString::fromLatin1(step.locator));
        EXPECT_EQ(text("Edit2"), QString::fromLatin1(step.best));
        EXPECT_EQ(text("Edit3"), QString::fromLatin1(step.total));
        EXPECT_EQ(text("Edit4"), QString::fromLatin1(step.average));
        EXPECT_EQ(text("Edit5"), QString::fromLatin1(step.count));
    }
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("IO91WM    474 km."), QStringLiteral("JN58TD    553 km."),
                                       QStringLiteral("JO32IX    112 km.")}));
    EXPECT_TRUE(log()->document()->isModified());
}

TEST_F(EntryTest, TextOfAnotherLengthIsEmptiedAndNothingCounted)
{
    confirm(QStringLiteral("IO91WM"));
    for (const QString& typed : {QStringLiteral("IO91W"), QString()}) {
        confirm(typed);
        EXPECT_EQ(locatorBox()->text(), QString());
        EXPECT_TRUE(locatorBox()->hasFocus());
        EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
        EXPECT_EQ(logLines().size(), 1);
        EXPECT_EQ(text("Edit7"), degrees("0º7'30\" W"));
    }
}

TEST_F(EntryTest, PastedTextAppearsInCapitalsAndIsTheLocatorCounted)
{
    // The filter recorded JN58TD; the pasted IO91WM replaces the text behind its back.
    type(QStringLiteral("JN58TD"));
    QApplication::clipboard()->setText(QStringLiteral("io91wm"));
    locatorBox()->selectAll();
    QTest::keyClick(locatorBox(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO91WM"));

    QTest::keyClick(locatorBox(), Qt::Key_Return);

    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
    EXPECT_EQ(text("Edit7"), degrees("0º7'30\" W"));
    EXPECT_EQ(text("Edit6"), degrees("51º31'15\" N"));
    EXPECT_EQ(text("Edit8"), degrees("264º"));
}

TEST_F(EntryTest, EditedTextThatIsNoLocatorIsRefusedLikeAWrongLength)
{
    confirm(QStringLiteral("IO91WM"));
    // JN58T typed, the J deleted, D typed at the caret (position 6 for the
    // filter), then an A pasted in front: six characters, not a locator.
    type(QStringLiteral("JN58T"));
    QTest::keyClick(locatorBox(), Qt::Key_Home);
    QTest::keyClick(locatorBox(), Qt::Key_Delete);
    type(QStringLiteral("D"));
    QApplication::clipboard()->setText(QStringLiteral("a"));
    QTest::keyClick(locatorBox(), Qt::Key_Home);
    QTest::keyClick(locatorBox(), Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(locatorBox()->text(), QStringLiteral("ADN58T"));

    QTest::keyClick(locatorBox(), Qt::Key_Return);

    EXPECT_EQ(locatorBox()->text(), QString());
    EXPECT_TRUE(locatorBox()->hasFocus());
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 0);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
    EXPECT_EQ(text("Edit5"), QStringLiteral("    1"));
    EXPECT_EQ(text("Edit8"), degrees("264º"));
}

TEST_F(EntryTest, CountAtItsLimitStopsTheConfirmationWithAnErrorBox)
{
    confirm(QStringLiteral("IO91WM"));
    // The count brought to its limit through the calculator itself: the window's
    // boxes and log still show the first contact.
    for (int contact = 1; contact < 32767; ++contact)
        mainWindow()->calculator().countContact();
    ASSERT_EQ(mainWindow()->calculator().state().QsoCount, 32767);

    confirm(QStringLiteral("JN58TD"));

    ASSERT_EQ(boxes.shown().size(), 1u);
    const MessageBoxRequest& error = boxes.shown().front();
    EXPECT_EQ(error.type, MessageType::Error);
    EXPECT_EQ(error.caption, QStringLiteral(" "));
    EXPECT_EQ(error.text, QStringLiteral("Integer overflow."));
    EXPECT_EQ(error.buttons, MessageButtons::Ok);
    // Done before the count: box emptied, white, the text kept as confirmed.
    EXPECT_EQ(locatorBox()->text(), QString());
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 0);
    EXPECT_EQ(mainWindow()->calculator().state().LocatorText, "JN58TD");
    // Skipped after it: the count, positions, boxes and log.
    EXPECT_EQ(mainWindow()->calculator().state().QsoCount, 32767);
    EXPECT_EQ(text("Edit7"), degrees("0º7'30\" W"));
    EXPECT_EQ(text("Edit8"), degrees("264º"));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});

    // The program goes on: the next key is filtered as usual.
    type(QStringLiteral("k"));
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("K"));
}

TEST_F(EntryTest, F1OpensTheHelpAndKeepsTheTypedText)
{
    type(QStringLiteral("IO9"));
    QTest::keyClick(locatorBox(), Qt::Key_F1);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(locatorBox()->text(), QStringLiteral("IO9"));
    EXPECT_EQ(mainWindow()->calculator().state().KeyCount, 3);
}

}  // namespace
}  // namespace quorvel::shell::testing_support
