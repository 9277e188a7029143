// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a map of a log's contacts, and writing it as SVG, PNG or PDF.
#pragma once

#include "maps/map_contents.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace quorvel::maps {

/// The extents a map chooses from, km: the smallest that holds every contact
/// with a margin, the whole earth (rimKm()) beyond the largest.
const std::vector<double>& extentLadderKm();

/// The radius of the map: `requestedKm` when given (at most the whole earth),
/// otherwise the smallest rung of the ladder that holds every spot 10 % inside it.
double chooseExtentKm(const MapContents& contents, std::optional<double> requestedKm);

/// The step of the distance circles for an extent, km.
double circleStepKm(double extentKm);

/// The colour of the index-th band; one colour when a log names no band.
/// The palette of Okabe and Ito, which readers with a colour vision
/// deficiency can tell apart.
QColor bandColour(std::size_t index);
QColor singleColour();
QColor seaColour();
QColor landColour();
/// The rim, the text and the dots' outlines.
QColor inkColour();

/// Where things go on a square picture of `size` pixels.
struct MapLayout {
    double size = 1600;
    QPointF centre;
    double discPixels = 0;   ///< the rim's radius in pixels
    double extentKm = 0;
    double pixelsPerKm() const { return discPixels / extentKm; }
    QPointF toPixels(PlanePoint p) const { return {centre.x() + p.x * pixelsPerKm(), centre.y() - p.y * pixelsPerKm()}; }
};

MapLayout layoutFor(double size, double extentKm);

/// Draws the whole map; the painter's device is `layout.size` units square.
void drawMap(QPainter& painter, const MapContents& contents, const MapLayout& layout);

/// Draws the map into `path` in the format of its extension, replacing the file
/// only when the whole map has been written. Returns an empty text on success,
/// otherwise why it failed.
std::string writeMap(const QString& path, const MapContents& contents, const MapOptions& options);

}  // namespace quorvel::maps
