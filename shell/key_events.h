// SPDX-License-Identifier: GPL-3.0-or-later
// The key presses of the window's boxes, turned into the commands bound to
// them: Enter, each key as it goes down, and the characters a key types, one
// Windows-1252 byte at a time, for the locator box's character filter.
//
// A key that types characters gives the box none itself: the command bound to
// keyPress decides what the box shows. A key that types none (Delete, the
// cursor keys, F1, Tab...) acts on the box directly, after keyDown.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quorvel::shell {

/// The key events of one control. keyDown and keyPress run through runHandler,
/// so that an error in them ends in the error box.
class KeyEvents : public QObject {
public:
    /// The key events of `control`, made at the first call and owned by the control.
    static KeyEvents& of(QWidget* control);

    /// Return or Enter.
    std::function<void()> enter;
    /// Every other key, before the characters it types.
    std::function<void(int key)> keyDown;
    /// Each character a key types; the control itself then gets none.
    std::function<void(char character)> keyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyEvents(QWidget* control);
};

}  // namespace quorvel::shell
