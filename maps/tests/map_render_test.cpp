// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/map_renderer.h"

#include "map_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quorvel::maps {
namespace {

using testing::cellCentre;
using testing::degreesPoint;

/// A small log from JO31IX on two bands, one locator worked twice.
MapContents fixtureContents()
{
    // The own position comes first because contacts added before it are dropped. 20m is the first
    // band used and 40m the second, which the colour test relies on, and the two FN20XR contacts
    // make one spot with a count of 2.
    MapContents contents;
    contents.title = "evening.qvl";
    contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));
    contents.addContact("IO91WM", cellCentre("IO91WM"), 474, "G4ABC", "20m");
    contents.addContact("JN58TD", cellCentre("JN58TD"), 553, "DL1XYZ", "40m");
    contents.addContact("KP20", cellCentre("KP20"), 1468, "OH2AA", "20m");
    contents.addContact("FN20XR", cellCentre("FN20XR"), 6001, "W2XYZ", "20m");
    contents.addContact("FN20XR", cellCentre("FN20XR"), 6001, "K2ABC", "20m");
    return contents;
}

bool near(QColor a, QColor b, int tolerance)
{
    // Compares channel by channel, so a tolerance of 12 lets red, green and blue each be off by
    // 12.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QPoint pixelOf(const MapLayout& layout, const AzimuthalProjection& projection, GeoPoint p)
{
    // Rounds down to the pixel that contains the point. A plain cast would cut towards zero and
    // move a place at -0.5 into pixel 0.
    const QPointF at = layout.toPixels(projection.project(p));
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

/// The darkest grey value in the 5 x 5 pixels around `at`.
int darkestAround(const QImage& image, QPoint at)
{
    // The pixels are read without a bounds check here, so `at` has to lie at least two pixels
    // inside the image. The small window makes up for a thin line falling a pixel beside its
    // computed place.
    int darkest = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(at + QPoint(dx, dy))));
    return darkest;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder, which is
// removed with its files when the test ends.
class MapRender : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QImage renderPng(const MapContents& contents, const MapOptions& options, const char* name = "map.png")
    {
        // An empty string means success. After a failed write the image loads as null with size 0
        // x 0, so the size check fails as well.
        const std::string error = writeMap(path(name), contents, options);
        EXPECT_EQ(error, "");
        QImage image(path(name));
        EXPECT_EQ(image.size(), QSize(options.sizePixels, options.sizePixels));
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(MapRender, DotsInTheirBandColoursWhereTheProjectionPutsThem)
{
    const MapContents contents = fixtureContents();
    const MapOptions options{800, std::nullopt};
    const QImage image = renderPng(contents, options);
    // Built from the size and extent that `writeMap` is given or chooses, so that places computed
    // here match the pixels of the file.
    const MapLayout layout = layoutFor(800, chooseExtentKm(contents, std::nullopt));
    // At 10000 km even FN20XR, 6001 km away, is a dot on the disc; a smaller extent would turn it
    // into an arrow and make the colour checks below meaningless.
    ASSERT_DOUBLE_EQ(layout.extentKm, 10000);
    const AzimuthalProjection projection(cellCentre("JO31IX"));
    for (const Spot& spot : contents.spots()) {
        SCOPED_TRACE(spot.locator);
        // Colours go by the order in which the bands first appear in the contents, so 20m has
        // index 0 and 40m index 1.
        const QColor expected = bandColour(spot.band == "20m" ? 0 : 1);
        EXPECT_TRUE(near(image.pixelColor(pixelOf(layout, projection, spot.position)), expected, 12))
            << image.pixelColor(pixelOf(layout, projection, spot.position)).name().toStdString();
    }
}

TEST_F(MapRender, LandSeaRimAndCirclesWhereTheyBelong)
{
    const MapContents contents = fixtureContents();
    const MapOptions options{800, 5000.0};
    const QImage image = renderPng(contents, options);
    const MapLayout layout = layoutFor(800, 5000);
    const AzimuthalProjection projection(cellCentre("JO31IX"));

    struct Place {
        const char* what;
        GeoPoint at;
        QColor colour;
    };
    // A tolerance of 3 leaves no room for a line or label over the sampled pixel, so a place added
    // here has to lie clear of circles, grid, paths and dots.
    const Place places[] = {
        {"Germany, east of the centre's own square", degreesPoint(52.5, 13.4), landColour()},
        {"the middle of the North Atlantic", degreesPoint(47, -25), seaColour()},
        {"the Sahara", degreesPoint(25, 15), landColour()},
        {"the Mediterranean", degreesPoint(33.5, 28), seaColour()},
    };
    for (const Place& place : places)
        EXPECT_TRUE(near(image.pixelColor(pixelOf(layout, projection, place.at)), place.colour, 3))
            << place.what << ": " << image.pixelColor(pixelOf(layout, projection, place.at)).name().toStdString();

    // Beyond the rim the picture is white; on the rim it is dark.
    const QPointF c = layout.centre;
    const double r = layout.discPixels;
    // Sine and cosine of 45 degrees. Pixel y grows downwards, so adding to both coordinates leads
    // to the south-east point of the rim.
    const double d = std::sqrt(0.5);
    EXPECT_EQ(image.pixelColor(QPoint(int(c.x() + (r + 6) * d), int(c.y() + (r + 6) * d))), QColor(Qt::white));
    EXPECT_LT(darkestAround(image, QPoint(int(c.x() + r * d), int(c.y() + r * d))), 90);
    // The circle of 3000 km on a course of 200 degrees, and plain sea or land between circles.
    const double a = radians(200);
    const double circle = 3000 * layout.pixelsPerKm();
    const QPoint onCircle(int(c.x() + circle * std::sin(a)), int(c.y() - circle * std::cos(a)));
    EXPECT_LT(darkestAround(image, onCircle), 200);
    // The counterpart halfway between circles: the same limit of 200 that the circle has to go
    // below must not be reached by anything in the window here.
    const double between = 3500 * layout.pixelsPerKm();
    const QPoint offCircle(int(c.x() + between * std::sin(a)), int(c.y() - between * std::cos(a)));
    EXPECT_GT(darkestAround(image, offCircle), 200);
}

TEST_F(MapRender, ContactsBeyondTheExtentAreArrowsAtTheRim)
{
    const MapContents contents = fixtureContents();
    const QImage image = renderPng(contents, MapOptions{800, 1000.0});
    const MapLayout layout = layoutFor(800, 1000);
    const AzimuthalProjection projection(cellCentre("JO31IX"));
    // FN20XR lies west-north-west, far beyond 1000 km: its arrow sits just outside the rim.
    const double a = projection.azimuth(cellCentre("FN20XR"));
    // Four pixels outside the rim, along the course of the contact. The distance of 6001 km plays
    // no part in the place of the arrow, only its direction does.
    const double r = layout.discPixels + 4;
    const QPoint arrow(int(layout.centre.x() + r * std::sin(a)), int(layout.centre.y() - r * std::cos(a)));
    EXPECT_TRUE(near(image.pixelColor(arrow), bandColour(0), 40)) << image.pixelColor(arrow).name().toStdString();
}

TEST_F(MapRender, EveryOwnPositionOfARoverIsMarked)
{
    MapContents contents = fixtureContents();
    // JN58TD is now an own position as well as a locator worked from JO31IX. The map stays centred
    // on the first own position, so the projection below still uses JO31IX.
    contents.setOwnPosition("JN58TD", cellCentre("JN58TD"));
    contents.addContact("JN69", cellCentre("JN69"), 120, "OE5XYZ", "2m");
    const QImage image = renderPng(contents, MapOptions{800, 1000.0});
    const MapLayout layout = layoutFor(800, 1000);
    const AzimuthalProjection projection(cellCentre("JO31IX"));
    for (const char* own : {"JO31IX", "JN58TD"}) {
        SCOPED_TRACE(own);
        // A white square with a dark cross through the own position.
        const QPoint at = pixelOf(layout, projection, cellCentre(own));
        // Two pixels right and down is inside the square but off both arms of the cross.
        EXPECT_EQ(image.pixelColor(at + QPoint(2, 2)), QColor(Qt::white));
        // The level arm may fall on the row above or below the computed one after rounding, so the
        // darkest of three rows counts.
        const int cross = std::min({qGray(image.pixel(at + QPoint(2, -1))), qGray(image.pixel(at + QPoint(2, 0))),
                                    qGray(image.pixel(at + QPoint(2, 1)))});
        EXPECT_LT(cross, 200);
    }
    ASSERT_EQ(contents.ownPositions().size(), 2u);
}

TEST_F(MapRender, SvgIsWellFormedAndRendersToTheSamePicture)
{
    const MapContents contents = fixtureContents();
    const MapOptions options{600, std::nullopt};
    ASSERT_EQ(writeMap(path("map.svg"), contents, options), "");
    const QImage reference = renderPng(contents, options);

    QFile file(path("map.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int elements = 0;
    QString root;
    // The reader also reports its end on an error, so broken XML ends the loop and shows up in
    // `hasError` below.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (root.isEmpty())
                root = xml.name().toString();
            ++elements;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
    EXPECT_GT(elements, 20);

    // The path comes from the build and is empty where the tool was not found. The checks of the
    // XML have run by then, so only the comparison of the pictures is skipped.
    if (QString::fromLatin1(QUORVEL_RSVG_CONVERT).isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed";
    QProcess rsvg;
    // Width and height match the reference because the pixels are compared one to one, and the
    // white background keeps transparent parts from being read as black.
    rsvg.start(QString::fromLatin1(QUORVEL_RSVG_CONVERT),
               {QStringLiteral("-w"), QStringLiteral("600"), QStringLiteral("-h"), QStringLiteral("600"),
                QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), path("rsvg.png"), path("map.svg")});
    ASSERT_TRUE(rsvg.waitForFinished(60000));
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    const QImage rendered = QImage(path("rsvg.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), reference.size());
    // Text and antialiasing differ a little between the two renderers; the picture must not.
    qint64 sum = 0;
    // Two measures, as either alone can miss something: if 2.5 percent of the pixels were off by
    // 100 the mean would be only 2.5 and pass, but the share of far pixels would be over its
    // limit.
    qint64 far = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const int difference = std::abs(qGray(reference.pixel(x, y)) - qGray(rendered.pixel(x, y)));
            sum += difference;
            far += difference > 64 ? 1 : 0;
        }
    }
    // For 600 x 600 pixels the limits come to a sum of 1080000 grey steps and 7200 far pixels.
    // Being a double, it also keeps the divisions below from dropping their fractions.
    const double pixels = double(reference.width()) * reference.height();
    EXPECT_LT(sum / pixels, 3.0);
    EXPECT_LT(far / pixels, 0.02);
}

TEST_F(MapRender, PdfHasOnePageOfTheRequestedSize)
{
    if (QString::fromLatin1(QUORVEL_PDFINFO).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    ASSERT_EQ(writeMap(path("map.pdf"), fixtureContents(), MapOptions{960, std::nullopt}), "");
    QProcess info;
    info.start(QString::fromLatin1(QUORVEL_PDFINFO), {path("map.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The line break in the pattern ends the number, so 10 or more pages starting with a 1 do not
    // match.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // 960 pixels at 96 per inch: 10 inches, 720 points.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+720(\\.0+)? x 720(\\.0+)? pts")))) << text.toStdString();
}

TEST_F(MapRender, NoContactsGiveTheFrameAndSaySo)
{
    MapContents withOwn;
    withOwn.setOwnPosition("JO31IX", cellCentre("JO31IX"));
    // Runs once with an own position and once with nothing at all; both have to give a map and no
    // error.
    for (const MapContents& contents : {withOwn, MapContents{}}) {
        ASSERT_EQ(writeMap(path("empty.svg"), contents, MapOptions{600, std::nullopt}), "");
        QFile file(path("empty.svg"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("no contacts"));
        const QImage image = renderPng(contents, MapOptions{600, std::nullopt}, "empty.png");
        const MapLayout layout = layoutFor(600, rimKm());
        // The rim is drawn.
        EXPECT_LT(darkestAround(image, QPoint(int(layout.centre.x()), int(layout.centre.y() + layout.discPixels))), 90);
    }
}

TEST_F(MapRender, FailuresLeaveNothingHalfWritten)
{
    const MapContents contents = fixtureContents();
    // A map whose folder does not exist, a folder, a name of no known format.
    EXPECT_NE(writeMap(path("missing/map.png"), contents, MapOptions{}), "");
    // A missing folder is reported and not created.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.svg")));
    EXPECT_NE(writeMap(path("folder.svg"), contents, MapOptions{}), "");
    EXPECT_TRUE(QFileInfo(path("folder.svg")).isDir());
    // The format is checked by name, and a refused name leaves no file behind.
    EXPECT_EQ(writeMap(path("map.jpg"), contents, MapOptions{}), "the map's name must end in .svg, .png or .pdf");
    EXPECT_FALSE(QFileInfo::exists(path("map.jpg")));
    // Only the finished map replaces an earlier file, and no temporary file stays behind.
    QFile old(path("map.png"));
    // An earlier file stands in the way of the next map, which has to replace it completely.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_EQ(writeMap(path("map.png"), contents, MapOptions{300, std::nullopt}), "");
    EXPECT_EQ(QImage(path("map.png")).size(), QSize(300, 300));
    // Counts plain files only, so `folder.svg` is left out and `map.png` is the one expected.
    // Remains of the failed calls above would be counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

/// The texts of an SVG map's text elements, in document order.
QStringList svgTexts(const QString& path)
{
    QFile file(path);
    // An `ASSERT_` macro returns without a value and so cannot be used in a function that returns
    // the texts.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    while (!xml.atEnd()) {
        // Takes in the text of nested elements, which would otherwise be an error to the reader,
        // and folds runs of white space so that labels can be compared as plain strings.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

TEST_F(MapRender, LabelsNameTheGridTheOdxAndWhatIsLeftOut)
{
    // The whole fixture: fields labelled, the farthest spot (worked twice) is the ODX.
    ASSERT_EQ(writeMap(path("fields.svg"), fixtureContents(), MapOptions{1600, std::nullopt}), "");
    // `contains` compares whole texts, so JO here means a label that is just the field; `filter`
    // further down looks for parts of texts.
    const QStringList fields = svgTexts(path("fields.svg"));
    EXPECT_TRUE(fields.contains(QStringLiteral("JO"))) << fields.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("FN")));
    EXPECT_FALSE(fields.contains(QStringLiteral("JO31")));
    const QStringList odx = fields.filter(QRegularExpression(QStringLiteral("^ODX ")));
    ASSERT_EQ(odx.size(), 1) << fields.join(QLatin1Char('|')).toStdString();
    // W2XYZ was the first call named at FN20XR, so it stands for the spot, and the second contact
    // there shows only as the count.
    EXPECT_TRUE(odx.front().startsWith(QStringLiteral("ODX W2XYZ 6001 km"))) << odx.front().toStdString();
    EXPECT_TRUE(odx.front().contains(QStringLiteral("\u00d72")));
    EXPECT_TRUE(fields.contains(QStringLiteral("G4ABC 474 km")));
    EXPECT_TRUE(fields.filter(QStringLiteral("paths left out")).isEmpty());

    // A small extent labels the squares around the own position.
    ASSERT_EQ(writeMap(path("squares.svg"), fixtureContents(), MapOptions{1600, 250.0}), "");
    const QStringList squares = svgTexts(path("squares.svg"));
    EXPECT_TRUE(squares.contains(QStringLiteral("JO31"))) << squares.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(squares.contains(QStringLiteral("JO42")));

    // Past 2000 distinct locators the paths are left out, and the legend says so.
    MapContents many;
    many.setOwnPosition("JO31IX", cellCentre("JO31IX"));
    int distinct = 0;
    // Letters A to R with K give 1800 squares, and the remaining 201 come from the row of L,
    // starting with AL00 and ending with CL00. That is 2001 different locators, one more than the
    // limit for paths.
    for (int field = 0; field < 36 && distinct < 2001; ++field)
        for (int square = 0; square < 100 && distinct < 2001; ++square, ++distinct) {
            const std::string locator{char('A' + field % 18), char('K' + field / 18), char('0' + square / 10),
                                      char('0' + square % 10)};
            many.addContact(locator, cellCentre(locator), 1000, "", "20m");
        }
    ASSERT_EQ(many.spots().size(), 2001u);
    ASSERT_EQ(writeMap(path("many.svg"), many, MapOptions{}), "");
    EXPECT_TRUE(svgTexts(path("many.svg")).contains(QStringLiteral("paths left out: 2001 locators")));
}

TEST_F(MapRender, ManyContactsStaySmall)
{
    // 32767 contacts on 8000 distinct squares: one element per locator, not per contact.
    MapContents contents;
    contents.title = "big.adi";
    contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));
    for (int i = 0; i < 32767; ++i) {
        // 32767 is four rounds of 8000 and 767 more, so each square is worked four or five times.
        const int square = i % 8000;
        // Square 1234 becomes MD43. The last digit repeats the tens that also shift the second
        // letter, so that shift cannot make two squares share a locator.
        std::string locator{char('A' + square / 100 % 18), char('A' + square / 1800 % 18 + (square % 100) / 10 % 4),
                            char('0' + square % 10), char('0' + square / 10 % 10)};
        // As 8000 is not a multiple of 3, the band changes from round to round and each locator
        // ends up with contacts on both bands.
        contents.addContact(locator, cellCentre(locator), 1000, "", i % 3 ? "20m" : "40m");
    }
    ASSERT_LE(contents.spots().size(), 8000u);
    ASSERT_EQ(writeMap(path("big.svg"), contents, MapOptions{}), "");
    QFile file(path("big.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    const qsizetype shapes = svg.count("<path") + svg.count("<ellipse") + svg.count("<polygon") + svg.count("<polyline")
                             + svg.count("<circle") + svg.count("<rect") + svg.count("<text");
    // The 400 are room for land, grid, circles and labels. One shape per contact would give more
    // than 32767 and go far past the limit of at most 8400.
    EXPECT_LT(shapes, static_cast<qsizetype>(contents.spots().size()) + 400);
    // Roughly one KiB for each of the 8000 locators.
    EXPECT_LT(svg.size(), 8 * 1024 * 1024);
}

}  // namespace
}  // namespace quorvel::maps
