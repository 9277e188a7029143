// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/centre_tables.h"

#include "geometry/locator.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace quorvel::fast::centres {

namespace {

constexpr int subsquares = 24;
constexpr int squares = 10;
constexpr int perField = squares * subsquares;
/// The code of the digit 0 (its character code minus 65).
constexpr std::int16_t digitZero = '0' - 65;

/// Fills one axis from the exact conversion of every field, square and subsquare.
std::unique_ptr<Axis> axisOf(Real48 (*exactCentre)(std::int16_t, std::int16_t, std::int16_t), char positive,
                             char negative)
{
    auto axis = std::make_unique<Axis>();
    for (int index = 0; index < PerAxis; ++index) {
        const auto field = static_cast<std::int16_t>(index / perField);
        const auto square = static_cast<std::int16_t>(digitZero + index / subsquares % squares);
        const auto subsquare = static_cast<std::int16_t>(index % subsquares);
        Centre& centre = axis->centres[index];
        centre.angle = exactCentre(field, square, subsquare);
        centre.sine = std::sin(centre.value());
        centre.cosine = std::cos(centre.value());
        // As the conversion decides it: east or north when |angle| equals angle.
        axis->hemisphere[index] = std::fabs(centre.angle.value()) == centre.angle.value() ? positive : negative;
    }
    return axis;
}

std::unique_ptr<CentreText[]> textsOf(const Axis& axis)
{
    auto texts = std::make_unique<CentreText[]>(PerAxis);
    for (int index = 0; index < PerAxis; ++index) {
        const char hemisphere[] = {' ', axis.hemisphere[index]};
        const CoordinateText text = coordinateText(axis.centres[index].angle, std::string_view(hemisphere, 2));
        CentreText& entry = texts[index];
        std::memcpy(entry.characters, text.data(), text.size());
        entry.length = static_cast<std::uint8_t>(text.size());
    }
    return texts;
}

}  // namespace

// Filled once, by the first thread to ask, and kept to the end of the program.
const Axis* makeLongitudes() { return axisOf(&longitudeCentre, 'E', 'W').release(); }

const Axis* makeLatitudes() { return axisOf(&latitudeCentre, 'N', 'S').release(); }

const CentreText* makeTexts(const Axis& axis) { return textsOf(axis).release(); }

}  // namespace quorvel::fast::centres
