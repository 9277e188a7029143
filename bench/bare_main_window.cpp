// The yardstick of the window's start-up: a bare Qt 6 QMainWindow, shown.
// bench/window-start times it against quorvel. With --fusion it first sets the
// Fusion style that quorvel uses, to tell the style's share.
#include <QApplication>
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
    window.show();
    return QApplication::exec();
}
