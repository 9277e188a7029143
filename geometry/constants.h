// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers the calculation is built on, each written once: pi, the degree
// factor and the earth radius, in the 64-bit-mantissa extended precision that
// every step of the calculation works in.
#pragma once

#include "geometry/real48.h"

namespace quorvel {

/// pi, dimensionless: the extended value nearest to it, 0xC90FDAA22168C235 x
/// 2^-62 (5.0e-20 above pi). Rounded to double it is the double nearest to pi.
inline constexpr Extended Pi = 0xc.90fdaa22168c235p-2L;

/// The degree factor pi/180 in radians per degree: the extended value nearest to
/// pi/180 (0x8EFA351294E9C8AE x 2^-69). Every locator's centre is whole and
/// fractional degrees times this factor.
inline constexpr Extended RadiansPerDegree = 0x8.efa351294e9c8aep-9L;

/// The earth radius in km, of a sphere of 40076 km circumference: 40076 / (2 pi)
/// = 6378.26 km, stored as the extended value 14362640113467954243 x 2^-51
/// (0xC752591630089443 x 2^-51), 0.68 units in its last place above the true
/// quotient (one unit above the nearest extended value), as every distance of
/// the program has always been measured.
inline constexpr Extended EarthRadiusKm = 0xc.752591630089443p+9L;

}  // namespace quorvel
