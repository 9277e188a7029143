// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message boxes: questions and notices (showMessage, showMessageAt)
// and the error box that reports an error escaping an event handler.
//
// Every box goes through one seam (MessageBoxSeam), so that tests can answer the
// boxes instead of a user; the program's own handler shows real, modal
// QMessageBoxes.
#pragma once

#include "shell/dialog_seam.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel::shell {

/// The kinds of box, with the codes the program's commands use.
enum class MessageType {
    Information = 2,   ///< title "Information", information icon
    Confirmation = 3,  ///< title "Confirm", question-mark icon
    Error = 100,       ///< the error box: the application title as caption, stop icon
};

/// Which buttons a box shows.
enum class MessageButtons {
    YesNo = 3,         ///< "&Yes", "&No"
    Ok = 4,            ///< "&OK"
    YesNoCancel = 11,  ///< "&Yes", "&No", "&Cancel"
};

/// Answers of a box, with the codes the program's commands use. Closing a box
/// through its window's close box answers Cancel, even where no Cancel button
/// is shown.
enum class DialogAnswer {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};

/// The application's title: a single blank, the caption of the error box.
inline constexpr const char* ApplicationTitle = " ";

/// Everything a box shows.
struct MessageBoxRequest {
    MessageType type = MessageType::Information;
    MessageButtons buttons = MessageButtons::Ok;
    QString caption;
    QString text;
    /// Screen position of the box's top-left corner; none: centred on the screen.
    std::optional<QPoint> topLeft;
};

/// The program's own handler, which shows a box and returns its answer: a modal
/// QMessageBox with the request's caption, icon, text and buttons, placed at
/// topLeft or centred on the screen. Yes or OK is the default button; Escape
/// answers Cancel when the box has Cancel, otherwise No when it has No,
/// otherwise OK.
DialogAnswer showMessageBox(const MessageBoxRequest& request);

/// Every box goes through here.
using MessageBoxSeam = DialogSeam<showMessageBox>;

/// A question or notice centred on the screen.
DialogAnswer showMessage(const QString& text, MessageType type, MessageButtons buttons);

/// A question or notice whose top-left corner is at the screen point x, y.
DialogAnswer showMessageAt(const QString& text, MessageType type, MessageButtons buttons, int x, int y);

/// The error box: caption ApplicationTitle, stop icon, `message` followed by a
/// full stop, an OK button.
void showErrorBox(const QString& message);

/// Runs an event handler; an error that escapes it (quorvel::Error or any other
/// std::exception) is shown in the error box, so that the rest of the handler
/// is skipped and the program goes on. Every handler binding goes through here.
void runHandler(const std::function<void()>& handler);

}  // namespace quorvel::shell
