// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's designed look, as far as its form (resources/main_window.ui)
// cannot give it: the window's frame and place, character heights in pixels,
// windowless controls, the pictures, the menus' separators and hints, the
// arrow pointer over the boxes, the log's lines, and the bevel and status line
// that follow the client area's width.
#pragma once

class QMainWindow;
class QWidget;

namespace Ui {
class TForm1;
}

namespace quorvel::shell {

/// Gives `window`, just built from `form`, its designed look, size and place,
/// with the focus in the locator box.
void applyDesignedLook(QMainWindow& window, Ui::TForm1& form);

/// Moves `window` to its designed place, or as little from it as keeps it whole
/// on the screen's available area.
void keepOnScreen(QWidget& window);

}  // namespace quorvel::shell
