// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_window.h"

#include "ui_help_window.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace quorvel::shell {

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TBtnBottomDlg>())
{
    ui->setupUi(this);
    // The help text is read, not edited: the pointer stays an arrow over it.
    ui->Memo1->viewport()->setCursor(Qt::ArrowCursor);
    connect(ui->OKBtn, &QPushButton::clicked, this, &HelpWindow::hideHelp);
    ui->OKBtn->setFocus();
    // Centred on the screen for the first showing. Once the program has placed
    // it, the window is not re-centred: it reopens wherever it was left.
    move(screen()->availableGeometry().center() - rect().center());
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showHelp()
{
    show();
    raise();
    activateWindow();
}

void HelpWindow::hideHelp()
{
    hide();
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:  // the window stays open
    case Qt::Key_Return:  // OKBtn takes Enter itself before it gets here;
    case Qt::Key_Enter:   // in the read-only help text Enter does nothing
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace quorvel::shell
