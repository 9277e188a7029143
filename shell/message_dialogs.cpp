// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/message_dialogs.h"

#include "shell/messages.h"
#include "shell/screen_placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <exception>
#include <vector>

namespace quorvel::shell {

namespace {

/// A QMessageBox whose close box answers Cancel, whatever buttons it shows, and
/// which is placed once its final size is known.
class ProgramMessageBox : public QMessageBox {
public:
    // The box starts with no standard buttons, because showMessageBox adds its own and maps each
    // to an answer. The active window becomes its parent.
    ProgramMessageBox(Icon icon, const QString& title, const QString& text, std::optional<QPoint> topLeft)
        : QMessageBox(icon, title, text, NoButton, QApplication::activeWindow()), topLeft_(topLeft)
    {
    }

    bool closedByWindow() const { return closedByWindow_; }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class goes first because it lays the box out for its text and buttons. Measured
        // before that, frameGeometry() could give a size that the placement below would get wrong.
        QMessageBox::showEvent(event);
        if (topLeft_) {
            // The fixed place when the box fits there whole, else the nearest that does.
            const QScreen* screen = QGuiApplication::primaryScreen();
            move(screen ? placeOnScreen(QRect(*topLeft_, frameGeometry().size()), screen->availableGeometry()).topLeft()
                        : *topLeft_);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame, title bar included, is what gets centred, and move() also takes the
            // frame's corner, so the two agree.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Set before the base class handles the close, since QMessageBox then records the escape
        // button as the clicked one. This flag is what still tells the close box from a press of
        // that button.
        closedByWindow_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    std::optional<QPoint> topLeft_;
    bool closedByWindow_ = false;
};

QMessageBox::Icon iconOf(MessageType type)
{
    switch (type) {
    case MessageType::Information:
        return QMessageBox::Information;
    case MessageType::Confirmation:
        return QMessageBox::Question;
    case MessageType::Error:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the three enumerators.
    return QMessageBox::NoIcon;
}

QString titleOf(MessageType type)
{
    switch (type) {
    case MessageType::Information:
        return QString::fromLatin1(InformationTitle);
    case MessageType::Confirmation:
        return QString::fromLatin1(ConfirmTitle);
    case MessageType::Error:
        return QString::fromLatin1(ApplicationTitle);
    }
    return {};
}

MessageBoxRequest requestFor(const QString& text, MessageType type, MessageButtons buttons)
{
    // An empty topLeft means centred; showMessageAt fills it in afterwards.
    return MessageBoxRequest{.type = type, .buttons = buttons, .caption = titleOf(type), .text = text, .topLeft = {}};
}

}  // namespace

DialogAnswer showMessageBox(const MessageBoxRequest& request)
{
    ProgramMessageBox box(iconOf(request.type), request.caption, request.text, request.topLeft);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Texts can carry file names, as the save-changes question does. Qt's automatic detection
    // could take one such as "<b>x</b>.log" for markup and hide part of it.
    box.setTextFormat(Qt::PlainText);

    struct Answer {
        QPushButton* button;
        DialogAnswer result;
    };
    // Pairs each button with its answer. The box owns the buttons, so these pointers hold only
    // while it lives.
    std::vector<Answer> answers;
    const auto addButton = [&](const char* caption, QMessageBox::ButtonRole role, DialogAnswer result) {
        QPushButton* button = box.addButton(QString::fromLatin1(caption), role);
        answers.push_back({button, result});
        return button;
    };
    QPushButton* escapeButton = nullptr;
    switch (request.buttons) {
    case MessageButtons::Ok:
        box.setDefaultButton(addButton("&OK", QMessageBox::AcceptRole, DialogAnswer::Ok));
        // The sole button is both default and escape button, so Enter and Escape both give Ok.
        escapeButton = answers.back().button;
        break;
    case MessageButtons::YesNo:
        box.setDefaultButton(addButton("&Yes", QMessageBox::YesRole, DialogAnswer::Yes));
        escapeButton = addButton("&No", QMessageBox::NoRole, DialogAnswer::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setDefaultButton(addButton("&Yes", QMessageBox::YesRole, DialogAnswer::Yes));
        addButton("&No", QMessageBox::NoRole, DialogAnswer::No);
        escapeButton = addButton("&Cancel", QMessageBox::RejectRole, DialogAnswer::Cancel);
        break;
    }
    box.setEscapeButton(escapeButton);

    box.exec();
    // Must come before the search below: closing a Yes/No box by its window leaves No as the
    // clicked button, and the loop would return No instead of Cancel.
    if (box.closedByWindow())
        return DialogAnswer::Cancel;
    for (const Answer& answer : answers) {
        if (box.clickedButton() == answer.button)
            return answer.result;
    }
    return DialogAnswer::Cancel;
}

DialogAnswer showMessage(const QString& text, MessageType type, MessageButtons buttons)
{
    return MessageBoxSeam::show(requestFor(text, type, buttons));
}

DialogAnswer showMessageAt(const QString& text, MessageType type, MessageButtons buttons, int x, int y)
{
    MessageBoxRequest request = requestFor(text, type, buttons);
    request.topLeft = QPoint(x, y);
    return MessageBoxSeam::show(request);
}

void showErrorBox(const QString& message)
{
    // Messages are passed without their final stop: "Unable to insert a line" is shown as "Unable
    // to insert a line."
    MessageBoxSeam::show(requestFor(message + QLatin1Char('.'), MessageType::Error, MessageButtons::Ok));
}

void runHandler(const std::function<void()>& handler)
{
    try {
        // Whatever the handler did before throwing stays done. A caller that needs a result
        // presets it, as MainWindow::closeEvent does with closing = false, so a failure keeps the
        // window open.
        handler();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
}

}  // namespace quorvel::shell
