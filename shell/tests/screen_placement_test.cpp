// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a window's designed frame on the screen's available area.

#include "shell/screen_placement.h"

#include <gtest/gtest.h>

#include <QRect>

#include <ostream>

// Stands outside the unnamed namespace because googletest finds it through QRect's own namespace,
// the global one. A failure then reads "333,218 437x345".
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace {

using quorvel::shell::placeOnScreen;

/// The main window's frame as designed: 431 x 297 client area with its menu bar
/// below a title bar, at 333,218.
const QRect MainWindow(333, 218, 437, 345);

/// A message box placed at 125,25.
const QRect MessageBox(125, 25, 300, 120);

struct PlacementCase {
    const char* name;
    QRect designed;
    // The part of the screen a window may use, in the same coordinates as `designed`. It need not
    // start at 0,0, and an empty rectangle stands for no known screen.
    QRect available;
    // Has the size of `designed` in each case, even where that is larger than the area: a frame is
    // moved, never shrunk.
    QRect expected;
};

class ScreenPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ScreenPlacement, KeepsTheDesignedPositionOrMovesJustEnoughToFit)
{
    const PlacementCase& placement = GetParam();
    EXPECT_EQ(placeOnScreen(placement.designed, placement.available), placement.expected);
}

// A frame that sticks out is pushed back by the excess: in an area of 640 x 512, x becomes 640 -
// 437 = 203 and y becomes 512 - 345 = 167. Touching the edge is still a fit, since 333 + 437 =
// 770, while a width of 769 moves it to 332. The two directions are independent. Where the frame
// is too large, its left or top edge takes the area's edge, so that the overhang lies at the right
// or the bottom: 900 wide in an area from 10 stays at x = 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlacement,
    testing::Values(
        PlacementCase{"MainWindowOnAFullHdScreen", MainWindow, QRect(0, 0, 1920, 1040), MainWindow},
        // 1280 x 1024 at scale factor 2 is 640 x 512 device-independent pixels.
        PlacementCase{"MainWindowAtScaleTwoOn1280x1024", MainWindow, QRect(0, 0, 640, 512),
                      QRect(203, 167, 437, 345)},
        PlacementCase{"MainWindowAtScaleTwoWithAPanelAtTheTop", MainWindow, QRect(0, 32, 640, 480),
                      QRect(203, 167, 437, 345)},
        PlacementCase{"MainWindowAt800x600", MainWindow, QRect(0, 0, 800, 600), QRect(333, 218, 437, 345)},
        PlacementCase{"TooFarRightOnly", MainWindow, QRect(0, 0, 700, 900), QRect(263, 218, 437, 345)},
        PlacementCase{"TooLowOnly", MainWindow, QRect(0, 0, 1024, 500), QRect(333, 155, 437, 345)},
        PlacementCase{"RightEdgeExactlyOnTheAreasEdge", QRect(333, 218, 437, 345), QRect(0, 0, 770, 563),
                      QRect(333, 218, 437, 345)},
        PlacementCase{"OnePixelOverTheRightAndBottomEdges", QRect(333, 218, 437, 345), QRect(0, 0, 769, 562),
                      QRect(332, 217, 437, 345)},
        PlacementCase{"MessageBoxBelowAPanelAtTheTop", MessageBox, QRect(0, 32, 1280, 992),
                      QRect(125, 32, 300, 120)},
        PlacementCase{"MessageBoxRightOfADockAtTheLeft", MessageBox, QRect(200, 0, 1080, 1024),
                      QRect(200, 25, 300, 120)},
        PlacementCase{"MessageBoxAtScaleTwo", MessageBox, QRect(0, 0, 640, 512), MessageBox},
        PlacementCase{"LeftOfAndAboveTheArea", QRect(-50, -20, 300, 200), QRect(0, 0, 1024, 768),
                      QRect(0, 0, 300, 200)},
        // A second screen to the right of the first: the area does not start at 0,0.
        PlacementCase{"OnASecondScreen", MainWindow, QRect(1920, 0, 1280, 1024), QRect(1920, 218, 437, 345)},
        PlacementCase{"LargerThanTheAreaBothWays", QRect(333, 218, 900, 700), QRect(0, 24, 640, 488),
                      QRect(0, 24, 900, 700)},
        PlacementCase{"WiderThanTheAreaOnly", QRect(333, 218, 900, 300), QRect(10, 0, 640, 512),
                      QRect(10, 212, 900, 300)},
        PlacementCase{"TallerThanTheAreaOnly", QRect(333, 218, 200, 700), QRect(0, 30, 640, 512),
                      QRect(333, 30, 200, 700)},
        PlacementCase{"ExactlyTheAreasSize", QRect(5, 5, 640, 512), QRect(0, 0, 640, 512), QRect(0, 0, 640, 512)},
        PlacementCase{"NoScreenKnown", MainWindow, QRect(), MainWindow}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

}  // namespace
