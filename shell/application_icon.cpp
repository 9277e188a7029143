// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/application_icon.h"

#include <QImageReader>

QIcon applicationIcon()
{
    QIcon icon;
    icon.addPixmap(programPicture(QStringLiteral(":/images/quorvel-icon.png")));
    for (int size : {16, 24, 48, 64, 128, 256})
        icon.addPixmap(programPicture(QStringLiteral(":/images/quorvel-icon-%1.png").arg(size)));
    return icon;
}

QPixmap programPicture(const QString& path)
{
    QImageReader reader(path, "png");
    // Left on, detection could still try other formats after png.
    reader.setAutoDetectImageFormat(false);
    // A failed read yields a null pixmap, which addPixmap ignores, so the icon merely lacks that
    // size.
    return QPixmap::fromImage(reader.read());
}
