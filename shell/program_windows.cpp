// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_windows.h"

#include "shell/application_icon.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>

namespace quorvel::shell {

namespace {

/// Qt's Fusion style, with the one icon it gives the main window at start-up,
/// the menu bar's extension arrow, read from Qt's own pictures as PNG: Fusion
/// would have the image format plugins recognise them, and so load every plugin
/// and the libraries they use.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override
    {
        if (picture != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(picture, option, widget);
        const bool rightToLeft =
            (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        const QString name = rightToLeft ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h");
        QIcon icon;
        for (int size : {8, 16, 32})
            icon.addPixmap(programPicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                              .arg(name)
                                              .arg(size)));
        // Pictures Qt no longer has under these names: Fusion's own icon.
        return icon.isNull() ? QProxyStyle::standardIcon(picture, option, widget) : icon;
    }
};

}  // namespace

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    // The window is laid out in pixels for one look; the desktop's own style
    // and colours would not fit it.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window's typeface and 13-pixel height, also for what has no font of
    // its own: the menus' lists, which the design gives the menu bar's font,
    // and the dialogs. A line edit lays out its (empty) text in this font
    // before its own is set, so the start-up loads no typeface it never shows.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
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
