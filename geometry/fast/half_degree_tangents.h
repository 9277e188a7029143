// SPDX-License-Identifier: GPL-3.0-or-later
// The tangents of the half degrees, where the direction's and the great
// circle's whole degrees round: both read an angle off them instead of an
// arctangent.
#pragma once

#include "geometry/constants.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel::fast {

/// The tangents of the half degrees 0.5 up to 44.5: tangent[k] is that of k -
/// 1/2 degrees (worked out in extended, rounded to double), with -infinity and
/// infinity at the ends. For each of 64 equal parts of 0 to 1, below counts the
/// tangents that lie below the part's lowest value; as they lie more than 1/64
/// apart, at most one more lies inside the part.
struct HalfDegreeTangents {
    static constexpr int parts = 64;
    double tangent[47];
    std::uint8_t below[parts + 1];

    HalfDegreeTangents()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        tangent[0] = -infinity;
        for (int k = 0; k < 45; ++k)
            tangent[k + 1] = static_cast<double>(std::tan((k + Extended{0.5}) * Pi / 180));
        tangent[46] = infinity;
        // The parts' lowest values rise, so each count goes on from the last.
        int count = 0;
        for (int part = 0; part <= parts; ++part) {
            while (count < 45 && tangent[count + 1] < static_cast<double>(part) / parts)
                ++count;
            below[part] = static_cast<std::uint8_t>(count);
        }
    }

    /// How many tangents (of 0.5 up to 44.5 degrees) lie at or below a ratio
    /// from 0 to 1: its whole degrees before rounding, the boundaries around it
    /// being tangent[k] and tangent[k + 1].
    int countAtOrBelow(double ratio) const
    {
        const int k = below[static_cast<int>(ratio * parts)];
        return k + (ratio >= tangent[k + 1]);
    }
};

/// The table, made on first use.
inline const HalfDegreeTangents& halfDegreeTangents()
{
    static const HalfDegreeTangents tangents;
    return tangents;
}

}  // namespace quorvel::fast
