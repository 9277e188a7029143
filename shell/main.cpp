// SPDX-License-Identifier: GPL-3.0-or-later
// Quorvel: Maidenhead locator distance and bearing for radio amateurs.
#include "shell/application_icon.h"
#include "shell/font_configuration.h"
#include "shell/program_arguments.h"
#include "shell/program_windows.h"

#include <QApplication>

#include <variant>

int main(int argc, char* argv[])
{
    // --help, --version and usage errors end here, with no display needed.
    const quorvel::shell::ProgramRequest request = quorvel::shell::readProgramArguments(argc, argv);
    if (const auto* end = std::get_if<quorvel::shell::EndAtOnce>(&request))
        return quorvel::shell::finishAtOnce(*end);

    // Read beside the application's connection to the display.
    quorvel::shell::FontConfigurationReading fontConfiguration;
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    fontConfiguration.wait();
    quorvel::shell::setUpApplication();

    quorvel::shell::ProgramWindows windows;
    // A log named on the command line opens once the start-up work is done.
    if (const std::optional<QString>& logFile = std::get<quorvel::shell::StartWindow>(request).logFile)
        windows.mainWindow().openAtStartUp(*logFile);
    // The main window opens as the active window, which runs its start-up work.
    windows.mainWindow().show();
    windows.mainWindow().activateWindow();
    // The icon once the window is made: Qt sends a window's icon, every size of
    // it, to the window system twice in making the window, and once when it is
    // set later.
    QApplication::setWindowIcon(applicationIcon());
    QApplication::exec();
    return 0;
}
