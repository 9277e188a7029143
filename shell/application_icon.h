// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

/// The program's icon, a globe: the 32 x 32 picture in 16 colours, with the
/// larger and smaller sizes a desktop shows in its menus, task bar and switcher.
QIcon applicationIcon();

/// One of the program's PNG pictures (":/images/..."), read as PNG without
/// asking Qt's image format plugins to recognise it: that would load every
/// plugin, and the libraries they use, into the program at start-up.
QPixmap programPicture(const QString& path);
