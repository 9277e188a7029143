// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's pictures: the globe icon, 32 x 32 in the 16 standard
// colours and smooth at the other sizes a desktop asks for; the antenna icon and
// the OK glyph in the 16 colours; and the About picture in true colour, which
// redraw-pictures.sh then reduces to 256 colours.
//
// Usage: quorvel_draw_pictures OUTPUT_DIRECTORY

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double degree = std::numbers::pi / 180.0;

struct GeoPoint {
    double longitude; ///< degrees, east positive
    double latitude;  ///< degrees, north positive
};

// Coastlines, coarse enough for an icon, in degrees. The globe looks at Europe
// and Africa, so these are the shores that face the viewer.
const std::vector<std::vector<GeoPoint>> landMasses = {
    // Africa
    {{-6, 36}, {10, 37}, {11, 33}, {20, 31}, {25, 32}, {32, 31}, {34, 27}, {37, 21}, {39, 15},
     {43, 12}, {51, 12}, {48, 5}, {41, -2}, {39, -6}, {40, -11}, {40, -16}, {35, -24}, {32, -29},
     {27, -33}, {20, -35}, {18, -33}, {15, -27}, {12, -18}, {13, -12}, {12, -5}, {9, -1}, {9, 4},
     {5, 5}, {-2, 5}, {-8, 4}, {-13, 8}, {-17, 14}, {-17, 21}, {-13, 27}, {-10, 30}, {-9, 33}},
    // Madagascar
    {{44, -25}, {47, -25}, {50, -15}, {49, -12}, {44, -17}},
    // Eurasia with Scandinavia and Arabia
    {{-6, 36}, {-9, 37}, {-9, 43}, {-2, 43.5}, {-1.5, 46}, {-4.5, 48}, {2, 51}, {5, 53}, {8, 54},
     {8, 57}, {10, 57.7}, {8, 58}, {5, 58.5}, {5, 62}, {10, 64}, {14, 67}, {19, 70}, {25, 71},
     {31, 70}, {40, 67}, {44, 68}, {55, 68.5}, {60, 69.5}, {68, 72}, {80, 73}, {100, 77},
     {120, 73}, {140, 72}, {160, 70}, {170, 65}, {160, 55}, {140, 50}, {130, 42}, {122, 32},
     {120, 22}, {108, 20}, {108, 12}, {104, 9}, {100, 13}, {100, 5}, {104, 1}, {98, 8},
     {94, 17}, {91, 22}, {86, 20}, {80, 15}, {80, 9}, {77, 8}, {73, 17}, {72, 21}, {67, 24},
     {61, 25}, {57, 26}, {56, 27}, {50, 30}, {48, 29}, {51, 25}, {56, 24}, {59, 22}, {52, 16},
     {43, 13}, {39, 21}, {35, 28}, {34, 31}, {36, 36}, {30, 36.5}, {27, 37}, {26, 40},
     {23, 40.5}, {24, 38}, {22, 37}, {21, 39.5}, {19.5, 41.5}, {13.5, 45.5}, {12.5, 44},
     {16, 41}, {18.5, 40}, {16, 38}, {15.5, 40}, {12, 42}, {10, 44}, {7, 43.5}, {3, 43},
     {3, 42}, {0, 39}, {-2, 37}},
    // Great Britain
    {{-5.7, 50}, {1.5, 51}, {1.7, 52.8}, {0, 53.5}, {-2, 55.8}, {-3, 58.6}, {-5, 58.6},
     {-6.2, 56.5}, {-4.8, 54.8}, {-3, 53.5}, {-4.6, 53.3}, {-5, 51.7}, {-3, 51.5}},
    // Ireland
    {{-6, 52}, {-6, 54}, {-7.5, 55.2}, {-10, 54}, {-10, 51.6}},
    // Iceland
    {{-22, 64}, {-14, 64.5}, {-15, 66.3}, {-22, 66.3}, {-24, 65.5}},
    // Greenland
    {{-45, 60}, {-40, 65}, {-22, 70}, {-20, 80}, {-35, 83}, {-60, 82}, {-70, 77}, {-55, 70},
     {-52, 65}},
    // South America
    {{-35, -5}, {-40, -3}, {-50, 0}, {-60, 8}, {-72, 12}, {-78, 8}, {-80, -2}, {-75, -15},
     {-71, -30}, {-73, -45}, {-70, -54}, {-65, -55}, {-66, -45}, {-58, -38}, {-48, -26},
     {-41, -22}, {-39, -13}},
    // North America, east coast
    {{-52, 47}, {-60, 46}, {-66, 44}, {-70, 42}, {-76, 35}, {-81, 31}, {-80, 25}, {-83, 29},
     {-90, 30}, {-97, 27}, {-97, 21}, {-90, 21}, {-87, 16}, {-83, 10}, {-78, 8}, {-95, 14},
     {-105, 20}, {-115, 32}, {-125, 45}, {-140, 60}, {-165, 65}, {-150, 71}, {-95, 72},
     {-80, 68}, {-78, 58}, {-65, 60}, {-56, 53}},
};

// Inland seas drawn over the land masses.
const std::vector<std::vector<GeoPoint>> inlandSeas = {
    // Baltic Sea
    {{10.5, 54.5}, {14, 54}, {20, 54.5}, {21, 57}, {24, 57.3}, {24, 58.5}, {22, 59}, {29, 60},
     {22, 60.3}, {21.5, 63}, {25, 65.5}, {22, 65.8}, {17.5, 62.5}, {17.5, 61}, {19, 59.5},
     {16.5, 57}, {16, 56}, {12.5, 56}, {11, 57.5}, {10, 56}},
    // Black Sea
    {{28, 41}, {29, 45}, {33, 46}, {37, 45}, {41, 41.5}, {35, 42}, {31, 41}},
    // Caspian Sea
    {{47, 45}, {53, 47}, {53, 40}, {52, 37}, {49, 38}, {47, 43}},
};

/// Orthographic view of the earth from above a point, onto a disc of radius 1
/// (x to the right, y upwards). Points on the far side are pulled onto the rim,
/// which is enough to fill land that reaches round the edge.
class Orthographic {
public:
    Orthographic(double centreLongitude, double centreLatitude)
        : centreLongitude_(centreLongitude * degree),
          sinCentreLatitude_(std::sin(centreLatitude * degree)),
          cosCentreLatitude_(std::cos(centreLatitude * degree))
    {
    }

    bool visible(GeoPoint p) const { return cosAngleFromCentre(p) >= 0.0; }

    QPointF project(GeoPoint p) const
    {
        const double lat = p.latitude * degree;
        const double dlon = p.longitude * degree - centreLongitude_;
        QPointF xy(std::cos(lat) * std::sin(dlon),
                   cosCentreLatitude_ * std::sin(lat) - sinCentreLatitude_ * std::cos(lat) * std::cos(dlon));
        if (!visible(p)) {
            const double length = std::hypot(xy.x(), xy.y());
            if (length > 0.0)
                xy /= length;
        }
        return xy;
    }

private:
    double cosAngleFromCentre(GeoPoint p) const
    {
        const double lat = p.latitude * degree;
        const double dlon = p.longitude * degree - centreLongitude_;
        return sinCentreLatitude_ * std::sin(lat) + cosCentreLatitude_ * std::cos(lat) * std::cos(dlon);
    }

    double centreLongitude_;
    double sinCentreLatitude_;
    double cosCentreLatitude_;
};

/// Points along the great-circle-ish path between a and b, at most two degrees apart.
std::vector<GeoPoint> densify(const std::vector<GeoPoint>& ring)
{
    std::vector<GeoPoint> points;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const GeoPoint a = ring[i];
        const GeoPoint b = ring[(i + 1) % ring.size()];
        const double span = std::max(std::abs(b.longitude - a.longitude), std::abs(b.latitude - a.latitude));
        const int steps = std::max(1, static_cast<int>(std::ceil(span / 2.0)));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            points.push_back({a.longitude + t * (b.longitude - a.longitude), a.latitude + t * (b.latitude - a.latitude)});
        }
    }
    return points;
}

/// How a globe is drawn: smooth for the desktop's true-colour sizes, or in flat
/// tones that survive the reduction to the 16 standard colours.
enum class GlobeStyle { Smooth, SixteenColours };

void drawGlobe(QPainter& painter, double size, GlobeStyle style)
{
    const bool smooth = style == GlobeStyle::Smooth;
    const Orthographic view(10.0, 28.0);
    const double margin = size / 32.0 * 1.0;
    const double radius = size / 2.0 - margin;
    const QPointF centre(size / 2.0, size / 2.0);
    const auto toScreen = [&](QPointF xy) { return centre + QPointF(xy.x() * radius, -xy.y() * radius); };
    const double scale = size / 32.0;

    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);

    QRadialGradient ocean(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.5);
    if (smooth) {
        ocean.setColorAt(0.0, QColor(0x4a, 0x8c, 0xf0));
        ocean.setColorAt(0.55, QColor(0x1c, 0x4c, 0xc8));
        ocean.setColorAt(1.0, QColor(0x08, 0x16, 0x70));
    } else {
        ocean.setColorAt(0.0, QColor(0x00, 0x00, 0xff));
        ocean.setColorAt(1.0, QColor(0x00, 0x00, 0x60));
    }
    painter.fillPath(disc, ocean);

    painter.save();
    painter.setClipPath(disc);

    const auto ringPath = [&](const std::vector<GeoPoint>& ring) {
        QPolygonF polygon;
        for (GeoPoint p : densify(ring))
            polygon << toScreen(view.project(p));
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        return path;
    };

    // The graticule, every 30 degrees: one path, stroked once, so that the
    // meridians do not pile up at the pole. In the flat tones it is a crisp line
    // on the sea only; smooth, it lies lightly over land and sea alike.
    QPainterPath graticule;
    const auto addVisibleLine = [&](const std::vector<GeoPoint>& line) {
        bool drawing = false;
        for (GeoPoint p : line) {
            if (!view.visible(p)) {
                drawing = false;
            } else if (drawing) {
                graticule.lineTo(toScreen(view.project(p)));
            } else {
                graticule.moveTo(toScreen(view.project(p)));
                drawing = true;
            }
        }
    };
    for (int longitude = -180; longitude < 180; longitude += 30) {
        std::vector<GeoPoint> meridian;
        for (int latitude = -90; latitude <= 90; ++latitude)
            meridian.push_back({static_cast<double>(longitude), static_cast<double>(latitude)});
        addVisibleLine(meridian);
    }
    for (int latitude = -60; latitude <= 60; latitude += 30) {
        std::vector<GeoPoint> parallel;
        for (int longitude = -180; longitude <= 180; ++longitude)
            parallel.push_back({static_cast<double>(longitude), static_cast<double>(latitude)});
        addVisibleLine(parallel);
    }
    if (!smooth) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.strokePath(graticule, QPen(QColor(0x00, 0x80, 0x80), 0));
        painter.setRenderHint(QPainter::Antialiasing);
    }

    QRadialGradient land(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.5);
    if (smooth) {
        land.setColorAt(0.0, QColor(0x6c, 0xd8, 0x48));
        land.setColorAt(0.55, QColor(0x2c, 0x9c, 0x2c));
        land.setColorAt(1.0, QColor(0x0c, 0x48, 0x10));
    } else {
        land.setColorAt(0.0, QColor(0x00, 0xff, 0x00));
        land.setColorAt(1.0, QColor(0x00, 0x60, 0x00));
    }
    QPainterPath landPath;
    for (const auto& ring : landMasses)
        landPath = landPath.united(ringPath(ring));
    QPainterPath seaPath;
    for (const auto& ring : inlandSeas)
        seaPath = seaPath.united(ringPath(ring));
    landPath = landPath.subtracted(seaPath);
    painter.fillPath(landPath, land);
    if (smooth && size >= 48) {
        painter.setPen(QPen(QColor(0x0a, 0x50, 0x14, 160), 0.5 * scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(landPath);
    }

    if (smooth)
        painter.strokePath(graticule, QPen(QColor(255, 255, 255, size >= 48 ? 90 : 120), std::max(0.6, 0.45 * scale)));

    // A gloss towards the light: soft, or a single glint in the flat tones.
    if (smooth) {
        QRadialGradient gloss(centre - QPointF(radius * 0.4, radius * 0.45), radius * 0.7);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
        gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.fillPath(disc, gloss);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255));
        painter.drawEllipse(centre - QPointF(radius * 0.5, radius * 0.5), 1.2, 1.2);
    }
    painter.restore();

    painter.setPen(QPen(smooth ? QColor(0x04, 0x0c, 0x40) : QColor(0, 0, 0), std::max(1.0, 0.9 * scale)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

QImage globe(int size, GlobeStyle style)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawGlobe(painter, size, style);
    return image;
}

/// The 16 colours of the standard VGA palette.
const QList<QRgb> standardColours = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
    qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xc0, 0xc0, 0xc0),
    qRgb(0x80, 0x80, 0x80), qRgb(0xff, 0x00, 0x00), qRgb(0x00, 0xff, 0x00), qRgb(0xff, 0xff, 0x00),
    qRgb(0x00, 0x00, 0xff), qRgb(0xff, 0x00, 0xff), qRgb(0x00, 0xff, 0xff), qRgb(0xff, 0xff, 0xff),
};

/// The picture in the 16 standard colours plus transparency, as an icon has
/// them: each pixel becomes transparent or the nearest standard colour.
QImage inSixteenColours(const QImage& picture)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_Indexed8);
    QList<QRgb> table = standardColours;
    const int transparent = static_cast<int>(table.size());
    table.append(qRgba(0, 0, 0, 0));
    result.setColorTable(table);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (qAlpha(pixel) < 128) {
                result.setPixel(x, y, transparent);
                continue;
            }
            int nearest = 0;
            int nearestDistance = std::numeric_limits<int>::max();
            for (int i = 0; i < transparent; ++i) {
                const int dr = qRed(pixel) - qRed(table[i]), dg = qGreen(pixel) - qGreen(table[i]),
                          db = qBlue(pixel) - qBlue(table[i]);
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < nearestDistance) {
                    nearest = i;
                    nearestDistance = distance;
                }
            }
            result.setPixel(x, y, nearest);
        }
    }
    return result;
}

// The antenna icon is drawn pixel by pixel in the 16 standard colours, without
// smoothing: thin lines stay crisp at 32 x 32.
QImage antennaIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor black(0, 0, 0), grey(0x80, 0x80, 0x80), silver(0xc0, 0xc0, 0xc0), white(255, 255, 255),
        red(0xff, 0, 0), maroon(0x80, 0, 0);

    // The mast and its rotator, between two elements.
    painter.fillRect(14, 15, 2, 17, grey);
    painter.fillRect(14, 15, 1, 17, silver);
    painter.fillRect(13, 13, 4, 3, black);
    painter.fillRect(14, 14, 2, 1, grey);

    // The boom, from the reflector at the left to the last director at the right.
    painter.fillRect(2, 11, 25, 2, black);
    painter.fillRect(2, 11, 25, 1, grey);

    // Elements: the reflector is the longest, the directors get shorter.
    struct Element { int x; int halfLength; };
    const Element elements[] = {{3, 10}, {7, 9}, {11, 8}, {18, 7}, {22, 7}, {26, 6}};
    for (const Element& e : elements) {
        painter.fillRect(e.x, 12 - e.halfLength, 1, 2 * e.halfLength, black);
        painter.fillRect(e.x, 12 - e.halfLength, 1, 1, white);
    }
    // The driven element's feed point.
    painter.fillRect(6, 11, 3, 2, red);

    // The beam, leaving towards the right.
    painter.setPen(red);
    painter.drawLine(29, 9, 29, 14);
    painter.drawPoint(28, 8);
    painter.drawPoint(28, 15);
    painter.setPen(maroon);
    painter.drawLine(31, 7, 31, 16);
    painter.drawPoint(30, 6);
    painter.drawPoint(30, 17);
    return image;
}

// The green tick of an OK button, 18 x 18 like the glyphs of the standard buttons.
QImage okGlyph()
{
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor green(0, 0x80, 0), lime(0, 0xff, 0);
    const QPoint tick[] = {{2, 9}, {6, 13}, {15, 4}};
    painter.setPen(QPen(green, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(tick, 3);
    painter.setPen(QPen(lime, 1));
    painter.drawPolyline(tick, 3);
    return image;
}

/// Smooth value noise in [0, 1], summed over several octaves: cloud texture.
class CloudNoise {
public:
    explicit CloudNoise(unsigned seed) : values_(gridSize * gridSize)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (double& v : values_)
            v = unit(generator);
    }

    double operator()(double x, double y) const
    {
        double sum = 0.0, weight = 0.5, total = 0.0;
        for (int octave = 0; octave < 5; ++octave) {
            sum += weight * smooth(x, y);
            total += weight;
            x *= 2.0;
            y *= 2.0;
            weight *= 0.5;
        }
        return sum / total;
    }

private:
    static constexpr int gridSize = 64;

    double at(int i, int j) const
    {
        i = ((i % gridSize) + gridSize) % gridSize;
        j = ((j % gridSize) + gridSize) % gridSize;
        return values_[static_cast<std::size_t>(j * gridSize + i)];
    }

    double smooth(double x, double y) const
    {
        const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
        const auto fade = [](double t) { return t * t * (3.0 - 2.0 * t); };
        const double u = fade(x - i), v = fade(y - j);
        const double top = at(i, j) + u * (at(i + 1, j) - at(i, j));
        const double bottom = at(i, j + 1) + u * (at(i + 1, j + 1) - at(i, j + 1));
        return top + v * (bottom - top);
    }

    std::vector<double> values_;
};

/// A Yagi seen from below and to the side: the boom from `back` to `front`,
/// each element a line through its boom point along `across`.
void drawYagi(QPainter& painter, QPointF back, QPointF front, QPointF across, const std::vector<double>& elementLengths,
              double boomWidth)
{
    painter.setPen(QPen(QColor(0x30, 0x30, 0x38), boomWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(back, front);
    const double count = static_cast<double>(elementLengths.size() - 1);
    for (std::size_t i = 0; i < elementLengths.size(); ++i) {
        const QPointF at = back + (front - back) * (static_cast<double>(i) / count);
        const QPointF half = across * (elementLengths[i] / 2.0);
        painter.setPen(QPen(QColor(0x48, 0x48, 0x50), boomWidth * 0.55, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at - half, at + half);
        painter.setPen(QPen(QColor(0xd8, 0xdc, 0xe4, 150), boomWidth * 0.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(at - half + QPointF(-0.4, -0.4), at + half + QPointF(-0.4, -0.4));
    }
}

// The About picture: an antenna mast with its beams against an evening sky.
QImage aboutPhoto()
{
    constexpr int width = 320, height = 400, horizon = 322;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x16, 0x3c, 0x8c));
    sky.setColorAt(0.55, QColor(0x5a, 0x94, 0xd8));
    sky.setColorAt(0.9, QColor(0xb8, 0xd4, 0xee));
    sky.setColorAt(1.0, QColor(0xf0, 0xe0, 0xc8));
    painter.fillRect(0, 0, width, horizon, sky);

    // Clouds: noise stretched sideways, thinned out high up.
    const CloudNoise noise(1999);
    for (int y = 0; y < horizon; ++y) {
        const double height01 = static_cast<double>(y) / horizon;
        const double coverage = 0.50 + 0.10 * std::abs(height01 - 0.45);
        for (int x = 0; x < width; ++x) {
            const double n = noise(x / 90.0, y / 34.0);
            const double alpha = std::clamp((n - coverage) * 4.0, 0.0, 0.85);
            if (alpha <= 0.0)
                continue;
            const QColor base = QColor::fromRgb(image.pixel(x, y));
            const double shade = 0.86 + 0.14 * std::clamp((n - coverage) * 6.0, 0.0, 1.0);
            const QColor cloud = QColor::fromRgbF(shade, shade, std::min(1.0, shade + 0.03));
            image.setPixel(x, y, qRgb(static_cast<int>(base.red() + alpha * (cloud.red() - base.red())),
                                      static_cast<int>(base.green() + alpha * (cloud.green() - base.green())),
                                      static_cast<int>(base.blue() + alpha * (cloud.blue() - base.blue()))));
        }
    }

    // Distant hills, then the field.
    QPainterPath hills;
    hills.moveTo(0, horizon + 4);
    for (int x = 0; x <= width; x += 8)
        hills.lineTo(x, horizon - 6 - 8 * std::sin(x / 37.0) - 4 * std::sin(x / 13.0 + 1.0));
    hills.lineTo(width, horizon + 4);
    hills.closeSubpath();
    painter.fillPath(hills, QColor(0x4c, 0x66, 0x7c));
    QLinearGradient field(0, horizon, 0, height);
    field.setColorAt(0.0, QColor(0x5c, 0x8c, 0x38));
    field.setColorAt(1.0, QColor(0x2c, 0x5c, 0x1c));
    painter.fillRect(0, horizon, width, height - horizon, field);

    // Trees along the edge of the field.
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> spread(0.0, 1.0);
    for (int i = 0; i < 26; ++i) {
        const double x = spread(generator) * width;
        const double r = 6 + 8 * spread(generator);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1c, 0x40, 0x18));
        painter.drawEllipse(QPointF(x, horizon + 2 - r * 0.4), r, r * 0.9);
        painter.setBrush(QColor(0x2c, 0x58, 0x22));
        painter.drawEllipse(QPointF(x - r * 0.25, horizon - r * 0.55), r * 0.55, r * 0.5);
    }

    // The shack at the foot of the mast.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd8, 0xc8, 0xa8));
    painter.drawRect(QRectF(20, 338, 70, 38));
    painter.setBrush(QColor(0x90, 0x30, 0x24));
    painter.drawPolygon(QPolygonF({QPointF(14, 340), QPointF(55, 314), QPointF(96, 340)}));
    painter.setBrush(QColor(0xf4, 0xd8, 0x70));
    painter.drawRect(QRectF(32, 348, 16, 12));
    painter.setBrush(QColor(0x5c, 0x3c, 0x24));
    painter.drawRect(QRectF(64, 350, 14, 26));

    // The lattice mast: three legs seen as two, braced in a zigzag.
    const double baseY = 392, topY = 118, centreX = 196;
    const auto leftLeg = [&](double y) { return centreX - 16 + 10 * (baseY - y) / (baseY - topY); };
    const auto rightLeg = [&](double y) { return centreX + 16 - 10 * (baseY - y) / (baseY - topY); };
    const QColor steel(0x38, 0x3c, 0x44), steelLight(0xc8, 0xcc, 0xd4);
    painter.setPen(QPen(steel, 1.1));
    bool toRight = true;
    for (double y = baseY; y > topY + 1; y -= 14) {
        const double next = std::max(topY, y - 14);
        if (toRight)
            painter.drawLine(QPointF(leftLeg(y), y), QPointF(rightLeg(next), next));
        else
            painter.drawLine(QPointF(rightLeg(y), y), QPointF(leftLeg(next), next));
        painter.drawLine(QPointF(leftLeg(next), next), QPointF(rightLeg(next), next));
        toRight = !toRight;
    }
    painter.setPen(QPen(steel, 2.2));
    painter.drawLine(QPointF(leftLeg(baseY), baseY), QPointF(leftLeg(topY), topY));
    painter.drawLine(QPointF(rightLeg(baseY), baseY), QPointF(rightLeg(topY), topY));
    painter.setPen(QPen(steelLight, 0.8));
    painter.drawLine(QPointF(leftLeg(baseY) - 0.8, baseY), QPointF(leftLeg(topY) - 0.8, topY));

    // Guy wires from two heights to anchors in the field.
    painter.setPen(QPen(QColor(0x50, 0x50, 0x58, 150), 0.7));
    for (double y : {170.0, 270.0}) {
        painter.drawLine(QPointF(leftLeg(y), y), QPointF(centreX - 78, 396));
        painter.drawLine(QPointF(rightLeg(y), y), QPointF(centreX + 118, 388));
    }

    // The mast pipe above the tower, the rotator, and the beams.
    painter.setPen(QPen(steel, 3.0));
    painter.drawLine(QPointF(centreX, topY), QPointF(centreX, 36));
    painter.setPen(QPen(steelLight, 0.9));
    painter.drawLine(QPointF(centreX - 1, topY), QPointF(centreX - 1, 36));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x58, 0x5c, 0x64));
    painter.drawRoundedRect(QRectF(centreX - 9, topY - 14, 18, 16), 3, 3);

    // A long beam for 2 m on top, horizontal elements seen at an angle.
    drawYagi(painter, QPointF(centreX - 120, 62), QPointF(centreX + 112, 44), QPointF(0.62, 0.78),
             {40, 37, 34, 33, 32, 31, 30, 29, 28, 27, 26}, 3.0);
    // A shorter one for 70 cm below, with upright elements.
    drawYagi(painter, QPointF(centreX - 70, 96), QPointF(centreX + 78, 86), QPointF(0.05, 1.0),
             {22, 20, 18, 17, 16, 15, 14, 13, 12}, 2.2);

    // A faint warmth near the horizon, as late in the day.
    QLinearGradient haze(0, horizon - 60, 0, horizon + 10);
    haze.setColorAt(0.0, QColor(255, 220, 170, 0));
    haze.setColorAt(1.0, QColor(255, 220, 170, 40));
    painter.fillRect(0, horizon - 60, width, 70, haze);
    return image;
}

bool save(const QImage& image, const QDir& directory, const QString& name)
{
    const QString path = directory.filePath(name);
    if (image.save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " OUTPUT_DIRECTORY\n";
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.exists() && !QDir().mkpath(output.path())) {
        QTextStream(stderr) << "cannot create " << output.path() << '\n';
        return 1;
    }
    bool ok = save(inSixteenColours(globe(32, GlobeStyle::SixteenColours)), output, QStringLiteral("quorvel-icon.png"));
    for (int size : {16, 24, 48, 64, 128, 256})
        ok = save(globe(size, GlobeStyle::Smooth), output, QStringLiteral("quorvel-icon-%1.png").arg(size)) && ok;
    ok = save(inSixteenColours(antennaIcon()), output, QStringLiteral("antenna.png")) && ok;
    ok = save(inSixteenColours(okGlyph()), output, QStringLiteral("ok-glyph.png")) && ok;
    ok = save(aboutPhoto(), output, QStringLiteral("about-photo.png")) && ok;
    return ok ? 0 : 1;
}
