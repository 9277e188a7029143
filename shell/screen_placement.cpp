// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_placement.h"

#include <algorithm>

namespace quorvel::shell {

namespace {

/// The start of a span of `length` placed within [areaStart, areaStart + areaLength).
int placedStart(int start, int length, int areaStart, int areaLength)
{
    // Has to come before std::clamp, whose lower bound may not exceed its upper: length 500 in an
    // area of 400 would give bounds 0 and -100.
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QRect placeOnScreen(const QRect& designedFrame, const QRect& availableArea)
{
    if (availableArea.isEmpty())
        return designedFrame;
    QRect placed = designedFrame;
    placed.moveTo(placedStart(designedFrame.x(), designedFrame.width(), availableArea.x(), availableArea.width()),
                  placedStart(designedFrame.y(), designedFrame.height(), availableArea.y(), availableArea.height()));
    return placed;
}

}  // namespace quorvel::shell
