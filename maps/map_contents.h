// SPDX-License-Identifier: GPL-3.0-or-later
// What a map shows, gathered contact by contact: each distinct locator once
// (per own position it was worked from), with its count, so that the memory
// grows with the distinct locators, not with the input.
#pragma once

#include "maps/projection.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::maps {

struct OwnPosition {
    std::string locator;
    GeoPoint position;
};

/// The contacts of one locator worked from one own position.
struct Spot {
    std::size_t own = 0;       ///< index into MapContents::ownPositions()
    std::string locator;
    GeoPoint position;         ///< the locator's cell centre
    std::int32_t km = 0;
    std::size_t count = 0;
    std::string call;          ///< the first call worked there, empty when the log names none
    std::string band;          ///< the first band, empty when the log names none
    bool mixedBands = false;   ///< contacts on more than one band
};

/// The totals that the log prints: best, total and the average rounded to the
/// even neighbour, as the window keeps them.
struct MapTotals {
    std::int64_t contacts = 0;
    std::int64_t bestKm = 0;
    std::int64_t totalKm = 0;
    std::int64_t averageKm = 0;
};

enum class MapFormat { Svg, Png, Pdf };

/// The format that the file name's extension names (.svg, .png, .pdf, in any
/// case); none for any other.
std::optional<MapFormat> mapFormatFor(std::string_view path);

/// How a map is drawn.
struct MapOptions {
    int sizePixels = 1600;               ///< the PNG's side; the SVG's and the PDF page's at 96 per inch
    std::optional<double> radiusKm;      ///< none: the smallest extent that holds every contact
};

class MapContents {
public:
    /// Makes `locator` at `position` the own position of the contacts that
    /// follow; the same locator again is not added twice.
    void setOwnPosition(const std::string& locator, GeoPoint position);
    /// Adds one contact from the current own position; ignored before any.
    void addContact(const std::string& locator, GeoPoint position, std::int32_t km, const std::string& call,
                    const std::string& band);

    const std::vector<OwnPosition>& ownPositions() const { return own_; }
    /// The spots in the order their locators first appeared.
    const std::vector<Spot>& spots() const { return spots_; }
    /// Every distinct band, in the order of first appearance, with its contacts.
    const std::vector<std::pair<std::string, std::size_t>>& bands() const { return bands_; }

    /// The totals of the contacts added.
    MapTotals totals() const;

    std::string title;    ///< the input's name

private:
    std::vector<OwnPosition> own_;
    std::optional<std::size_t> current_;
    std::vector<Spot> spots_;
    /// The spot of each own position's locator: the key is the locator, a blank
    /// and the own position's index.
    std::unordered_map<std::string, std::size_t> index_;
    std::string key_;
    std::vector<std::pair<std::string, std::size_t>> bands_;
    std::int64_t contacts_ = 0;
    std::int64_t bestKm_ = 0;
    std::int64_t totalKm_ = 0;
};

}  // namespace quorvel::maps
