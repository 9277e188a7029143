// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's tests run on real widgets, headless (QT_QPA_PLATFORM=offscreen).
#include "shell/application_icon.h"
#include "shell/program_windows.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quorvel::shell::setUpApplication();
    QApplication::setWindowIcon(applicationIcon());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
