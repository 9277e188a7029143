// SPDX-License-Identifier: GPL-3.0-or-later
// The printing dialogs of the main window: the print dialog and the printer
// setup dialog, both on the program's printer.
//
// Every dialog goes through one seam (PrinterDialogSeam), so that tests can
// confirm or cancel it instead of a user; the program's own handler shows Qt's
// QPrintDialog for both.
#pragma once

#include "shell/dialog_seam.h"

class QPrinter;

namespace quorvel::shell {

enum class PrinterDialogKind {
    Print,        ///< the print dialog: the printer, or a PDF file, for one job
    PrinterSetup, ///< the choice of the printer and its page settings, without printing
};

/// The program's own handler, which shows a printing dialog on `printer`: true
/// when the user confirmed it, and then `printer` holds the choices made in it.
/// It is a modal QPrintDialog that offers neither a page range, nor the
/// selection, nor the current page (the whole log is printed); for printer setup
/// titled "Printer Setup", with an OK button in place of Print.
bool showPrinterDialog(PrinterDialogKind kind, QPrinter& printer);

/// Every printing dialog goes through here.
using PrinterDialogSeam = DialogSeam<showPrinterDialog>;

}  // namespace quorvel::shell
