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

/// Cells along each axis for locators of `length` characters (2, 4, 6, 8, 10
/// or 12): 18, 180, 4320, 43200, 1036800 or 10368000.
std::int64_t cellsPerAxis(int length);

/// The locator of `length` characters of the cell with this number, 0 to
/// cellsPerAxis(length)^2 - 1: latitude index times cellsPerAxis plus
/// longitude index, each counted from the west and from the south.
std::string locatorOfCell(int length, std::int64_t number);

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
    /// The contacts' locators have this many characters (2 to 12, even).
    int length = 6;
    /// Every stride-th cell, starting with `offset`: 1 checks them all.
    std::int64_t stride = 1;
    std::int64_t offset = 0;
    /// When not 0, this many cells drawn at random by `seed` instead (the same
    /// cells whatever the threads).
    std::int64_t sample = 0;
    std::uint64_t seed = 1;
    /// Worker threads; 0 for one per core.
    unsigned threads = 0;
    std::size_t maxListed = 20;
};

/// Seen from `ownLocator` (a locator of 2 to 12 characters, grid_cell.h),
/// every chosen cell goes through the fast and the exact calculation, as the
/// contact owner asks for them (by the centres' keys where both are
/// locators' centres, by the positions' terms otherwise): the conversion's
/// stored bytes and hemispheres, the coordinate texts, the terms, the
/// distance, the north-south leg, the direction and its text (by the terms
/// too where both are centres), the great circle's whole degrees and
/// kilometres (fast path and the one used), the result line, and the
/// statistics (their stored bytes and box texts, restarted every 32767
/// contacts). Throws std::invalid_argument for an own text that is no locator.
Report compareFromOwnLocator(std::string_view ownLocator, const Options& options = {});

}  // namespace quorvel::verification
