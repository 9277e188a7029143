#pragma once

#include <QIcon>

/// The program's icon, a globe: the 32 x 32 picture in 16 colours, with the
/// larger and smaller sizes a desktop shows in its menus, task bar and switcher.
QIcon applicationIcon();
