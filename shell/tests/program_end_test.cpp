// SPDX-License-Identifier: GPL-3.0-or-later
// The program ends when its main window closes, whatever else is open. This runs
// the application's own event loop, so it lives in an executable of its own.

#include "shell/program_windows.h"
#include "shell/help_window.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

TEST(ProgramEnd, ClosingTheMainWindowEndsTheProgramWhileTheHelpWindowIsOpen)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    ASSERT_TRUE(QDir::setCurrent(directory.path()));

    quorvel::shell::ProgramWindows windows;
    windows.mainWindow().show();
    bool helpWasOpen = false;
    QTimer::singleShot(0, [&] {
        windows.helpWindow().showHelp();
        helpWasOpen = windows.helpWindow().isVisible();
        windows.mainWindow().close();  // an unchanged log closes without a question
    });
    // Should the loop not end, this ends it with a failing code.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(helpWasOpen);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
