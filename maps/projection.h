// SPDX-License-Identifier: GPL-3.0-or-later
// The azimuthal equidistant projection on the sphere of the distances: a point
// at D km from the centre lies D km from the middle of the plane, in the
// direction of its great-circle course, north up. The antipode is the rim.
#pragma once

#include "geometry/constants.h"

namespace quorvel::maps {

/// A position on the sphere in radians, north and east positive.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

/// A point of the map's plane in km from the centre, x east and y north.
struct PlanePoint {
    double x = 0;
    double y = 0;
};

/// The earth radius of the distances in km (40076 km round).
double earthRadiusKm();
/// Half the circumference: the distance of the antipode, the map's widest rim.
double rimKm();

/// Degrees to radians and back.
constexpr double Pi = static_cast<double>(quorvel::Pi);
constexpr double radians(double degrees) { return degrees * Pi / 180.0; }
constexpr double degrees(double radians) { return radians * 180.0 / Pi; }

/// The point at `angle` radians along the great circle from `from` towards
/// `course` (radians clockwise from north).
GeoPoint destination(GeoPoint from, double course, double angle);

/// The point at fraction `t` (0 to 1) of the great circle from `a` to `b`.
GeoPoint interpolate(GeoPoint a, GeoPoint b, double t);

/// The central angle between two positions, 0 to pi.
double centralAngle(GeoPoint a, GeoPoint b);

class AzimuthalProjection {
public:
    explicit AzimuthalProjection(GeoPoint centre);

    GeoPoint centre() const { return centre_; }
    /// The central angle from the centre, 0 to pi.
    double angleFromCentre(GeoPoint p) const;
    /// The course from the centre in radians, clockwise from north, 0 up to 2 pi;
    /// 0 at the centre itself.
    double azimuth(GeoPoint p) const;
    /// The place of `p` on the plane, km.
    PlanePoint project(GeoPoint p) const;
    /// The place on the plane at `angle` radians from the centre in the direction `azimuth`.
    static PlanePoint polar(double azimuth, double angle);

private:
    GeoPoint centre_;
    double sinLat_;
    double cosLat_;
};

}  // namespace quorvel::maps
