// SPDX-License-Identifier: GPL-3.0-or-later
// The terms (stored angles with their sines and cosines in double) of the
// positions the fast calculation takes: locators' centres from the centre
// tables, the centres of the cells of two and four characters from small
// tables of their own, any other stored angle from std::sin and std::cos.
// Every table holds the exact conversion's stored angle and what std::sin and
// std::cos give for it, so that a look-up only saves the conversion and the
// two calls.
#include "geometry/fast/fast_path.h"

#include "geometry/constants.h"
#include "geometry/grid_cell.h"

#include <cmath>
#include <string>

namespace quorvel::fast {

namespace {

centres::Centre termsOf(const Real48& angle)
{
    const double value = angle.exactDouble();
    return {angle, std::sin(value), std::cos(value)};
}

/// The centres of the cells of two and four characters along one axis, with
/// their terms, by the index of the cell: field for two characters, field
/// times 10 plus square for four.
struct LargeCellTerms {
    centres::Centre fields[18];
    centres::Centre squares[180];

    /// `latitude` picks the axis: the locator's second character of each pair.
    explicit LargeCellTerms(bool latitude)
    {
        // Each centre of the axis is the exact conversion of a cell on the
        // other axis' first field and square.
        const auto termsOfCell = [latitude](const std::string& locator) {
            const GridCellCentre centre = *gridCellCentre(locator);
            return termsOf(latitude ? centre.latitude : centre.longitude);
        };
        for (int field = 0; field < 18; ++field) {
            const auto fieldLetter = static_cast<char>('A' + field);
            fields[field] = termsOfCell(latitude ? std::string{'A', fieldLetter} : std::string{fieldLetter, 'A'});
            for (int square = 0; square < 10; ++square) {
                const auto digit = static_cast<char>('0' + square);
                squares[field * 10 + square] = termsOfCell(latitude ? std::string{'A', fieldLetter, '0', digit}
                                                                    : std::string{fieldLetter, 'A', digit, '0'});
            }
        }
    }
};

const LargeCellTerms& largeCellLatitudes()
{
    static const LargeCellTerms table(true);
    return table;
}

const LargeCellTerms& largeCellLongitudes()
{
    static const LargeCellTerms table(false);
    return table;
}

}  // namespace

PositionTerms positionTerms(CentreKey key)
{
    return {centres::latitudes().centres[key.latitude], centres::longitudes().centres[key.longitude]};
}

PositionTerms positionTerms(const Real48& latitude, const Real48& longitude)
{
    return {termsOf(latitude), termsOf(longitude)};
}

std::optional<PositionTerms> cellTerms(std::string_view capitals)
{
    // Two and four characters: the tables' entries, once the characters are
    // checked as gridCellCentre checks them.
    if ((capitals.size() == 2 || capitals.size() == 4) && isGridLocator(capitals)) {
        const int longitudeField = capitals[0] - 'A';
        const int latitudeField = capitals[1] - 'A';
        if (capitals.size() == 2)
            return PositionTerms{largeCellLatitudes().fields[latitudeField], largeCellLongitudes().fields[longitudeField]};
        return PositionTerms{largeCellLatitudes().squares[latitudeField * 10 + (capitals[3] - '0')],
                             largeCellLongitudes().squares[longitudeField * 10 + (capitals[2] - '0')]};
    }
    const std::optional<GridCellCentre> centre = gridCellCentre(capitals);
    if (!centre)
        return std::nullopt;
    return positionTerms(centre->latitude, centre->longitude);
}

std::optional<PositionTerms> CellTermsCache::terms(std::string_view capitals)
{
    if (capitals.size() != 8 || !isGridLocator(capitals))
        return cellTerms(capitals);
    const auto indexOf = [capitals](std::size_t at) {
        return (((capitals[at] - 'A') * 10 + (capitals[2 + at] - '0')) * 24 + (capitals[4 + at] - 'A')) * 10 +
               (capitals[6 + at] - '0');
    };
    if (!latitudes_) {
        latitudes_ = std::make_unique<AxisTerms[]>(PerAxis);
        longitudes_ = std::make_unique<AxisTerms[]>(PerAxis);
    }
    AxisTerms& latitude = latitudes_[indexOf(1)];
    AxisTerms& longitude = longitudes_[indexOf(0)];
    if (latitude.angle == Real48() || longitude.angle == Real48()) {
        // Each axis of the centre depends on that axis' characters alone:
        // both entries are the exact conversion's, whichever was missing.
        const GridCellCentre centre = *gridCellCentre(capitals);
        const centres::Centre latitudeTerms = termsOf(centre.latitude);
        const centres::Centre longitudeTerms = termsOf(centre.longitude);
        latitude = {latitudeTerms.angle, latitudeTerms.sine, latitudeTerms.cosine};
        longitude = {longitudeTerms.angle, longitudeTerms.sine, longitudeTerms.cosine};
    }
    return PositionTerms{{latitude.angle, latitude.sine, latitude.cosine},
                         {longitude.angle, longitude.sine, longitude.cosine}};
}

}  // namespace quorvel::fast
