// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window goes on the screen: at its designed position when it fits there,
// otherwise moved just enough to be seen whole.
#pragma once

#include <QRect>

namespace quorvel::shell {

/// `designedFrame` (a window's frame at its designed position: its outer top-left
/// corner and its size with title bar and borders) placed on `availableArea` (the
/// screen's available geometry, without panels and docks), both in the same
/// device-independent pixels, as QWidget::frameGeometry and
/// QScreen::availableGeometry give them.
///
/// The size never changes. A frame that lies wholly inside the area is returned
/// as it is; otherwise it is moved along each axis by the least distance that
/// brings it inside. Along an axis on which the frame is larger than the area, its
/// left or top edge is put on the area's, so that the title bar and the menu stay
/// reachable. An empty area (no screen known) leaves the frame where it is.
QRect placeOnScreen(const QRect& designedFrame, const QRect& availableArea);

}  // namespace quorvel::shell
