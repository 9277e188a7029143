#include "shell/program_windows.h"

#include "shell/application_icon.h"

#include <QApplication>
#include <QStyle>

namespace quorvel::shell {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    // The window is laid out in pixels for one look; the desktop's own style
    // and colours would not fit it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(applicationIcon());
}

ProgramWindows::ProgramWindows()
{
    QObject::connect(&mainWindow_, &MainWindow::aboutRequested, &aboutWindow_, &AboutWindow::exec);
    QObject::connect(&mainWindow_, &MainWindow::helpRequested, &helpWindow_, &HelpWindow::showHelp);
    // Closing the main window ends the program, also while the help window is open.
    aboutWindow_.setAttribute(Qt::WA_QuitOnClose, false);
    helpWindow_.setAttribute(Qt::WA_QuitOnClose, false);
}

}  // namespace quorvel::shell
