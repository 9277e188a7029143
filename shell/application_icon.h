#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

/// The program's icon, a globe: the 32 x 32 picture in 16 colours, with the
/// larger and smaller sizes a desktop shows in its menus, task bar and switcher.
QIcon applicationIcon();

/// The icon's pictures, read and decoded. Window-free and safe on any thread,
/// so that the decoding can run while the main window is built.
QList<QImage> applicationIconPictures();
/// The icon made of its decoded pictures (in the GUI thread).
QIcon iconOfPictures(const QList<QImage>& pictures);

/// One of the program's PNG pictures (":/images/..."), read as PNG without
/// asking Qt's image format plugins to recognise it: that would load every
/// plugin, and the libraries they use, into the program at start-up.
QImage programImage(const QString& path);
QPixmap programPicture(const QString& path);
