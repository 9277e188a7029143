// The printing dialogs of the main window: the print dialog and the printer
// setup dialog, both on the program's printer.
//
// Every dialog goes through one handler, so that tests can confirm or cancel it
// instead of a user (setPrinterDialogHandler); the program's own handler shows
// Qt's QPrintDialog for both.
#pragma once

#include <functional>

class QPrinter;

namespace quorvel::shell {

enum class PrinterDialogKind {
    Print,        ///< the print dialog: the printer, or a PDF file, for one job
    PrinterSetup, ///< the choice of the printer and its page settings, without printing
};

/// Shows a printing dialog on `printer`; true when the user confirmed it, and
/// then `printer` holds the choices made in it.
using PrinterDialogHandler = std::function<bool(PrinterDialogKind kind, QPrinter& printer)>;

/// Replaces the handler that shows the dialogs and returns the previous one. An
/// empty handler brings back the program's own, which shows real dialogs.
PrinterDialogHandler setPrinterDialogHandler(PrinterDialogHandler handler);

/// The program's own handler: a modal QPrintDialog that offers neither a page
/// range, nor the selection, nor the current page (the whole log is printed);
/// for printer setup titled "Printer Setup", with an OK button in place of Print.
bool showPrinterDialog(PrinterDialogKind kind, QPrinter& printer);

/// Shows a printing dialog through the current handler.
bool executePrinterDialog(PrinterDialogKind kind, QPrinter& printer);

}  // namespace quorvel::shell
