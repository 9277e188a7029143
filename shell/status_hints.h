// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's hint: what the pointer is over, or which menu entry is
// highlighted, decides the text.
//
// Controls carry their hint as their status tip. Bevels, labels and the image
// are windowless (dynamic property "windowless"): they take no mouse events,
// and among them a later one lies above an earlier one. The hint of a point is
// found from the windowed control under it, or from the topmost windowless
// control at that point inside it, going outwards through the containers to the
// first control with a non-empty hint.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QMenuBar;
class QWidget;

namespace quorvel::shell {

/// The hint at a screen point over `window`; empty when the point is not over
/// `window` or no control on the path has a hint. Of a hint "short|long" only
/// the part after the bar counts.
QString controlHintAt(const QWidget* window, QPoint globalPosition);

/// While a menu of `menuBar` is in use: the hint of the highlighted item, or of
/// the highlighted title when no item is highlighted; the empty text for any
/// other pop-up menu. No value while no menu is in use.
std::optional<QString> highlightedMenuHint(const QMenuBar* menuBar);

/// Keeps the application's hint up to date: after every pointer movement and
/// every change in the menus, once the events waiting are handled, it takes the
/// highlighted menu entry's hint or else the hint under the pointer, and calls
/// `changed` when the hint differs from the previous one. When a menu closes,
/// or the menu bar is left with no menu open, the hint is empty until the
/// pointer moves.
class HintTracker : public QObject {
    Q_OBJECT
public:
    HintTracker(QWidget* window, QMenuBar* menuBar, std::function<void()> changed);
    ~HintTracker() override;

    /// The hint last taken; empty until the first one.
    const QString& applicationHint() const { return hint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleUpdate();
    void update();

    QWidget* window_;
    QMenuBar* menuBar_;
    std::function<void()> changed_;
    QString hint_;
    bool updatePending_ = false;
    bool menuInUse_ = false;  // at the last update
    bool menuJustClosed_ = false;
    QPoint lastPointer_;
};

}  // namespace quorvel::shell
