// SPDX-License-Identifier: GPL-3.0-or-later
// The program's three windows: the main window, the About window and the help
// window, kept until the program ends. The main window is made at start-up; the
// other two when first asked for, through the main window's signals, which this
// is the one place to connect.
#pragma once

#include "shell/about_window.h"
#include "shell/help_window.h"
#include "shell/main_window.h"

#include <memory>

namespace quorvel::shell {

/// The application-wide settings made before any window exists: the program's
/// name and the one style and palette its pixel layout is designed for. The
/// program icon (applicationIcon) is the caller's to set.
void setUpApplication();

class ProgramWindows {
public:
    ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;
    ~ProgramWindows();

    MainWindow& mainWindow() { return mainWindow_; }
    /// The About window, made at its first use.
    AboutWindow& aboutWindow();
    /// The help window, made at its first use.
    HelpWindow& helpWindow();

private:
    MainWindow mainWindow_;
    std::unique_ptr<AboutWindow> aboutWindow_;
    std::unique_ptr<HelpWindow> helpWindow_;
};

}  // namespace quorvel::shell
