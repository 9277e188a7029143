// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/status_hints.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <ranges>

namespace quorvel::shell {

namespace {

bool isWindowless(const QObject* object)
{
    return object->property("windowless").toBool();
}

/// The topmost visible windowless child of `container` at `globalPosition`.
const QWidget* windowlessChildAt(const QWidget* container, QPoint globalPosition)
{
    const QPoint position = container->mapFromGlobal(globalPosition);
    // Qt keeps children in stacking order with the topmost last, so the first match of the
    // backward walk is the one on top.
    for (const QObject* child : std::views::reverse(container->children())) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && isWindowless(widget) && !widget->isHidden() && widget->geometry().contains(position))
            return widget;
    }
    return nullptr;
}

QString longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    // "a|b" gives "b" and a text without a bar is kept whole; "a|" gives the empty text.
    return bar < 0 ? hint : hint.mid(bar + 1);
}


}  // namespace

QString controlHintAt(const QWidget* window, QPoint globalPosition)
{
    const QWidget* windowed = QApplication::widgetAt(globalPosition);
    if (!windowed || windowed->window() != window)
        return {};
    const QWidget* windowless = windowlessChildAt(windowed, globalPosition);
    for (const QWidget* control = windowless ? windowless : windowed; control; control = control->parentWidget()) {
        // The test is on the raw status tip, so a tip of a single space also ends the search and
        // hides the hints of the containers further out.
        if (!control->statusTip().isEmpty())
            return longHint(control->statusTip());
        if (control == window)
            break;
    }
    return {};
}

std::optional<QString> highlightedMenuHint(const QMenuBar* menuBar)
{
    const QAction* title = menuBar->activeAction();
    if (const auto* popup = qobject_cast<const QMenu*>(QApplication::activePopupWidget())) {
        if (const QAction* item = popup->activeAction())
            return longHint(item->statusTip());
        // An empty text, not nullopt: nullopt would send update() on to the control lying under
        // the pop-up.
        return title ? longHint(title->statusTip()) : QString();
    }
    if (title)
        return longHint(title->statusTip());
    return std::nullopt;
}

HintTracker::HintTracker(QWidget* window, QMenuBar* menuBar, std::function<void()> changed)
    : QObject(window), window_(window), menuBar_(menuBar), changed_(std::move(changed))
{
    const auto update = [this] { scheduleUpdate(); };
    // A menu that closes, by the keyboard or the mouse, leaves the status line
    // empty until the pointer moves again.
    const auto closed = [this] {
        menuJustClosed_ = true;
        scheduleUpdate();
    };
    connect(menuBar_, &QMenuBar::hovered, this, update);
    for (QMenu* menu : menuBar_->findChildren<QMenu*>()) {
        connect(menu, &QMenu::hovered, this, update);
        connect(menu, &QMenu::aboutToShow, this, update);
        connect(menu, &QMenu::aboutToHide, this, closed);
    }
    qApp->installEventFilter(this);
}

HintTracker::~HintTracker()
{
    qApp->removeEventFilter(this);
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        // Only a real movement of the pointer; a menu that closes under a still
        // pointer may also send one.
        if (QCursor::pos() != lastPointer_) {
            lastPointer_ = QCursor::pos();
            menuJustClosed_ = false;
        }
        scheduleUpdate();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverMove:
        scheduleUpdate();
        break;
    case QEvent::KeyPress:
    case QEvent::FocusOut:
        // The menu bar leaves its keyboard mode (Escape with no menu open, Alt,
        // a click elsewhere) without a signal of its own: it takes the key, or
        // gives the focus back, as it does so.
        if (watched == menuBar_)
            scheduleUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void HintTracker::scheduleUpdate()
{
    if (updatePending_)
        return;
    updatePending_ = true;
    QMetaObject::invokeMethod(this, &HintTracker::update, Qt::QueuedConnection);
}

void HintTracker::update()
{
    updatePending_ = false;
    const std::optional<QString> menuHint = highlightedMenuHint(menuBar_);
    if (menuHint) {
        menuInUse_ = true;
        menuJustClosed_ = false;
    } else if (menuInUse_) {
        // Left the menus, whichever way: the same as a menu that closes.
        menuInUse_ = false;
        menuJustClosed_ = true;
    }
    const QString hint = menuHint ? *menuHint : menuJustClosed_ ? QString() : controlHintAt(window_, QCursor::pos());
    if (hint == hint_)
        return;
    hint_ = hint;
    changed_();
}

}  // namespace quorvel::shell
