// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/projection.h"

#include "geometry/constants.h"

#include <algorithm>
#include <cmath>

namespace quorvel::maps {

// Spherical geometry for the map: angles and points along great circles, and the projection from
// geographic points to a plane in kilometres. Angles are in radians throughout; only the final
// step in polar() multiplies by the earth's radius. project() combines azimuth and central angle,
// so distance and course from the centre stay true.
double earthRadiusKm() { return static_cast<double>(EarthRadiusKm); }
// Half the earth's circumference, the distance to the antipode.
double rimKm() { return Pi * earthRadiusKm(); }

namespace {
struct Vector3 {
    double x, y, z;
};

Vector3 toVector(GeoPoint p)
{
    const double c = std::cos(p.latitude);
    return {c * std::cos(p.longitude), c * std::sin(p.longitude), std::sin(p.latitude)};
}

GeoPoint toGeo(Vector3 v)
{
    return {std::atan2(v.z, std::hypot(v.x, v.y)), std::atan2(v.y, v.x)};
}
}  // namespace

double centralAngle(GeoPoint a, GeoPoint b)
{
    const Vector3 u = toVector(a);
    const Vector3 v = toVector(b);
    const double cx = u.y * v.z - u.z * v.y;
    const double cy = u.z * v.x - u.x * v.z;
    const double cz = u.x * v.y - u.y * v.x;
    // atan2 of cross and dot product stays accurate for very small and nearly opposite angles,
    // where an arc cosine loses digits.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), u.x * v.x + u.y * v.y + u.z * v.z);
}

GeoPoint destination(GeoPoint from, double course, double angle)
{
    // Rounding can push the sum just past 1, for which asin returns NaN.
    const double lat = std::asin(std::clamp(std::sin(from.latitude) * std::cos(angle)
                                                + std::cos(from.latitude) * std::sin(angle) * std::cos(course),
                                            -1.0, 1.0));
    const double lon = from.longitude
                       + std::atan2(std::sin(course) * std::sin(angle) * std::cos(from.latitude),
                                    std::cos(angle) - std::sin(from.latitude) * std::sin(lat));
    // Brings the longitude back to -180 to 180 degrees.
    return {lat, std::remainder(lon, 2 * Pi)};
}

GeoPoint interpolate(GeoPoint a, GeoPoint b, double t)
{
    const double angle = centralAngle(a, b);
    // Equal points would otherwise divide zero by zero below.
    if (angle < 1e-12)
        return a;
    const Vector3 u = toVector(a);
    const Vector3 v = toVector(b);
    const double s = std::sin(angle);
    const double wa = std::sin((1 - t) * angle) / s;
    const double wb = std::sin(t * angle) / s;
    return toGeo({wa * u.x + wb * v.x, wa * u.y + wb * v.y, wa * u.z + wb * v.z});
}

AzimuthalProjection::AzimuthalProjection(GeoPoint centre)
    : centre_(centre), sinLat_(std::sin(centre.latitude)), cosLat_(std::cos(centre.latitude))
{
}

double AzimuthalProjection::angleFromCentre(GeoPoint p) const { return centralAngle(centre_, p); }

double AzimuthalProjection::azimuth(GeoPoint p) const
{
    const double dlon = p.longitude - centre_.longitude;
    const double a = std::atan2(std::sin(dlon) * std::cos(p.latitude),
                                cosLat_ * std::sin(p.latitude) - sinLat_ * std::cos(p.latitude) * std::cos(dlon));
    // Shifts the result to 0 to 360 degrees: -90 becomes 270.
    return a < 0 ? a + 2 * Pi : a;
}

PlanePoint AzimuthalProjection::polar(double azimuth, double angle)
{
    const double r = angle * earthRadiusKm();
    // x points east and y north, so azimuth 0 lies on the y axis.
    return {r * std::sin(azimuth), r * std::cos(azimuth)};
}

PlanePoint AzimuthalProjection::project(GeoPoint p) const { return polar(azimuth(p), angleFromCentre(p)); }

}  // namespace quorvel::maps
