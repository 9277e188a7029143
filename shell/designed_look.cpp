// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/designed_look.h"

#include "shell/application_icon.h"
#include "shell/screen_placement.h"
#include "ui_main_window.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

namespace quorvel::shell {

namespace {

/// The designed client area, below the menu, and the window's place.
constexpr int DesignedClientWidth = 431;
constexpr int DesignedClientHeight = 297;
constexpr int DesignedLeft = 333;
constexpr int DesignedTop = 218;

/// Keeps the bevel along the top of the client area and the status line along
/// its bottom as wide as the client area.
class ClientAreaEdges : public QObject {
public:
    ClientAreaEdges(QWidget* clientArea, QWidget* bevel, QWidget* statusLine)
        : QObject(clientArea), clientArea_(clientArea), bevel_(bevel), statusLine_(statusLine)
    {
        clientArea->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == clientArea_ && event->type() == QEvent::Resize) {
            bevel_->setGeometry(0, 0, clientArea_->width(), bevel_->height());
            statusLine_->setGeometry(0, clientArea_->height() - statusLine_->height(), clientArea_->width(),
                                     statusLine_->height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* clientArea_;
    QWidget* bevel_;
    QWidget* statusLine_;
};

/// The form keeps font families; the designed character heights are pixels.
/// Windowless controls take no mouse events, so the pointer finds what lies
/// below them.
void applyPixelHeightsAndWindowlessControls(QMainWindow& window)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        const QVariant pixelHeight = widget->property("pixelHeight");
        if (!pixelHeight.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(pixelHeight.toInt());
        widget->setFont(font);
    }
    for (QWidget* widget : widgets) {
        if (widget->property("windowless").toBool())
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void applyMenuLook(Ui::TForm1& form)
{
    for (QAction* separator : {form.N1, form.N2, form.N4, form.Puntjes2})
        separator->setSeparator(true);
    // The File menu ends in its separator under Close, also while the
    // remembered file below it is hidden.
    form.File1->setSeparatorsCollapsible(false);
    for (QMenu* menu : {form.File1, form.Edit9, form.EigenLoc1, form.Help})
        menu->menuAction()->setStatusTip(menu->statusTip());
}

void applyLogLook(QPlainTextEdit& log)
{
    // The log's scroll bar is always shown, so a change of its range, which
    // every line that fills the view makes, cannot show or hide it; the scroll
    // area would still lay its parts out again for it on the next turn of the
    // event loop, posting (and waking the loop for) a call each time.
    // The call is the scroll area's own slot: only where this Qt has it.
    if (log.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
        !log.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, log.verticalScrollBar()) &&
        log.metaObject()->indexOfSlot("_q_showOrHideScrollBars()") >= 0)
        QObject::disconnect(log.verticalScrollBar(), SIGNAL(rangeChanged(int,int)), &log,
                            SLOT(_q_showOrHideScrollBars()));
    log.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption lines = log.document()->defaultTextOption();
    lines.setAlignment(Qt::AlignRight);
    log.document()->setDefaultTextOption(lines);
}

}  // namespace

void applyDesignedLook(QMainWindow& window, Ui::TForm1& form)
{
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    applyPixelHeightsAndWindowlessControls(window);

    // The pictures are set here rather than in the form, which would have Qt's
    // image format plugins recognise them (see programPicture).
    form.Image1->setPixmap(programPicture(QStringLiteral(":/images/antenna.png")));
    form.BitBtn1->setIcon(programPicture(QStringLiteral(":/images/ok-glyph.png")));

    applyMenuLook(form);

    for (QWidget* box : {static_cast<QWidget*>(form.Edit2), static_cast<QWidget*>(form.Edit3),
                         static_cast<QWidget*>(form.Edit4), static_cast<QWidget*>(form.Edit5),
                         static_cast<QWidget*>(form.Edit6), static_cast<QWidget*>(form.Edit7),
                         static_cast<QWidget*>(form.Edit8), form.Memo1->viewport()})
        box->setCursor(Qt::ArrowCursor);

    applyLogLook(*form.Memo1);

    new ClientAreaEdges(form.ClientArea, form.Bevel1, form.Panel2);

    window.resize(DesignedClientWidth, DesignedClientHeight + form.MainMenu1->sizeHint().height());
    window.move(DesignedLeft, DesignedTop);
    keepOnScreen(window);
    form.Edit1->setFocus();
}

void keepOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The designed place, or the nearest one that keeps the window whole.
    const QRect placed = placeOnScreen(QRect(QPoint(DesignedLeft, DesignedTop), window.frameGeometry().size()),
                                       screen->availableGeometry());
    if (placed.topLeft() != window.frameGeometry().topLeft())
        window.move(placed.topLeft());
}

}  // namespace quorvel::shell
