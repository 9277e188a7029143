// The program's three windows, created at start-up in this order and kept until
// the program ends: the main window, the About window and the help window. The
// main window asks for the other two through its signals; this is the one place
// that connects them.
#pragma once

#include "shell/about_window.h"
#include "shell/help_window.h"
#include "shell/main_window.h"

namespace quorvel::shell {

/// The application-wide settings made before any window exists: the program's
/// name, the one style and palette its pixel layout is designed for, and its icon.
void setUpApplication();

class ProgramWindows {
public:
    ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    MainWindow& mainWindow() { return mainWindow_; }
    AboutWindow& aboutWindow() { return aboutWindow_; }
    HelpWindow& helpWindow() { return helpWindow_; }

private:
    MainWindow mainWindow_;
    AboutWindow aboutWindow_;
    HelpWindow helpWindow_;
};

}  // namespace quorvel::shell
