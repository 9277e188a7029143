// SPDX-License-Identifier: GPL-3.0-or-later
// The help and About windows opened from the main window: how they are asked
// for, and that going there and back leaves the main window as it was.

#include "shell/about_window.h"
#include "shell/application_icon.h"
#include "shell/program_windows.h"
#include "shell/help_window.h"
#include "shell/main_window.h"
#include "shell/message_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

/// What the main window shows of a session: log, statistics, results, title, own locator.
struct MainWindowState {
    QString log;
    // The texts of Edit2 to Edit8, in that order.
    QStringList boxes;
    QString title;
    QString ownLocator;
    // What stands in the entry box and has not been entered with Return yet.
    QString typed;

    // Compares field by field, so a new field takes part by itself. It still has to be filled in
    // current() and written in PrintTo, or a difference in it would not show in the failure
    // message.
    bool operator==(const MainWindowState&) const = default;
};

// Has to be in the same namespace as MainWindowState, where googletest looks for it.
void PrintTo(const MainWindowState& state, std::ostream* out)
{
    *out << "title '" << state.title.toStdString() << "', own locator '" << state.ownLocator.toStdString()
         << "', typed '" << state.typed.toStdString() << "', boxes '" << state.boxes.join(QLatin1Char('|')).toStdString()
         << "', log '" << state.log.toStdString() << "'";
}

class SecondaryWindowsFromTheMainWindow : public ::testing::Test {
protected:
    // The order matters: the program's windows are made only after the temporary directory is
    // current, so relative paths used during a test lead there. A fatal failure in here keeps the
    // test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // Noted before the change below, for TearDown to return to.
        previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
        windows = std::make_unique<quorvel::shell::ProgramWindows>();
        mainWindow()->show();
        mainWindow()->activateWindow();
        // Activation comes through the event loop, so it is waited for before keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));

        // A session worth keeping: two contacts in the log, and a locator being typed.
        for (const char* locator : {"JO22DC", "IO91WM"}) {
            QTest::keyClicks(locatorBox(), QString::fromLatin1(locator));
            QTest::keyClick(locatorBox(), Qt::Key_Return);
        }
        // No Return follows, so the text stays in the box as an unfinished entry.
        QTest::keyClicks(locatorBox(), QStringLiteral("JN5"));
        session = current();
        // With an empty log the later comparisons would hold even if a window had cleared it.
        ASSERT_FALSE(session.log.isEmpty());
    }

    // The windows go first, while their directory is still current. Leaving the directory comes
    // next, because `directory` removes it when the fixture is destroyed and some systems refuse
    // to remove the current one.
    void TearDown() override
    {
        windows.reset();
        QDir::setCurrent(previousDirectory);
    }

    quorvel::shell::MainWindow* mainWindow() { return &windows->mainWindow(); }
    quorvel::shell::AboutWindow* aboutWindow() { return &windows->aboutWindow(); }
    quorvel::shell::HelpWindow* helpWindow() { return &windows->helpWindow(); }

    // Found by object name, as the other controls are; after a renaming the search gives null.
    QLineEdit* locatorBox() { return mainWindow()->findChild<QLineEdit*>(QStringLiteral("Edit1")); }

    // Reads the state afresh from the widgets, so a value taken before a step can be compared with
    // one taken after it.
    MainWindowState current()
    {
        MainWindowState state;
        state.log = mainWindow()->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
            state.boxes << mainWindow()->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        state.title = mainWindow()->windowTitle();
        state.ownLocator = mainWindow()->findChild<QLabel*>(QStringLiteral("Label3"))->text();
        state.typed = locatorBox()->text();
        return state;
    }

    QAction* menuItem(const char* name) { return mainWindow()->findChild<QAction*>(QString::fromLatin1(name)); }

    /// Goes back to the main window and waits until it is active again.
    void backToTheMainWindow()
    {
        mainWindow()->activateWindow();
        // A failed wait is recorded as a failure, but it leaves only this helper and not the test
        // that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    }

    QPushButton* helpOk() { return helpWindow()->findChild<QPushButton*>(QStringLiteral("OKBtn")); }

    QTemporaryDir directory;
    QString previousDirectory;
    // Any message box here would be a fault: none of these steps asks anything.
    const quorvel::shell::MessageBoxSeam::Substitute noBoxes{[](const quorvel::shell::MessageBoxRequest& request) {
        // Records the failure without stopping, and the answer below lets the caller go on instead
        // of waiting for a user.
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return quorvel::shell::DialogAnswer::Ok;
    }};
    // Declared after `directory` and `noBoxes`, so both are still there if the windows are
    // destroyed along with the fixture.
    std::unique_ptr<quorvel::shell::ProgramWindows> windows;
    MainWindowState session;
};

TEST_F(SecondaryWindowsFromTheMainWindow, AboutIsModalAndLeavesTheMainWindowAsItWas)
{
    bool modal = false;
    bool visible = false;
    // Triggering the menu item does not return until the dialog has closed. The checks are
    // therefore queued beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, aboutWindow(), [&] {
        visible = aboutWindow()->isVisible();
        modal = QApplication::activeModalWidget() == aboutWindow();
        QTest::keyClick(aboutWindow()->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::Key_Return);
    });
    // A way out should the key not close the dialog, which would otherwise hold the test for ever.
    // The window is the timer's context, so destroying the window cancels it.
    QTimer::singleShot(2000, aboutWindow(), [this] { aboutWindow()->done(99); });
    menuItem("About1")->trigger();
    EXPECT_TRUE(visible);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(aboutWindow()->isVisible());
    backToTheMainWindow();
    EXPECT_EQ(current(), session);
}

// The help window is not closed between the rounds. The second and third request therefore find it
// open behind the main window and must bring that one forward, not add another.
TEST_F(SecondaryWindowsFromTheMainWindow, ProgramHelpShowsOneActiveHelpWindow)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        menuItem("Applicatie1")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
        int helpWindows = 0;
        // The list holds hidden windows too, so only visible help windows are counted.
        for (QWidget* widget : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<quorvel::shell::HelpWindow*>(widget) && widget->isVisible() ? 1 : 0;
        EXPECT_EQ(helpWindows, 1);
        backToTheMainWindow();
    }
}

TEST_F(SecondaryWindowsFromTheMainWindow, F1InTheLocatorBoxShowsHelpWhateverTheModifiers)
{
    const Qt::KeyboardModifiers modifiers[] = {
        Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
    };
    for (Qt::KeyboardModifiers modifier : modifiers) {
        SCOPED_TRACE(static_cast<int>(modifier));
        QTest::keyClick(locatorBox(), Qt::Key_F1, modifier);
        ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
        // The key must not reach the text: "JN5" is still what the box holds.
        EXPECT_EQ(locatorBox()->text(), session.typed);
        QTest::mouseClick(helpOk(), Qt::LeftButton);
        EXPECT_FALSE(helpWindow()->isVisible());
        backToTheMainWindow();
    }
}

// Each way starts with a wait for the help window to be active, so that the input goes to a window
// that is ready. The state is read only once the main window is active again.
TEST_F(SecondaryWindowsFromTheMainWindow, LeavingTheHelpWindowChangesNothingInTheMainWindow)
{
    // Every way back: OK, Enter on OK, the close box, and a click into the
    // main window while the help stays open.
    menuItem("Applicatie1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
    QTest::mouseClick(helpOk(), Qt::LeftButton);
    backToTheMainWindow();
    EXPECT_EQ(current(), session) << "after OK";

    menuItem("Applicatie1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
    QTest::keyClick(helpOk(), Qt::Key_Return);
    backToTheMainWindow();
    EXPECT_EQ(current(), session) << "after Enter";

    menuItem("Applicatie1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
    helpWindow()->close();
    backToTheMainWindow();
    EXPECT_EQ(current(), session) << "after the close box";

    menuItem("Applicatie1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(helpWindow()));
    // Nothing closes the help here; activating the main window stands in for the click.
    backToTheMainWindow();
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(current(), session) << "after going back with the help still open";
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, which reads the variable to choose its
    // platform. A value set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of the arguments before googletest reads what is left.
    QApplication application(argc, argv);
    quorvel::shell::setUpApplication();
    QApplication::setWindowIcon(applicationIcon());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
