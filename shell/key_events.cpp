// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/key_events.h"

#include "documents/windows1252.h"
#include "entry/contact_calculator.h"
#include "shell/message_dialogs.h"

#include <QKeyEvent>
#include <QWidget>

#include <optional>
#include <string>

namespace quorvel::shell {

namespace {

/// Without a meta-object of its own, the class is found by this object name.
constexpr const char* ObjectNameOfKeyEvents = "quorvelKeyEvents";

/// The characters a key press types, as Windows-1252 bytes, or no value for a
/// key that types none (Delete, the cursor keys, F1, Tab...) and so acts on the
/// box directly. Control with a letter types the control character, as the
/// box's character filter expects; with Alt or Meta a key types nothing.
std::optional<std::string> typedCharacters(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return std::nullopt;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return key.text().isEmpty() && key.key() != Qt::Key_Backspace ? std::nullopt
                                                                       : std::optional<std::string>(std::string());
    switch (key.key()) {
    case Qt::Key_Backspace:
        return std::string(1, modifiers & Qt::ControlModifier ? '\x7F' : BackspaceKey);
    case Qt::Key_Escape:
        return std::string(1, '\x1B');
    default:
        break;
    }
    if (modifiers & Qt::ControlModifier) {
        if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            return std::string(1, static_cast<char>(key.key() - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint())
        return std::nullopt;
    return documents::toAnsi(text);
}

}  // namespace

KeyEvents::KeyEvents(QWidget* control) : QObject(control)
{
    setObjectName(QString::fromLatin1(ObjectNameOfKeyEvents));
    control->installEventFilter(this);
}

KeyEvents& KeyEvents::of(QWidget* control)
{
    if (auto* events = control->findChild<QObject*>(QString::fromLatin1(ObjectNameOfKeyEvents),
                                                    Qt::FindDirectChildrenOnly))
        return *static_cast<KeyEvents*>(events);
    return *new KeyEvents(control);
}

bool KeyEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (!enter)
            return false;
        enter();
        return true;
    }
    if (keyDown)
        runHandler([&] { keyDown(key.key()); });
    if (!keyPress)
        return false;
    const std::optional<std::string> characters = typedCharacters(key);
    if (!characters)
        return false;
    for (const char character : *characters)
        runHandler([&] { keyPress(character); });
    return true;
}

}  // namespace quorvel::shell
