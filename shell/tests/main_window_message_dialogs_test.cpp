// SPDX-License-Identifier: GPL-3.0-or-later
// The message layer: the real boxes once, and the guard that turns an escaping
// error into the error box.
#include "shell/message_dialogs.h"

#include "geometry/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel::shell {
namespace {

/// Runs `inspect` on the box once it is shown; the box must be closed by it.
DialogAnswer showAndInspect(const std::function<DialogAnswer()>& show, const std::function<void(QMessageBox&)>& inspect)
{
    // show() blocks in the box's own event loop, so the inspection has to be queued before the
    // call and runs from inside it. The queued lambda refers to locals of this function, so show
    // must run an event loop before it returns.
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box shown";
            return;
        }
        inspected = true;
        inspect(*box);
        // A box left open would keep show() from returning and hang the test, so after recording
        // the failure it is closed here by force.
        if (box->isVisible()) {
            ADD_FAILURE() << "the box stayed open";
            box->done(0);
        }
    });
    const DialogAnswer answer = show();
    // Fails also when the lambda left early because the active modal widget was not a message box.
    EXPECT_TRUE(inspected);
    return answer;
}

// Sorting makes the result independent of the button order, which Qt chooses by platform. The
// ampersand of the shortcut stays in the text, so Yes is listed as "&Yes".
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

TEST(MessageBoxes, PositionedQuestionHasItsTitleIconButtonsAndPlace)
{
    const DialogAnswer answer = showAndInspect(
        [] { return showMessageAt(QStringLiteral("All values set to zero?"), MessageType::Confirmation,
                                  MessageButtons::YesNoCancel, 125, 25); },
        [](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
            EXPECT_EQ(box.text(), QStringLiteral("All values set to zero?"));
            EXPECT_EQ(box.icon(), QMessageBox::Question);
            EXPECT_EQ(buttonTexts(box), (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&No"),
                                                      QStringLiteral("&Yes")}));
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("&Yes"));
            // For a window pos() includes the frame, so this is the outer top left corner, the
            // same 125, 25 that was passed to showMessageAt.
            EXPECT_EQ(box.pos(), QPoint(125, 25));
            QTest::keyClick(&box, Qt::Key_Escape);
        });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

TEST(MessageBoxes, EscapeAnswersCancelElseNoElseOk)
{
    struct Case {
        MessageButtons buttons;
        DialogAnswer escapeAnswer;
    };
    // Each set lacks the answer expected from the one before it: YesNoCancel gives Cancel, YesNo
    // has no Cancel and gives No, Ok has neither and gives Ok.
    for (const Case& c : {Case{MessageButtons::YesNoCancel, DialogAnswer::Cancel}, Case{MessageButtons::YesNo, DialogAnswer::No},
                          Case{MessageButtons::Ok, DialogAnswer::Ok}}) {
        // Names the button set in a failure message, since the three cases share the same
        // expectations.
        SCOPED_TRACE(static_cast<int>(c.buttons));
        const DialogAnswer answer = showAndInspect(
            [&] { return showMessage(QStringLiteral("Question?"), MessageType::Confirmation, c.buttons); },
            [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(answer, c.escapeAnswer);
    }
}

TEST(MessageBoxes, EnterAnswersTheDefaultButton)
{
    const DialogAnswer yes = showAndInspect(
        [] { return showMessage(QStringLiteral("Question?"), MessageType::Confirmation, MessageButtons::YesNo); },
        [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(yes, DialogAnswer::Yes);
    const DialogAnswer no = showAndInspect(
        [] { return showMessage(QStringLiteral("Question?"), MessageType::Confirmation, MessageButtons::YesNo); },
        [](QMessageBox& box) {
            // The button is found by its text, ampersand included. If none matched, nothing would
            // be clicked and showAndInspect would report that the box stayed open.
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QLatin1String("&No"))
                    button->click();
        });
    EXPECT_EQ(no, DialogAnswer::No);
}

TEST(MessageBoxes, CloseBoxAnswersCancelEvenWithoutACancelButton)
{
    // These are the two sets where closing and Escape differ: Escape gives No and Ok here, while
    // closing the window gives Cancel for both. Code that maps the result must keep the two ways
    // apart.
    for (const MessageButtons buttons : {MessageButtons::YesNo, MessageButtons::Ok}) {
        const DialogAnswer answer = showAndInspect(
            [&] { return showMessage(QStringLiteral("Question?"), MessageType::Confirmation, buttons); },
            [](QMessageBox& box) { box.close(); });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
    }
}

TEST(MessageBoxes, NoticeIsCentredOnTheScreen)
{
    showAndInspect(
        [] { return showMessage(QStringLiteral("Printing interrupted!"), MessageType::Information, MessageButtons::Ok); },
        [](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Information"));
            EXPECT_EQ(box.icon(), QMessageBox::Information);
            EXPECT_EQ(buttonTexts(box), QStringList{QStringLiteral("&OK")});
            // Both centres are in screen coordinates, and frameGeometry counts the window frame.
            // The length is the sum of both axis offsets, so a limit of 2 allows for rounding by
            // one pixel across and one down.
            const QPoint offset = box.frameGeometry().center() -
                                  QGuiApplication::primaryScreen()->availableGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 2);
            QTest::keyClick(&box, Qt::Key_Return);
        });
}

TEST(MessageBoxes, ErrorBoxHasABlankCaptionAStopIconAndAFullStop)
{
    // showErrorBox yields no answer, so the lambda returns Ok just to fit the signature of
    // showAndInspect, and the result is ignored.
    showAndInspect([] { showErrorBox(QStringLiteral("Integer overflow")); return DialogAnswer::Ok; },
                   [](QMessageBox& box) {
                       // The caption is a single space, not an empty string; the guard test below
                       // expects the same in its request.
                       EXPECT_EQ(box.windowTitle(), QStringLiteral(" "));
                       EXPECT_EQ(box.icon(), QMessageBox::Critical);
                       // The text was passed without a full stop; the box adds it.
                       EXPECT_EQ(box.text(), QStringLiteral("Integer overflow."));
                       EXPECT_EQ(buttonTexts(box), QStringList{QStringLiteral("&OK")});
                       QTest::keyClick(&box, Qt::Key_Escape);
                   });
}

TEST(HandlerGuard, AnEscapingErrorEndsTheHandlerInTheErrorBox)
{
    // Declared outside the inner block because the substitute's lambda writes to it and the checks
    // read it after the substitute is gone.
    std::vector<MessageBoxRequest> shown;
    int stepsDone = 0;
    {
        // While this object lives, message requests reach the lambda instead of opening a box, so
        // no event loop or key press is needed here.
        const MessageBoxSeam::Substitute boxes([&](const MessageBoxRequest& request) {
            shown.push_back(request);
            return DialogAnswer::Ok;
        });
        // The exception must not leave runHandler, or the two handlers below would not run and the
        // test would end here.
        runHandler([&] {
            ++stepsDone;
            throw Error("Floating point overflow");
            ++stepsDone;  // never reached
        });
        // A standard exception takes the same route as the program's own Error type.
        runHandler([&] { throw std::runtime_error("Cannot open file x.qvl"); });
        runHandler([&] { ++stepsDone; });
    }
    // One step from the first handler before its throw, none from the second, one from the third.
    EXPECT_EQ(stepsDone, 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].type, MessageType::Error);
    EXPECT_EQ(shown[0].caption, QStringLiteral(" "));
    EXPECT_EQ(shown[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
    // The dot inside the file name does not count as an ending: the text still gets its full stop.
    EXPECT_EQ(shown[1].text, QStringLiteral("Cannot open file x.qvl."));
}

}  // namespace
}  // namespace quorvel::shell
