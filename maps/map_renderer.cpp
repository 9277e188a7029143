// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/map_renderer.h"

#include "maps/land.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quorvel::maps {

namespace {

// Draws contacts as an azimuthal equidistant picture around the first own position and writes it
// to a file. writeMap picks the file format, gets the radius from chooseExtentKm and the geometry
// from layoutFor, and gives both to drawMap through one MapLayout, so that all three formats share
// the same drawing code. drawMap projects geographic points to kilometres on a plane and then to
// pixels, and paints from the back to the front. Along the way it records the rectangles already
// used in a Placed, and the spot labels, which come last, must find room between them.
const QColor SeaColour = seaColour();
const QColor LandColour = landColour();
const QColor GridColour(0x9a, 0xa8, 0xb4);
const QColor CircleColour(0x6c, 0x7a, 0x86);
const QColor InkColour = inkColour();

/// Above this many spots the paths are left out, so that the picture stays small.
constexpr std::size_t MaxPaths = 2000;

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString kmText(double km) { return QString::number(static_cast<qint64>(std::llround(km))) + QStringLiteral(" km"); }

// Sizes are in pixels, not points, so that text keeps its proportion to the picture whatever the
// device's resolution. QFont takes only whole sizes above zero, hence the rounding and the floor
// of 1.
QFont mapFont(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

double spotAngle(const AzimuthalProjection& projection, const Spot& spot) { return projection.angleFromCentre(spot.position); }

QPolygonF toPolygon(const MapLayout& layout, const PlaneRing& ring)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(ring.size()));
    for (const PlanePoint& p : ring)
        polygon << layout.toPixels(p);
    return polygon;
}

/// Adds the part of the line through `points` that lies within the disc to `path`.
void addClippedLine(QPainterPath& path, const MapLayout& layout, const AzimuthalProjection& projection,
                    const std::vector<GeoPoint>& points, double discAngle)
{
    // Reset for each call, so that a line never joins onto the one added before it. A line that
    // leaves the disc and comes back starts a new piece in the same way. The cut falls on the last
    // sample inside the disc, not on the rim itself, so the callers' sampling sets how near to the
    // rim a line ends.
    bool drawing = false;
    for (const GeoPoint& p : points) {
        if (projection.angleFromCentre(p) <= discAngle) {
            const QPointF at = layout.toPixels(projection.project(p));
            if (drawing)
                path.lineTo(at);
            else
                path.moveTo(at);
            drawing = true;
        } else {
            drawing = false;
        }
    }
}

void drawGrid(QPainter& painter, const MapLayout& layout, const AzimuthalProjection& projection, double discAngle)
{
    // Up to 2500 km the grid shows squares of 2 by 1 degrees, above that the fields of 20 by 10
    // degrees.
    const bool squares = layout.extentKm <= 2500;
    const double lonStep = squares ? 2 : 20;
    const double latStep = squares ? 1 : 10;
    // In degrees: a disc of 3 degrees is sampled every 0.05 degrees, one of 60 degrees or more
    // every degree. This keeps curves smooth and their ends close to the rim at small extents.
    const double sample = std::min(1.0, degrees(discAngle) / 60);
    const double centreLat = degrees(projection.centre().latitude);
    const double reach = degrees(discAngle);
    double latMin = std::max(-90.0, centreLat - reach);
    double latMax = std::min(90.0, centreLat + reach);
    double lonMin = -180;
    double lonMax = 180;
    // Only a disc that holds no pole has a limited range of longitudes; otherwise all meridians
    // are needed. The limit is where a meridian just touches the disc: at 60 degrees north with a
    // reach of 10 degrees, asin(0.174 / 0.5) gives about 20.3 degrees to each side, twice the
    // reach.
    if (latMin > -90 && latMax < 90 && reach < 90 - std::abs(centreLat)) {
        const double half = degrees(std::asin(std::min(1.0, std::sin(discAngle) / std::cos(projection.centre().latitude))));
        const double centreLon = degrees(projection.centre().longitude);
        // Rounded outwards to whole steps, so that the lines fall on cell borders. Near the date
        // line the range may run past 180 degrees; the labels below wrap it back.
        lonMin = std::floor((centreLon - half) / lonStep) * lonStep;
        lonMax = std::ceil((centreLon + half) / lonStep) * lonStep;
    }
    latMin = std::floor(latMin / latStep) * latStep;
    latMax = std::ceil(latMax / latStep) * latStep;

    QPainterPath path;
    for (double lon = lonMin; lon <= lonMax; lon += lonStep) {
        std::vector<GeoPoint> line;
        // The small allowance keeps a last sample that repeated addition has pushed just over the
        // end, and the cap at 90 stops such a sample from passing the pole.
        for (double lat = latMin; lat <= latMax + 1e-9; lat += sample)
            line.push_back({radians(std::min(lat, 90.0)), radians(lon)});
        addClippedLine(path, layout, projection, line, discAngle);
    }
    // The parallels start and end one step from the poles, since at a pole itself a parallel
    // shrinks to a point.
    for (double lat = std::max(latMin, -90 + latStep); lat <= std::min(latMax, 90 - latStep); lat += latStep) {
        std::vector<GeoPoint> line;
        for (double lon = lonMin; lon <= lonMax + 1e-9; lon += sample)
            line.push_back({radians(lat), radians(lon)});
        addClippedLine(path, layout, projection, line, discAngle);
    }
    painter.setPen(QPen(GridColour, std::max(0.5, layout.size / 1600), Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    // Labels in the cells' middles: the squares at small extents, the fields at large ones.
    if (layout.extentKm > 10000 || (squares && layout.extentKm > 1000))
        return;
    // Only two cases get here: extents up to 1000 km, labelled with squares, and those over 2500
    // up to 10000 km, labelled with fields.
    painter.setFont(mapFont(layout.size / 110));
    painter.setPen(GridColour.darker(130));
    for (double lon = lonMin; lon < lonMax; lon += lonStep) {
        for (double lat = latMin; lat < latMax; lat += latStep) {
            const double midLon = lon + lonStep / 2;
            const double midLat = lat + latStep / 2;
            if (midLat <= -90 || midLat >= 90)
                continue;
            const GeoPoint middle{radians(midLat), radians(midLon)};
            // A label is centred in its cell, so a cell whose middle lies close to the rim would
            // have its text run over the edge.
            if (projection.angleFromCentre(middle) > discAngle * 0.95)
                continue;
            // Longitude counted from 180 west and latitude from the south pole, both from zero, as
            // Maidenhead locators need. The remainder brings a longitude past the date line back:
            // 181 becomes -179 and then 1.
            const double wrappedLon = std::remainder(midLon, 360.0) + 180;
            const double shiftedLat = midLat + 90;
            const int fieldLon = static_cast<int>(wrappedLon / 20);
            const int fieldLat = static_cast<int>(shiftedLat / 10);
            if (fieldLon < 0 || fieldLon > 17 || fieldLat < 0 || fieldLat > 17)
                continue;
            // For a middle at 9 east, 48.5 north the shifted values are 189 and 138.5. 189 / 20
            // gives 9, J, and 138.5 / 10 gives 13, N; the rests 9 / 2 and 8.5 give the digits 4
            // and 8, so the label is JN48.
            QString label;
            label += QChar('A' + fieldLon);
            label += QChar('A' + fieldLat);
            if (squares) {
                label += QChar('0' + static_cast<int>(std::fmod(wrappedLon, 20.0) / 2));
                label += QChar('0' + static_cast<int>(std::fmod(shiftedLat, 10.0)));
            }
            const QPointF at = layout.toPixels(projection.project(middle));
            painter.drawText(QRectF(at.x() - 50, at.y() - 20, 100, 40), Qt::AlignCenter, label);
        }
    }
}

// Needs no projection: on this map distance and course from the centre are true, so circles of
// distance are plain circles and courses are straight lines.
void drawCirclesAndBearings(QPainter& painter, const MapLayout& layout)
{
    const double step = circleStepKm(layout.extentKm);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CircleColour, std::max(0.6, layout.size / 1400), Qt::SolidLine));
    painter.setFont(mapFont(layout.size / 95));
    // Stops a fifth of a step short of the rim, so that no circle crowds it: at 1000 km with steps
    // of 250 the limit is 950, and circles appear at 250, 500 and 750. The label loop below must
    // use the same bounds.
    for (double km = step; km < layout.extentKm - step * 0.2; km += step) {
        const double r = km * layout.pixelsPerKm();
        painter.drawEllipse(layout.centre, r, r);
    }
    // The bearing lines every 30 degrees, from the centre to the rim.
    for (int course = 0; course < 360; course += 30) {
        // Courses run clockwise from north while pixel rows grow downwards, so x takes the sine
        // and y subtracts the cosine.
        const double a = radians(course);
        const QPointF end(layout.centre.x() + layout.discPixels * std::sin(a), layout.centre.y() - layout.discPixels * std::cos(a));
        painter.drawLine(layout.centre, end);
    }
    painter.setPen(InkColour);
    for (double km = step; km < layout.extentKm - step * 0.2; km += step) {
        const double r = km * layout.pixelsPerKm();
        // 15 degrees is halfway between the first two bearing lines, which keeps the distances
        // clear of both.
        const double a = radians(15);
        const QPointF at(layout.centre.x() + r * std::sin(a), layout.centre.y() - r * std::cos(a));
        painter.drawText(QRectF(at.x() - 60, at.y() - 12, 120, 24), Qt::AlignCenter, kmText(km));
    }
    painter.setFont(mapFont(layout.size / 70, true));
    for (int course = 0; course < 360; course += 30) {
        QString label = QString::number(course);
        if (course == 0) label = QStringLiteral("N");
        if (course == 90) label = QStringLiteral("E");
        if (course == 180) label = QStringLiteral("S");
        if (course == 270) label = QStringLiteral("W");
        const double a = radians(course);
        // A little outside the rim, so that the course labels stay off the disc.
        const double r = layout.discPixels + layout.size / 45;
        const QPointF at(layout.centre.x() + r * std::sin(a), layout.centre.y() - r * std::cos(a));
        painter.drawText(QRectF(at.x() - 40, at.y() - 20, 80, 40), Qt::AlignCenter, label);
    }
}

// The rectangles that later labels must not cover. Whoever draws something adds its rectangle to
// `taken`; fits() only asks and reserves nothing.
struct Placed {
    std::vector<QRectF> taken;
    bool fits(const QRectF& rect, double size) const
    {
        // A label must lie wholly on the picture, otherwise it would be cut off at the edge.
        if (rect.left() < 0 || rect.top() < 0 || rect.right() > size || rect.bottom() > size)
            return false;
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(rect); });
    }
};

QString spotName(const Spot& spot) { return spot.call.empty() ? fromUtf8(spot.locator) : fromUtf8(spot.call); }

}  // namespace

const std::vector<double>& extentLadderKm()
{
    // Must stay in ascending order: chooseExtentKm takes the first rung that is large enough.
    static const std::vector<double> ladder{250, 500, 1000, 2500, 5000, 10000};
    return ladder;
}

double chooseExtentKm(const MapContents& contents, std::optional<double> requestedKm)
{
    // The lower bound of 1 km keeps the extent above zero, which pixelsPerKm() divides by.
    if (requestedKm)
        return std::clamp(*requestedKm, 1.0, rimKm());
    // Without an own position there is no centre to measure from.
    if (contents.ownPositions().empty())
        return rimKm();
    // The first own position is the centre, as in drawMap; both must use the same one, or the
    // distances measured here would not match the picture. Further own positions count like spots,
    // so that their marks fit as well.
    const AzimuthalProjection projection(contents.ownPositions().front().position);
    double farthest = 0;
    for (const OwnPosition& own : contents.ownPositions())
        farthest = std::max(farthest, projection.angleFromCentre(own.position) * earthRadiusKm());
    for (const Spot& spot : contents.spots())
        farthest = std::max(farthest, spotAngle(projection, spot) * earthRadiusKm());
    // A farthest point at 900 km needs 990 and gets the 1000 km rung; one at 920 km needs 1012 and
    // gets 2500.
    for (double rung : extentLadderKm())
        if (farthest * 1.1 <= rung)
            return rung;
    return rimKm();
}

// Thresholds, not a lookup of the rungs, because a requested radius may lie between them: 300 km
// gets steps of 100.
double circleStepKm(double extentKm)
{
    if (extentKm <= 250) return 50;
    if (extentKm <= 500) return 100;
    if (extentKm <= 1000) return 250;
    if (extentKm <= 2500) return 500;
    if (extentKm <= 5000) return 1000;
    if (extentKm <= 10000) return 2500;
    return 5000;
}

QColor bandColour(std::size_t index)
{
    static const QColor palette[] = {QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x72, 0xb2), QColor(0x00, 0x9e, 0x73),
                                     QColor(0xe6, 0x9f, 0x00), QColor(0xcc, 0x79, 0xa7), QColor(0x56, 0xb4, 0xe9),
                                     QColor(0xf0, 0xe4, 0x42), QColor(0x00, 0x00, 0x00)};
    // Colours repeat after the eighth band: index 8 gets the colour of index 0.
    return palette[index % (sizeof palette / sizeof palette[0])];
}

QColor singleColour() { return bandColour(0); }
QColor seaColour() { return QColor(0xea, 0xf2, 0xf8); }
QColor landColour() { return QColor(0xe4, 0xdf, 0xcf); }
QColor inkColour() { return QColor(0x20, 0x20, 0x20); }

MapLayout layoutFor(double size, double extentKm)
{
    MapLayout layout;
    layout.size = size;
    // The disc sits slightly below the middle to leave room for the title: with a radius of 0.39
    // it reaches from 0.14 to 0.92 of the height, while the title band ends at 0.095.
    layout.centre = QPointF(size / 2, size * 0.53);
    layout.discPixels = size * 0.39;
    layout.extentKm = extentKm;
    return layout;
}

// The order of the steps matters twice: later parts cover earlier ones, and each part that labels
// must avoid has to be in `placed` before the labels are set at the end.
void drawMap(QPainter& painter, const MapContents& contents, const MapLayout& layout)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double size = layout.size;
    painter.fillRect(QRectF(0, 0, size, size), Qt::white);

    const bool haveCentre = !contents.ownPositions().empty();
    const AzimuthalProjection projection(haveCentre ? contents.ownPositions().front().position : GeoPoint{});
    // Half a kilometre of tolerance, so that rounding in the extent does not decide whether the
    // map counts as the whole earth.
    const bool wholeEarth = layout.extentKm >= rimKm() - 0.5;
    // The antipode itself has no place: the whole earth stops a hair before it.
    const double discAngle = wholeEarth ? Pi - 1e-6 : layout.extentKm / earthRadiusKm();

    // Sea, land, grid.
    painter.setPen(Qt::NoPen);
    painter.setBrush(SeaColour);
    painter.drawEllipse(layout.centre, layout.discPixels, layout.discPixels);
    if (haveCentre) {
        // The same limit at which drawGrid changes from fields to squares.
        const auto& polygons = land(layout.extentKm <= 2500 ? LandDetail::Fine : LandDetail::Coarse);
        QPainterPath landPath;
        // With this rule a ring inside another cuts a hole instead of being filled once more.
        landPath.setFillRule(Qt::OddEvenFill);
        for (const PlaneRing& ring : clipLand(polygons, projection, discAngle))
            landPath.addPolygon(toPolygon(layout, ring));
        landPath.closeSubpath();
        painter.setBrush(LandColour);
        painter.drawPath(landPath);
        drawGrid(painter, layout, projection, discAngle);
    }
    drawCirclesAndBearings(painter, layout);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(InkColour, std::max(1.5, size / 600)));
    // The rim is drawn a second time, now as an outline, to cover the ends of the grid and bearing
    // lines.
    painter.drawEllipse(layout.centre, layout.discPixels, layout.discPixels);

    Placed placed;
    // Title.
    const double titleSize = size / 45;
    // The three lines end 3.5 title sizes below the top of this band, about 0.078 of the picture,
    // and so fit its height of 0.085.
    const QRectF titleRect(size * 0.02, size * 0.01, size * 0.96, size * 0.085);
    {
        QStringList own;
        for (const OwnPosition& p : contents.ownPositions())
            own << fromUtf8(p.locator);
        QString line1 = fromUtf8(contents.title);
        if (!own.isEmpty())
            line1 += QStringLiteral(" \u2014 ") + own.join(QStringLiteral(", "));
        const MapTotals t = contents.totals();
        const QString line2 = QStringLiteral("%1 contacts, best %2 km, total %3 km, average %4 km")
                                  .arg(t.contacts).arg(t.bestKm).arg(t.totalKm).arg(t.averageKm);
        const QString line3 = QStringLiteral("Azimuthal equidistant map: distances and great-circle courses from the centre; "
                                             "the window's antenna direction is a different figure.");
        painter.setPen(InkColour);
        painter.setFont(mapFont(titleSize, true));
        // Many own locators can make the line too long; cutting it in the middle keeps the start
        // of the title and the last locator.
        painter.drawText(QRectF(titleRect.left(), titleRect.top(), titleRect.width(), titleSize * 1.3), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(painter.font()).elidedText(line1, Qt::ElideMiddle, titleRect.width()));
        painter.setFont(mapFont(titleSize * 0.8));
        painter.drawText(QRectF(titleRect.left(), titleRect.top() + titleSize * 1.35, titleRect.width(), titleSize * 1.1),
                         Qt::AlignLeft | Qt::AlignVCenter, line2);
        painter.setFont(mapFont(titleSize * 0.6));
        painter.drawText(QRectF(titleRect.left(), titleRect.top() + titleSize * 2.5, titleRect.width(), titleSize),
                         Qt::AlignLeft | Qt::AlignVCenter, line3);
        placed.taken.push_back(titleRect);
    }

    const auto& spots = contents.spots();
    if (spots.empty()) {
        painter.setFont(mapFont(size / 30, true));
        painter.setPen(InkColour);
        const QRectF box(layout.centre.x() - size * 0.2, layout.centre.y() - size * 0.04, size * 0.4, size * 0.08);
        painter.fillRect(box, QColor(255, 255, 255, 220));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("no contacts"));
    }

    // The colour of each spot.
    const auto& bands = contents.bands();
    // A spot's colour is the place of its band in contents.bands(), the same index the legend
    // uses, so the two agree. When bands are named but the spot has none, it is grey; when no band
    // is named at all, every spot gets the single colour.
    auto colourOf = [&](const Spot& spot) {
        if (bands.empty() || spot.band.empty())
            return bands.empty() ? singleColour() : QColor(0x77, 0x77, 0x77);
        for (std::size_t i = 0; i < bands.size(); ++i)
            if (bands[i].first == spot.band)
                return bandColour(i);
        return singleColour();
    };

    // Paths, one curve each, gathered by colour.
    std::vector<double> angles(spots.size());
    // Kept by spot index, as the angles decide later between a dot and an arrow.
    for (std::size_t i = 0; i < spots.size(); ++i)
        angles[i] = spotAngle(projection, spots[i]);
    if (spots.size() <= MaxPaths) {
        std::vector<std::pair<QColor, QPainterPath>> paths;
        for (const Spot& spot : spots) {
            // spot.own must be a valid index into ownPositions(); it is not checked here. The path
            // starts at that position, which need not be the map's centre, so it may appear
            // curved.
            const GeoPoint from = contents.ownPositions()[spot.own].position;
            const double angle = centralAngle(from, spot.position);
            // One piece for each 2 degrees or part of them: 45 degrees gives 23 pieces. At least
            // one is needed even for a distance of zero, because the number divides k below.
            const int pieces = std::clamp(static_cast<int>(std::ceil(degrees(angle) / 2)), 1, 90);
            std::vector<GeoPoint> line;
            for (int k = 0; k <= pieces; ++k)
                line.push_back(interpolate(from, spot.position, static_cast<double>(k) / pieces));
            const QColor colour = colourOf(spot);
            auto found = std::find_if(paths.begin(), paths.end(), [&](const auto& p) { return p.first == colour; });
            if (found == paths.end()) {
                paths.emplace_back(colour, QPainterPath());
                // Looked up again because emplace_back may move the vector's elements and leave
                // the old iterator invalid.
                found = paths.end() - 1;
            }
            addClippedLine(found->second, layout, projection, line, discAngle);
        }
        painter.setBrush(Qt::NoBrush);
        for (const auto& [colour, path] : paths) {
            QColor faint = colour;
            // Half transparent, so that land and grid stay visible under many paths.
            faint.setAlpha(110);
            painter.setPen(QPen(faint, std::max(0.6, size / 1300)));
            painter.drawPath(path);
        }
    }

    // The dots, and arrows at the rim for contacts beyond it, a colour at a
    // time, so that an SVG holds one element a locator and its style once.
    const double dotRadius = std::max(2.5, size / 320);
    std::size_t beyond = 0;
    // Where each spot was drawn, by its index in `spots`, for the labels to attach to. The drawing
    // order differs, so each entry is set by index and not appended.
    std::vector<QPointF> dotAt(spots.size());
    std::vector<std::pair<QRgb, std::size_t>> byColour;
    byColour.reserve(spots.size());
    for (std::size_t i = 0; i < spots.size(); ++i)
        byColour.emplace_back(colourOf(spots[i]).rgb(), i);
    // Stable, so that spots of one colour keep their order in the contents and the output stays
    // the same from run to run.
    std::stable_sort(byColour.begin(), byColour.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    painter.setPen(QPen(InkColour, std::max(0.5, size / 2400)));
    for (const auto& [rgb, i] : byColour) {
        const Spot& spot = spots[i];
        // The brush is set only when the colour changes. The style is tested too because an empty
        // brush also reports black, which is one of the band colours; without the test black dots
        // could stay unfilled.
        if (painter.brush().color().rgb() != rgb || painter.brush().style() != Qt::SolidPattern)
            painter.setBrush(QColor::fromRgb(rgb));
        if (angles[i] > discAngle) {
            // Counts contacts, not spots, as the legend reports it.
            beyond += spot.count;
            const double a = projection.azimuth(spot.position);
            // A unit vector on the picture pointing along the course, with y turned over for
            // pixels. `side` is at right angles to it and spreads the arrow's base.
            const QPointF dir(std::sin(a), -std::cos(a));
            const QPointF side(-dir.y(), dir.x());
            const QPointF tip = layout.centre + dir * (layout.discPixels + dotRadius * 2.5);
            const QPointF base = layout.centre + dir * (layout.discPixels + dotRadius * 0.3);
            dotAt[i] = tip;
            painter.drawPolygon(QPolygonF{tip, base + side * dotRadius, base - side * dotRadius});
            continue;
        }
        const QPointF at = layout.toPixels(projection.project(spot.position));
        dotAt[i] = at;
        // The radius grows with the logarithm of the count: 1 contact gives the plain dot, 4 give
        // 1.4 times its radius, and from 32 on it stays at twice. The count must be at least 1,
        // since the logarithm of zero is minus infinity.
        const double r = dotRadius * std::min(2.0, 1 + 0.2 * std::log2(static_cast<double>(spot.count)));
        painter.drawEllipse(at, r, r);
        placed.taken.push_back(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
    }

    // The own positions.
    painter.setFont(mapFont(size / 80, true));
    for (const OwnPosition& own : contents.ownPositions()) {
        // Can happen to a further own position when a smaller radius was requested; the first is
        // the centre and always inside.
        if (projection.angleFromCentre(own.position) > discAngle)
            continue;
        const QPointF at = layout.toPixels(projection.project(own.position));
        const double r = dotRadius * 1.6;
        painter.setPen(QPen(InkColour, std::max(1.0, size / 900)));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        painter.drawLine(at - QPointF(r, 0), at + QPointF(r, 0));
        painter.drawLine(at - QPointF(0, r), at + QPointF(0, r));
        placed.taken.push_back(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
    }

    // The legend and the scale, in the lower corners.
    const double legendText = size / 85;
    painter.setFont(mapFont(legendText));
    {
        QStringList lines;
        // Runs parallel to `lines`: each line needs exactly one entry here, and an invalid colour
        // marks a line of text without a dot.
        std::vector<QColor> colours;
        if (bands.empty()) {
            lines << QStringLiteral("contact");
            colours.push_back(singleColour());
        } else {
            for (std::size_t i = 0; i < bands.size(); ++i) {
                lines << QStringLiteral("%1 (%2)").arg(fromUtf8(bands[i].first)).arg(bands[i].second);
                colours.push_back(bandColour(i));
            }
        }
        lines << QStringLiteral("larger dot: several contacts");
        colours.push_back(QColor());
        if (beyond > 0) {
            lines << QStringLiteral("%1 beyond the edge (arrows)").arg(beyond);
            colours.push_back(QColor());
        }
        if (spots.size() > MaxPaths) {
            lines << QStringLiteral("paths left out: %1 locators").arg(spots.size());
            colours.push_back(QColor());
        }
        const double lineHeight = legendText * 1.45;
        // The box is anchored at the bottom and grows upwards with the number of lines.
        const QRectF box(size * 0.015, size - size * 0.015 - lineHeight * lines.size() - legendText, size * 0.25,
                         lineHeight * lines.size() + legendText * 0.6);
        painter.setPen(QPen(CircleColour, 1));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(box);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double y = box.top() + legendText * 0.3 + lineHeight * i;
            if (colours[static_cast<std::size_t>(i)].isValid()) {
                painter.setPen(QPen(InkColour, std::max(0.5, size / 2400)));
                painter.setBrush(colours[static_cast<std::size_t>(i)]);
                painter.drawEllipse(QPointF(box.left() + legendText, y + lineHeight / 2), dotRadius, dotRadius);
            }
            painter.setPen(InkColour);
            painter.drawText(QRectF(box.left() + legendText * 2, y, box.width() - legendText * 2.2, lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        }
        placed.taken.push_back(box);

        const double step = circleStepKm(layout.extentKm);
        // The bar is as long as the gap between two distance circles: at 1600 pixels and 1000 km
        // the scale is 624 / 1000 pixels a km, so 250 km take 156 pixels. On this projection it
        // holds along lines through the centre.
        const double barPixels = step * layout.pixelsPerKm();
        const QPointF right(size * 0.985, size * 0.975);
        const QPointF left(right.x() - barPixels, right.y());
        painter.setPen(QPen(InkColour, std::max(1.0, size / 700)));
        painter.drawLine(left, right);
        painter.drawLine(left, left - QPointF(0, size / 160));
        painter.drawLine(right, right - QPointF(0, size / 160));
        const QRectF scaleText(left.x() - size * 0.05, right.y() - legendText * 2.4, barPixels + size * 0.05, legendText * 1.6);
        painter.drawText(scaleText, Qt::AlignRight | Qt::AlignVCenter, kmText(step));
        placed.taken.push_back(QRectF(left.x() - size * 0.05, scaleText.top(), barPixels + size * 0.05, size - scaleText.top()));
    }

    // Labels: the best distance first, then the farthest as space allows.
    std::vector<std::size_t> order(spots.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spots[a].km > spots[b].km; });
    painter.setFont(mapFont(size / 90));
    const QFontMetricsF metrics(painter.font());
    int labelled = 0;
    // The limit of 40 counts labels that found room, not attempts, so nearer spots can still get
    // one when farther ones are crowded out.
    for (std::size_t rank = 0; rank < order.size() && labelled < 40; ++rank) {
        const Spot& spot = spots[order[rank]];
        QString text = spotName(spot) + QLatin1Char(' ') + kmText(spot.km);
        if (spot.count > 1)
            text += QStringLiteral(" \u00d7%1").arg(spot.count);
        if (rank == 0)
            text = QStringLiteral("ODX ") + text;
        const QSizeF box = metrics.size(Qt::TextSingleLine, text) + QSizeF(4, 2);
        const QPointF at = dotAt[order[rank]];
        // Twice the dot radius is also the largest size a dot can grow to, so a label at most
        // touches its own dot, and rectangles that only touch do not count as overlapping.
        const double gap = dotRadius * 2;
        // Tried in this order: right, left, above, below. The first that fits is taken; if none
        // does, the spot stays without a label.
        const QRectF candidates[] = {
            QRectF(QPointF(at.x() + gap, at.y() - box.height() / 2), box),
            QRectF(QPointF(at.x() - gap - box.width(), at.y() - box.height() / 2), box),
            QRectF(QPointF(at.x() - box.width() / 2, at.y() - gap - box.height()), box),
            QRectF(QPointF(at.x() - box.width() / 2, at.y() + gap), box),
        };
        for (const QRectF& candidate : candidates) {
            if (!placed.fits(candidate, size))
                continue;
            painter.setPen(Qt::NoPen);
            // A pale ground under the text keeps it readable over paths and coastlines.
            painter.setBrush(QColor(255, 255, 255, 200));
            painter.drawRect(candidate);
            painter.setPen(InkColour);
            painter.setFont(mapFont(size / 90, rank == 0));
            painter.drawText(candidate, Qt::AlignCenter, text);
            placed.taken.push_back(candidate);
            ++labelled;
            break;
        }
        if (rank == 0)
            painter.setFont(mapFont(size / 90));
    }
}

std::string writeMap(const QString& path, const MapContents& contents, const MapOptions& options)
{
    // Checked before the file is opened, so that a wrong name leaves nothing behind.
    const auto format = mapFormatFor(path.toStdString());
    if (!format)
        return "the map's name must end in .svg, .png or .pdf";
    // The upper bound limits memory: a PNG of 20000 pixels a side already takes 1.6 GB at 4 bytes
    // a pixel.
    const int size = std::clamp(options.sizePixels, 100, 20000);
    const MapLayout layout = layoutFor(size, chooseExtentKm(contents, options.radiusKm));

    // QSaveFile writes to a temporary file and puts it in place only on commit(); any return
    // before that leaves an existing map as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    bool drawn = false;
    if (*format == MapFormat::Png) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter lives in its own block because it must have finished before the image is
            // saved.
            QPainter painter(&image);
            drawMap(painter, contents, layout);
        }
        drawn = image.save(&file, "PNG");
    } else if (*format == MapFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(size, size));
        generator.setViewBox(QRectF(0, 0, size, size));
        generator.setResolution(96);
        generator.setTitle(QString::fromUtf8(contents.title.c_str()));
        QPainter painter;
        drawn = painter.begin(&generator);
        if (drawn) {
            drawMap(painter, contents, layout);
            // Ending the painter completes the SVG text, so it has to come before commit().
            drawn = painter.end();
        }
    } else {
        QPdfWriter writer(&file);
        writer.setResolution(96);
        // The page measures size / 96 inches at 96 units an inch, so 1600 pixels become about 16.7
        // inches and again 1600 units.
        writer.setPageSize(QPageSize(QSizeF(size / 96.0, size / 96.0), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QString::fromUtf8(contents.title.c_str()));
        QPainter painter;
        drawn = painter.begin(&writer);
        if (drawn) {
            // The page's units are the writer's resolution: scale the map to fill it.
            const double side = std::min(writer.width(), writer.height());
            painter.scale(side / size, side / size);
            drawMap(painter, contents, layout);
            drawn = painter.end();
        }
    }
    // Both are tested, as a painter may finish without noticing that the device failed to write,
    // for example on a full disk.
    if (!drawn || file.error() != QFileDevice::NoError) {
        // Taken before cancelWriting(), so that the message describes the original failure.
        const std::string why = file.errorString().toStdString();
        file.cancelWriting();
        return why.empty() ? "the map could not be drawn" : why;
    }
    if (!file.commit())
        return file.errorString().toStdString();
    return {};
}

}  // namespace quorvel::maps
