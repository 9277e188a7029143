// Quorvel: Maidenhead locator distance and bearing for radio amateurs.
#include "shell/program_windows.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quorvel::shell::setUpApplication();

    quorvel::shell::ProgramWindows windows;
    // The main window opens as the active window, which runs its start-up work.
    windows.mainWindow().show();
    windows.mainWindow().activateWindow();
    QApplication::exec();
    return 0;
}
