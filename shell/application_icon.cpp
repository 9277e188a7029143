#include "shell/application_icon.h"

#include <QImageReader>

QIcon applicationIcon()
{
    return applicationIcon(applicationIconPictures());
}

QList<QImage> applicationIconPictures()
{
    QList<QImage> pictures{programImage(QStringLiteral(":/images/quorvel-icon.png"))};
    for (int size : {16, 24, 48, 64, 128, 256})
        pictures.append(programImage(QStringLiteral(":/images/quorvel-icon-%1.png").arg(size)));
    return pictures;
}

QIcon applicationIcon(QList<QImage> pictures)
{
    QIcon icon;
    for (QImage& picture : pictures)
        icon.addPixmap(QPixmap::fromImage(std::move(picture)));
    return icon;
}

QPixmap programPicture(const QString& path)
{
    return QPixmap::fromImage(programImage(path));
}

QImage programImage(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
