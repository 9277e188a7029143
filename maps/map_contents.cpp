// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/map_contents.h"

#include <algorithm>

namespace quorvel::maps {

std::optional<MapFormat> mapFormatFor(std::string_view path)
{
    // Only the part after the last slash is searched, so a dot in a folder name is not taken for
    // an extension.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name that merely starts with its only dot, such as ".svg", has no extension.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    std::string suffix(name.substr(dot + 1));
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (suffix == "svg")
        return MapFormat::Svg;
    if (suffix == "png")
        return MapFormat::Png;
    if (suffix == "pdf")
        return MapFormat::Pdf;
    return std::nullopt;
}

void MapContents::setOwnPosition(const std::string& locator, GeoPoint position)
{
    if (current_ && own_[*current_].locator == locator)
        return;
    // Going back to an earlier locator reuses its entry and first position, so A, B, A leaves two
    // entries with A current. Entries are never removed, which keeps the indexes held in spots and
    // keys valid.
    for (std::size_t i = 0; i < own_.size(); ++i) {
        if (own_[i].locator == locator) {
            current_ = i;
            return;
        }
    }
    own_.push_back({locator, position});
    current_ = own_.size() - 1;
}

void MapContents::addContact(const std::string& locator, GeoPoint position, std::int32_t km, const std::string& call,
                             const std::string& band)
{
    if (!current_)
        return;
    ++contacts_;
    bestKm_ = std::max<std::int64_t>(bestKm_, km);
    totalKm_ += km;
    // The own position's index is part of the key, so one locator worked from two own positions
    // makes two spots.
    key_.assign(locator);
    key_ += ' ';
    key_ += std::to_string(*current_);
    auto found = index_.find(key_);
    if (found == index_.end()) {
        found = index_.emplace(key_, spots_.size()).first;
        // The count starts at 0 because the shared increment below also counts this first contact.
        // Later contacts leave position and km as they are.
        spots_.push_back({*current_, locator, position, km, 0, call, band, false});
    }
    Spot& spot = spots_[found->second];
    ++spot.count;
    if (spot.call.empty())
        spot.call = call;
    // Contacts without a band neither set the band nor make it mixed.
    if (spot.band.empty())
        spot.band = band;
    else if (!band.empty() && band != spot.band)
        spot.mixedBands = true;
    if (!band.empty()) {
        // Tries the band added last before searching them all; the counts come out the same either
        // way.
        if (!bands_.empty() && bands_.back().first == band) {
            ++bands_.back().second;
            return;
        }
        auto known = std::find_if(bands_.begin(), bands_.end(), [&](const auto& entry) { return entry.first == band; });
        if (known == bands_.end())
            bands_.emplace_back(band, 1);
        else
            ++known->second;
    }
}

MapTotals MapContents::totals() const
{
    MapTotals totals{contacts_, bestKm_, totalKm_, 0};
    if (contacts_ > 0) {
        totals.averageKm = totalKm_ / contacts_;
        const std::int64_t remainder = totalKm_ % contacts_;
        // An exact half goes to the even neighbour: 5 km over 2 contacts stays at 2, 7 km over 2
        // becomes 4.
        if (2 * remainder > contacts_ || (2 * remainder == contacts_ && totals.averageKm % 2 != 0))
            ++totals.averageKm;
    }
    return totals;
}

}  // namespace quorvel::maps
