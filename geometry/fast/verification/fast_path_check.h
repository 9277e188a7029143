// SPDX-License-Identifier: GPL-3.0-or-later
// The proof that the fast calculation returns what the exact one returns: every
// locator's centre (or every n-th), seen from one own locator, through both, on
// all cores, with every stored value and text compared.
#pragma once

#include "geometry/locator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::verification {

/// Locators' centres in all (CentresPerAxis along each axis, locator.h).
inline constexpr std::int64_t AllCentres = std::int64_t{CentresPerAxis} * CentresPerAxis;

/// The locator of the centre with this number, 0 to AllCentres - 1: latitude
/// index times 4320 plus longitude index (CentreKey, geometry/locator.h).
std::string locatorOfCentre(std::int64_t number);

struct Difference {
    std::string locator;  ///< the contact
    std::string what;     ///< e.g. "distance", "Latitude bytes", "result line"
    std::string fast;
    std::string exact;
};

struct Report {
    std::int64_t contacts = 0;
    /// Contacts whose bearing the fast path left to the exact calculation.
    std::int64_t fallbacks = 0;
    /// Contacts whose great circle (course, long path) the fast path left to
    /// the exact calculation.
    std::int64_t greatCircleFallbacks = 0;
    std::int64_t differences = 0;
    /// The first differences found (at most maxListed of them).
    std::vector<Difference> listed;
};

struct Options {
    /// Every stride-th centre, starting with `offset`: 1 checks them all.
    std::int64_t stride = 1;
    std::int64_t offset = 0;
    /// Worker threads; 0 for one per core.
    unsigned threads = 0;
    std::size_t maxListed = 20;
};

/// Seen from `ownLocator` (six characters within LocatorLimits), every chosen
/// centre goes through the fast and the exact calculation: the conversion's
/// stored bytes and hemispheres, the coordinate texts, the distance, the
/// north-south leg, the direction and its text, the great circle's whole
/// degrees and kilometres (fast path and the one used), the result line, and the
/// statistics (their stored bytes and box texts, restarted every 32767
/// contacts). Throws std::invalid_argument for an own text that is no locator.
Report compareFromOwnLocator(std::string_view ownLocator, const Options& options = {});

}  // namespace quorvel::verification
