// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/printer_dialogs.h"

#include "shell/messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>

namespace quorvel::shell {

bool showPrinterDialog(PrinterDialogKind kind, QPrinter& printer)
{
    // Printer setup is the print dialog without printing: it chooses the printer
    // and its page settings (Qt's page setup dialog can do neither for a PDF file).
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Printing to a PDF file stays on offer: on a desktop without a printer it is
    // the only way to print.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    if (kind == PrinterDialogKind::PrinterSetup) {
        dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
        dialog.setWindowTitle(QString::fromLatin1(PrinterSetupTitle));
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
                confirm->setText(QStringLiteral("&OK"));
        }
    } else {
        dialog.setObjectName(QStringLiteral("PrintDialog"));
    }
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace quorvel::shell
