#include "shell/application_icon.h"

QIcon applicationIcon()
{
    QIcon icon(QStringLiteral(":/images/quorvel-icon.png"));
    for (int size : {16, 24, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/images/quorvel-icon-%1.png").arg(size), QSize(size, size));
    return icon;
}
