// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/land.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace quorvel::maps {

namespace {

constexpr double MaxEdge = radians(1.0);     // longer edges are followed along their great circle
constexpr double RimStep = radians(2.0);     // the rim as a polygon of this angle
constexpr double TwoPi = 2 * Pi;

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    std::optional<T> read()
    {
        if (bytes_.size() - offset_ < sizeof(T) || offset_ > bytes_.size())
            return std::nullopt;
        T value{};
        std::memcpy(&value, bytes_.data() + offset_, sizeof(T));  // the data is little endian, as the machine
        offset_ += sizeof(T);
        return value;
    }
    bool atEnd() const { return offset_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

double wrapAngle(double a)
{
    a = std::fmod(a, TwoPi);
    return a < 0 ? a + TwoPi : a;
}

/// The ring without repeated places, with every edge divided along its great
/// circle into pieces no longer than MaxEdge on the sphere and `maxPlaneKm` on
/// the plane: near the antipode a short edge can span much of the rim.
std::vector<GeoPoint> densify(const std::vector<GeoPoint>& ring, const AzimuthalProjection& projection, double maxPlaneKm)
{
    // Points that are one place on the sphere (the pole at every longitude)
    // are one point: a ring of the pole alone encloses nothing.
    std::vector<GeoPoint> distinct;
    distinct.reserve(ring.size());
    for (const GeoPoint& p : ring)
        if (distinct.empty() || centralAngle(distinct.back(), p) > 1e-9)
            distinct.push_back(p);
    while (distinct.size() > 1 && centralAngle(distinct.back(), distinct.front()) <= 1e-9)
        distinct.pop_back();
    std::vector<GeoPoint> out;
    if (distinct.size() < 3)
        return out;
    out.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const GeoPoint a = distinct[i];
        const GeoPoint b = distinct[(i + 1) % distinct.size()];
        out.push_back(a);
        const PlanePoint pa = projection.project(a);
        const PlanePoint pb = projection.project(b);
        const double plane = std::hypot(pa.x - pb.x, pa.y - pb.y);
        const double pieceCount = std::max(std::ceil(centralAngle(a, b) / MaxEdge), std::ceil(plane / maxPlaneKm));
        const int pieces = static_cast<int>(std::min(pieceCount, 4096.0));
        for (int k = 1; k < pieces; ++k)
            out.push_back(interpolate(a, b, static_cast<double>(k) / pieces));
    }
    return out;
}

/// Where the great circle from `inside` to `outside` meets the disc's rim, as its azimuth.
double rimCrossing(const AzimuthalProjection& projection, GeoPoint inside, GeoPoint outside, double discAngle)
{
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 40; ++step) {
        const double mid = (lo + hi) / 2;
        if (projection.angleFromCentre(interpolate(inside, outside, mid)) < discAngle)
            lo = mid;
        else
            hi = mid;
    }
    return projection.azimuth(interpolate(inside, outside, lo));
}

double signedArea(const PlaneRing& ring)
{
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PlanePoint& a = ring[i];
        const PlanePoint& b = ring[(i + 1) % ring.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

/// How often the ring goes round the centre, counted clockwise.
int turnsAroundCentre(const AzimuthalProjection& projection, const std::vector<GeoPoint>& ring)
{
    double sum = 0;
    double previous = projection.azimuth(ring.back());
    for (const GeoPoint& p : ring) {
        const double a = projection.azimuth(p);
        sum += std::remainder(a - previous, TwoPi);
        previous = a;
    }
    return static_cast<int>(std::lround(sum / TwoPi));
}

/// A run of a ring inside the disc, from where it enters to where it leaves.
struct Fragment {
    PlaneRing points;
    double entry = 0;  ///< azimuths on the rim
    double exit = 0;
    bool used = false;
};

void appendRimArc(PlaneRing& ring, double from, double to, double discAngle)
{
    const double span = wrapAngle(to - from);
    const int steps = static_cast<int>(std::ceil(span / RimStep));
    for (int k = 1; k < steps; ++k)
        ring.push_back(AzimuthalProjection::polar(from + span * k / steps, discAngle));
}

}  // namespace

std::vector<LandPolygon> parseLand(std::string_view bytes)
{
    ByteReader reader(bytes);
    std::vector<LandPolygon> polygons;
    if (bytes.substr(0, 4) != "QVLD")
        return {};
    reader.read<std::uint32_t>();
    const auto count = reader.read<std::uint32_t>();
    if (!count || *count > bytes.size())
        return {};
    polygons.reserve(*count);
    for (std::uint32_t p = 0; p < *count; ++p) {
        const auto rings = reader.read<std::uint16_t>();
        if (!rings)
            return {};
        LandPolygon polygon;
        for (std::uint16_t r = 0; r < *rings; ++r) {
            const auto points = reader.read<std::uint32_t>();
            if (!points || *points > bytes.size())
                return {};
            std::vector<GeoPoint> ring;
            ring.reserve(*points);
            for (std::uint32_t i = 0; i < *points; ++i) {
                const auto lon = reader.read<std::int16_t>();
                const auto lat = reader.read<std::int16_t>();
                if (!lon || !lat)
                    return {};
                ring.push_back({radians(*lat / 100.0), radians(*lon / 100.0)});
            }
            polygon.rings.push_back(std::move(ring));
        }
        polygons.push_back(std::move(polygon));
    }
    return reader.atEnd() ? polygons : std::vector<LandPolygon>{};
}

const std::vector<LandPolygon>& land(LandDetail detail)
{
    static const auto load = [](const char* name) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<LandPolygon>{};
        const QByteArray bytes = file.readAll();
        return parseLand(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    if (detail == LandDetail::Coarse) {
        static const std::vector<LandPolygon> coarse = load(":/maps/land-110m.bin");
        return coarse;
    }
    static const std::vector<LandPolygon> fine = load(":/maps/land-50m.bin");
    return fine;
}

PlaneRing rimRing(double discAngle)
{
    PlaneRing ring;
    ring.push_back(AzimuthalProjection::polar(0, discAngle));
    appendRimArc(ring, 0, TwoPi - 1e-9, discAngle);
    return ring;
}

std::vector<PlaneRing> clipLand(const std::vector<LandPolygon>& polygons, const AzimuthalProjection& projection,
                                double discAngle)
{
    std::vector<PlaneRing> out;
    const double maxPlaneKm = discAngle * earthRadiusKm() / 150;
    for (const LandPolygon& polygon : polygons) {
        std::vector<Fragment> fragments;
        bool rimInLand = true;  // for a polygon none of whose rings crosses the rim
        std::vector<PlaneRing> whole;
        for (const auto& sourceRing : polygon.rings) {
            if (sourceRing.size() < 3)
                continue;
            const std::vector<GeoPoint> ring = densify(sourceRing, projection, maxPlaneKm);
            const std::size_t n = ring.size();
            if (n < 3)
                continue;
            std::vector<char> inside(n);
            std::size_t insideCount = 0;
            for (std::size_t i = 0; i < n; ++i) {
                inside[i] = projection.angleFromCentre(ring[i]) < discAngle;
                insideCount += inside[i] ? 1 : 0;
            }
            if (insideCount == n) {
                PlaneRing projected;
                projected.reserve(n);
                for (const GeoPoint& p : ring)
                    projected.push_back(projection.project(p));
                // The rim is to the right of a ring that runs counter-clockwise on the plane.
                rimInLand = rimInLand && signedArea(projected) > 0;
                whole.push_back(std::move(projected));
                continue;
            }
            if (insideCount == 0) {
                // The centre, and with it the whole disc, is to the right of this ring?
                const int turns = turnsAroundCentre(projection, ring);
                bool centreToTheRight = turns > 0;
                if (turns == 0) {
                    PlaneRing projected;
                    projected.reserve(n);
                    for (const GeoPoint& p : ring)
                        projected.push_back(projection.project(p));
                    centreToTheRight = signedArea(projected) > 0;
                }
                rimInLand = rimInLand && centreToTheRight;
                continue;
            }
            // Cut the ring where it crosses the rim, starting just after a point outside.
            std::size_t start = 0;
            while (inside[start])
                ++start;
            Fragment* current = nullptr;
            for (std::size_t step = 1; step <= n; ++step) {
                const std::size_t i = (start + step) % n;
                const std::size_t previous = (start + step - 1) % n;
                if (inside[i] && !inside[previous]) {
                    fragments.emplace_back();
                    current = &fragments.back();
                    current->entry = rimCrossing(projection, ring[i], ring[previous], discAngle);
                    current->points.push_back(AzimuthalProjection::polar(current->entry, discAngle));
                }
                if (inside[i]) {
                    current->points.push_back(projection.project(ring[i]));
                } else if (inside[previous]) {
                    current->exit = rimCrossing(projection, ring[previous], ring[i], discAngle);
                    current->points.push_back(AzimuthalProjection::polar(current->exit, discAngle));
                    current = nullptr;
                }
            }
        }
        if (fragments.empty()) {
            if (rimInLand && !polygon.rings.empty())
                out.push_back(rimRing(discAngle));
        } else {
            // Where a ring leaves the disc the land is to its right, at greater
            // azimuths: follow the rim that way to the next place where a ring enters.
            for (Fragment& first : fragments) {
                if (first.used)
                    continue;
                PlaneRing ring;
                Fragment* fragment = &first;
                while (!fragment->used) {
                    fragment->used = true;
                    ring.insert(ring.end(), fragment->points.begin(), fragment->points.end());
                    Fragment* next = nullptr;
                    double best = 3 * TwoPi;
                    for (Fragment& candidate : fragments) {
                        const double gap = wrapAngle(candidate.entry - fragment->exit);
                        if (gap < best && (!candidate.used || &candidate == &first)) {
                            best = gap;
                            next = &candidate;
                        }
                    }
                    if (!next)
                        break;
                    appendRimArc(ring, fragment->exit, next->entry, discAngle);
                    fragment = next;
                }
                out.push_back(std::move(ring));
            }
        }
        for (PlaneRing& ring : whole)
            out.push_back(std::move(ring));
    }
    return out;
}

}  // namespace quorvel::maps
