#include "shell/application_icon.h"

#include <QImageReader>

QIcon applicationIcon()
{
    return iconOfPictures(applicationIconPictures());
}

QList<QImage> applicationIconPictures()
{
    QList<QImage> pictures{programImage(QStringLiteral(":/images/quorvel-icon.png"))};
    for (int size : {16, 24, 48, 64, 128, 256})
        pictures.append(programImage(QStringLiteral(":/images/quorvel-icon-%1.png").arg(size)));
    return pictures;
}

QIcon iconOfPictures(const QList<QImage>& pictures)
{
    QIcon icon;
    for (const QImage& picture : pictures)
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

QImage programImage(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap programPicture(const QString& path)
{
    return QPixmap::fromImage(programImage(path));
}
