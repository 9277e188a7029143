// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/about_window.h"

#include "ui_about_box.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace quorvel::shell {

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TAboutBox>())
{
    ui->setupUi(this);
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    ui->OKButton->setFocus();
    // Centred on the screen for the first showing. Once the program has placed
    // it, the window is not re-centred: it reopens wherever it was left.
    move(screen()->availableGeometry().center() - rect().center());
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // the window stays open
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quorvel::shell
