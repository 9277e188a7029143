// SPDX-License-Identifier: GPL-3.0-or-later
// The status line: the hint of what the pointer is over, or of the highlighted menu entry.
#include "shell/tests/main_window_fixture.h"

#include "shell/status_hints.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace quorvel::shell::testing_support {
namespace {

// Checks the text of Panel2 while the pointer, the keyboard and the menus are used. pointAt(),
// openMenu() and press() each send input and then let the event loop run, after which statusLine()
// reads the result. The line keeps its last text until something replaces it, so the order of
// steps within a test matters. Several tests therefore first point at Edit1, so that a known hint
// stands there for the next step to replace.
class StatusLineTest : public StartedWindowTest {
protected:
    QString statusLine() const { return control<QLabel>("Panel2")->text(); }

    /// Moves the pointer to a point of the client area (window coordinates of
    /// the design) and lets the window catch up.
    void pointAt(QPoint clientPoint)
    {
        QWidget* client = control("ClientArea");
        QTest::mouseMove(client, clientPoint);
        // Two rounds, so that work started while handling the move is also done before a test
        // reads the line.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QMenuBar* menuBar() const { return control<QMenuBar>("MainMenu1"); }

    void openMenu(const char* name)
    {
        QMenu* menu = control<QMenu>(name);
        // actionGeometry() gives the title's rectangle in the menu bar's own coordinates, the ones
        // mouseClick expects.
        QTest::mouseClick(menuBar(), Qt::LeftButton, {}, menuBar()->actionGeometry(menu->menuAction()).center());
        // ASSERT needs a function returning void, and a failure leaves only this helper: the
        // calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QCoreApplication::processEvents();
    }

    /// Presses a key as the keyboard does: the open menu takes it, else the
    /// control with the focus. The window catches up before the next key.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // An open popup takes the keys before the focused control does, which a key sent straight
        // to the focus widget would bypass.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(StatusLineTest, ShowsItsDesignedTextUntilTheFirstHint)
{
    EXPECT_EQ(statusLine(), QStringLiteral("Indications"));
    // An empty hint leaves the designed text alone here, while after another hint it does empty
    // the line, as Label1 shows in the next test.
    pointAt({40, 150});  // a label in the statistics panel: no hint, no change
    EXPECT_EQ(statusLine(), QStringLiteral("Indications"));
}

TEST_F(StatusLineTest, PointerOverControlsShowsTheirHints)
{
    struct Case {
        // Used only to label a failure; the control is found by the point alone.
        const char* where;
        QPoint point;
        const char* hint;
    };
    // The cases run in order in one window. Label1 comes after Edit1, so its "" must really
    // replace "Input of the other locator". A hint of " " is not the same as "": Bevel1 has a
    // single space. The scroll bar at x = 298 must give the same hint as the log's text at x =
    // 200.
    const Case cases[] = {
        {"Edit1", {180, 30}, "Input of the other locator"},
        {"Label1", {40, 24}, ""},
        {"BitBtn1", {260, 30}, "Confirm the input"},
        {"Memo1", {200, 150}, "Input and calculation"},
        {"Memo1's scroll bar", {298, 150}, "Input and calculation"},
        {"Edit2", {60, 80}, "Best of all distances"},
        {"Label4 in Panel1", {40, 104}, ""},
        {"Edit3", {60, 128}, "Total of all distances"},
        {"Edit4", {60, 176}, "Average of all distances"},
        {"Edit5", {100, 244}, "Number of QSO's"},
        {"Panel1", {120, 70}, ""},
        {"Edit6", {360, 178}, "Latitude"},
        {"Label2 under Bevel3", {330, 78}, "The own locator"},
        {"Edit7", {360, 226}, "Longitude"},
        {"Label3 under Bevel3", {340, 94}, "The own locator"},
        {"Edit8", {380, 132}, "Antenna direction"},
        {"Label8 under Bevel6", {340, 26}, "Callsign"},
        {"Image1 in Bevel4", {330, 130}, ""},
        {"Bevel1 outside the others", {8, 30}, " "},
        {"Bevel2", {20, 44}, ""},
        {"Bevel1 between Bevel2 and Bevel6", {304, 30}, " "},
        {"Bevel4", {400, 255}, ""},
        {"Panel2", {200, 286}, ""},
        {"the bare window", {8, 150}, ""},
        {"Bevel6", {410, 44}, "Callsign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pointAt(c.point);
        EXPECT_EQ(statusLine(), QString::fromLatin1(c.hint));
    }
}

TEST_F(StatusLineTest, HiddenOwnLocatorLabelStillLiesUnderItsBevel)
{
    // Queued before the trigger, which asks the question. Answering No hides the own locator's
    // label.
    boxes.answerNext(DialogAnswer::No);
    item("Veranderen1")->trigger();
    // isHidden() tells that the label itself was hidden; isVisible() would also be false if only a
    // parent were.
    ASSERT_TRUE(ownLocatorLabel()->isHidden());
    // Asks for the hint directly, without moving the pointer, at the point used for Label3 in the
    // table above. QWidget::childAt() passes over hidden widgets, so a lookup resting on it alone
    // would miss the label.
    EXPECT_EQ(controlHintAt(mainWindow(), control("ClientArea")->mapToGlobal(QPoint(340, 94))),
              QStringLiteral("The own locator"));
}

TEST_F(StatusLineTest, PointerOutsideTheWindowTakesTheEmptyHint)
{
    pointAt({180, 30});
    ASSERT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
    // Relative to the window's top left corner, so this lies to the left of it and above it.
    QTest::mouseMove(mainWindow(), QPoint(-50, -50));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(statusLine(), QString());
}

TEST_F(StatusLineTest, PointerOverTheHelpWindowTakesTheEmptyHint)
{
    pointAt({180, 30});
    ASSERT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
    QTest::keyClick(locatorBox(), Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow()));
    // The help window is a separate window of the same program, so the pointer is still over one
    // of its widgets, yet no hint of the main window may stay.
    QTest::mouseMove(helpWindow(), helpWindow()->rect().center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(statusLine(), QString());
}

TEST_F(StatusLineTest, MenuTitlesAndItemsShowTheirHints)
{
    struct Case {
        const char* menu;
        const char* hint;
    };
    // Where "" is expected, the check counts only because Edit1's hint stood there just before.
    for (const Case& c : {Case{"EigenLoc1", "Nog niet in bedrijf"}, Case{"Help", " "}, Case{"File1", ""},
                          Case{"Edit9", ""}}) {
        SCOPED_TRACE(c.menu);
        // A closed menu leaves the line empty until the pointer moves.
        pointAt({177, 30});
        // A move to where the pointer already is need not bring an event. With two different
        // points at least one move is real.
        pointAt({180, 30});
        ASSERT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
        openMenu(c.menu);
        EXPECT_EQ(statusLine(), QString::fromLatin1(c.hint));
        QMenu* menu = control<QMenu>(c.menu);
        menu->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(StatusLineTest, HighlightedItemHasNoHint)
{
    openMenu("EigenLoc1");
    ASSERT_EQ(statusLine(), QStringLiteral("Nog niet in bedrijf"));
    QMenu* menu = control<QMenu>("EigenLoc1");
    // Highlights the item without the pointer. Its empty hint has to replace that of the menu's
    // title.
    menu->setActiveAction(item("Veranderen1"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(statusLine(), QString());
    menu->close();
}

TEST_F(StatusLineTest, ClosingAMenuEmptiesTheStatusLineFromTheKeyboardAsFromTheMouse)
{
    // Done once, before the loop: the second round starts from an empty line, and opening the menu
    // must fill it again.
    pointAt({180, 30});
    for (const bool byKeyboard : {true, false}) {
        SCOPED_TRACE(byKeyboard ? "Escape" : "a click outside");
        openMenu("EigenLoc1");
        ASSERT_EQ(statusLine(), QStringLiteral("Nog niet in bedrijf"));
        QMenu* menu = control<QMenu>("EigenLoc1");
        if (byKeyboard) {
            QTest::keyClick(menu, Qt::Key_Escape);
            // The first Escape closes only the menu and leaves its title highlighted, hint
            // included. This one, sent to the menu bar, leaves the title too.
            QTest::keyClick(menuBar(), Qt::Key_Escape);
        } else {
            menu->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(statusLine(), QString());
    }
    // The pointer moving again shows the hint under it.
    pointAt({182, 30});
    EXPECT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
}

TEST_F(StatusLineTest, LeavingTheMenuBarFromTheKeyboardEmptiesTheStatusLine)
{
    // Each way in highlights the Locator menu's title, and from the keyboard
    // its menu opens on its first item. Escape closes the open menu, leaving
    // the title highlighted; the next key leaves the menu bar.
    struct Case {
        const char* way;
        std::function<void()> enter;
        // Tells whether a popup is open after entering. If so, an extra Escape has to close it
        // before the leaving key can act on the menu bar.
        bool menuOpen;
        const char* lineOnEntering;
        // Escape unless a case names another key, as the last one does with Alt.
        Qt::Key leave = Qt::Key_Escape;
    };
    const Case cases[] = {
        {"a click on the title", [this] { openMenu("EigenLoc1"); }, true, "Nog niet in bedrijf"},
        {"Alt+L", [this] { press(Qt::Key_L, Qt::AltModifier); }, true, ""},
        {"Alt, then Right twice",
         [this] {
             // Alt highlights the first title and each Right moves one further, so two of them
             // reach the third, the Locator menu's. No menu opens on the way.
             press(Qt::Key_Alt);
             press(Qt::Key_Right);
             press(Qt::Key_Right);
         },
         false, "Nog niet in bedrijf"},
        {"Alt, then Right twice, left with Alt",
         [this] {
             press(Qt::Key_Alt);
             press(Qt::Key_Right);
             press(Qt::Key_Right);
         },
         false, "Nog niet in bedrijf", Qt::Key_Alt},
    };
    const QAction* locatorTitle = control<QMenu>("EigenLoc1")->menuAction();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        pointAt({177, 30});
        pointAt({180, 30});
        ASSERT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
        c.enter();
        // Makes sure that each way in ends on the same title, so that the steps below start alike.
        ASSERT_EQ(menuBar()->activeAction(), locatorTitle);
        ASSERT_EQ(QApplication::activePopupWidget() != nullptr, c.menuOpen);
        EXPECT_EQ(statusLine(), QString::fromLatin1(c.lineOnEntering));
        if (c.menuOpen) {
            press(Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            ASSERT_EQ(menuBar()->activeAction(), locatorTitle);
            // After Alt+L the line was empty, because the first item was highlighted. With the
            // menu closed the title counts again and its hint comes back.
            EXPECT_EQ(statusLine(), QStringLiteral("Nog niet in bedrijf"));
        }
        press(c.leave);
        ASSERT_EQ(menuBar()->activeAction(), nullptr);
        EXPECT_EQ(statusLine(), QString());
    }
    // The pointer moving again shows the hint under it.
    pointAt({182, 30});
    EXPECT_EQ(statusLine(), QStringLiteral("Input of the other locator"));
}

TEST_F(StatusLineTest, AScreenReaderReadsTheStatusLinesCurrentText)
{
    // The same interface is asked before and after the move, so the name has to follow the label's
    // text, while the description stays "Status line".
    QAccessibleInterface* statusLineAccessible = QAccessible::queryAccessibleInterface(control("Panel2"));
    ASSERT_NE(statusLineAccessible, nullptr);
    EXPECT_EQ(statusLineAccessible->text(QAccessible::Name), QStringLiteral("Indications"));
    pointAt({180, 30});
    EXPECT_EQ(statusLineAccessible->text(QAccessible::Name), QStringLiteral("Input of the other locator"));
    EXPECT_EQ(statusLineAccessible->text(QAccessible::Description), QStringLiteral("Status line"));
}

}  // namespace
}  // namespace quorvel::shell::testing_support
