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
    QObject::connect(&mainWindow_, &MainWindow::aboutRequested, &mainWindow_, [this] { aboutWindow().exec(); });
    QObject::connect(&mainWindow_, &MainWindow::helpRequested, &mainWindow_, [this] { helpWindow().showHelp(); });
}

ProgramWindows::~ProgramWindows() = default;

AboutWindow& ProgramWindows::aboutWindow()
{
    // Made on first use: the start-up need not wait for its picture and texts.
    if (!aboutWindow_) {
        aboutWindow_ = std::make_unique<AboutWindow>();
        // Closing the main window ends the program, also while another is open.
        aboutWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *aboutWindow_;
}

HelpWindow& ProgramWindows::helpWindow()
{
    if (!helpWindow_) {
        helpWindow_ = std::make_unique<HelpWindow>();
        helpWindow_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *helpWindow_;
}

}  // namespace quorvel::shell
