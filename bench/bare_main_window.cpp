// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the window's start-up: a bare Qt 6 QMainWindow, shown.
// bench/window-start times it against quorvel. With --fusion it first sets the
// Fusion style that quorvel uses, to tell the style's share; with --label it
// shows one line of text, to tell what showing any text at all costs (the
// fonts, their files and the text-drawing code that the bare window never
// loads).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--fusion") == 0) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    QMainWindow window;
    window.resize(640, 480);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("Distance calculation")));
    window.show();
    return QApplication::exec();
}
