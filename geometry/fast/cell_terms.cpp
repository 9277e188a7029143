// SPDX-License-Identifier: GPL-3.0-or-later
// The terms (stored angles with their sines and cosines in double) of the
// positions the fast calculation takes: locators' centres from the centre
// tables, the centres of the cells of two and four characters from small
// tables of their own, any other stored angle from std::sin and std::cos.
// Every table holds what std::sin and std::cos give for its stored angle, so
// that a look-up only saves the two calls.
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

/// The centres of the cells of two and four characters along one axis, by
/// half degrees: a two-character cell's centre lies on a whole degree (the
/// longitude's on an even one), a four-character cell's on an odd whole
/// degree of longitude or an odd half degree of latitude, so that no two
/// share a place.
struct LargeCellTerms {
    /// Half degrees from -180 up to 180 (the latitudes use the middle half).
    static constexpr int places = 721;
    static constexpr int halfDegreesOffset = 360;
    centres::Centre terms[places];
    bool held[places] = {};

    /// `latitude` picks the axis: the locator's second character of each pair.
    explicit LargeCellTerms(bool latitude)
    {
        // Each centre of the axis is made by the exact conversion of a cell on
        // the other axis' first field and square.
        for (char field = 'A'; field <= 'R'; ++field) {
            take(*gridCellCentre(latitude ? std::string{'A', field} : std::string{field, 'A'}), latitude);
            for (char digit = '0'; digit <= '9'; ++digit)
                take(*gridCellCentre(latitude ? std::string{'A', field, '0', digit} : std::string{field, 'A', digit, '0'}),
                     latitude);
        }
    }

    void take(const GridCellCentre& centre, bool latitude)
    {
        const Real48& angle = latitude ? centre.latitude : centre.longitude;
        const int place = placeOf(angle.exactDouble());
        terms[place] = termsOf(angle);
        held[place] = true;
    }

    /// The place nearest to an angle of -4 to 4 radians (cut, from above 0).
    static int placeOf(double radians)
    {
        constexpr double halfDegreesPerRadian = static_cast<double>(360 / Pi);
        return static_cast<int>(radians * halfDegreesPerRadian + (halfDegreesOffset + 0.5));
    }

    /// The terms of a stored angle when it is a centre of the table.
    const centres::Centre* find(const Real48& angle) const
    {
        const double value = angle.exactDouble();
        if (!(std::fabs(value) <= 3.14))  // 179.9 degrees: every centre, and a place inside
            return nullptr;
        const int place = placeOf(value);
        return held[place] && terms[place].value() == value ? &terms[place] : nullptr;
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
    const centres::Centre* latitudeTerms = largeCellLatitudes().find(latitude);
    const centres::Centre* longitudeTerms = largeCellLongitudes().find(longitude);
    return {latitudeTerms ? *latitudeTerms : termsOf(latitude), longitudeTerms ? *longitudeTerms : termsOf(longitude)};
}

}  // namespace quorvel::fast
