// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/bearing.h"

#include "geometry/constants.h"

#include <cmath>

namespace quorvel {

namespace {
/// The sine and cosine of the last angle asked for. Every distance needs those
/// of the own latitude, which rarely changes, and a bearing needs those of the
/// confirmed latitude twice; the results for the same angle are the same.
struct SineAndCosine {
    Extended angle = 0;
    Extended sine = 0;
    Extended cosine = 1;

    void of(Extended newAngle)
    {
        if (newAngle == angle)
            return;
        angle = newAngle;
        sine = std::sin(newAngle);
        cosine = std::cos(newAngle);
    }
};

thread_local SineAndCosine confirmedLatitude;
thread_local SineAndCosine ownLatitude;
}  // namespace

void computeDistance(CalcState& state)
{
    confirmedLatitude.of(state.Latitude.value());
    ownLatitude.of(state.OwnLatitude.value());
    const Extended a = confirmedLatitude.sine * ownLatitude.sine;
    const Extended b = confirmedLatitude.cosine * ownLatitude.cosine;
    const Extended x = std::cos(state.OwnLongitude.value() - state.Longitude.value()) * b + a;
    const Extended centralAngle = centralAngleOfCosine(
        x, state.Latitude == state.OwnLatitude && state.Longitude == state.OwnLongitude);
    state.Distance = Real48::store(roundToInt(centralAngle * EarthRadiusKm + Extended{0.5}));
}

Extended centralAngleOfCosine(Extended cosine, bool samePosition)
{
    Extended x = cosine;
    if (samePosition)
        x = 1;
    else if (x > 1)
        x = 1;
    else if (x < -1)
        x = -1;
    // At x = +-1 the quotient is infinite and the arctangent gives +-pi/2.
    static const Extended halfPi = 2 * std::atan(Extended{1});
    return halfPi - std::atan(x / std::sqrt(1 - x * x));
}

std::int16_t computeBearing(CalcState& state)
{
    computeDistance(state);
    const Real48 d1 = state.Distance;

    const Real48 keptLongitude = state.Longitude;
    state.Longitude = state.OwnLongitude;
    computeDistance(state);
    const Real48 d2 = state.Distance;
    state.Longitude = keptLongitude;

    const Extended d1Value = d1.value();
    const Extended d2Value = d2.value();
    const Real48 eastWest = Real48::store(std::sqrt(std::fabs(d1Value * d1Value - d2Value * d2Value)));
    state.Distance = d1;

    std::int16_t angle = 90;
    if (d2Value != 0)
        angle = checkedInt16(truncToInt(std::atan(eastWest.value() / d2Value) * 180 / Pi + Extended{0.5}));

    const Real48& longitude = state.Longitude;
    const Real48& latitude = state.Latitude;
    if (longitude < state.OwnLongitude && latitude > state.OwnLatitude)
        angle = checkedInt16(360 - angle);
    else if (longitude <= state.OwnLongitude && latitude <= state.OwnLatitude)
        angle = checkedInt16(angle + 180);
    else if (longitude > state.OwnLongitude && latitude < state.OwnLatitude)
        angle = checkedInt16(180 - angle);
    if (angle == 360)
        angle = 0;

    return angle;
}

DirectionText directionText(std::int16_t degrees)
{
    DirectionText text;
    text.appendDigits(degrees).append(DegreeSign);
    return text;
}

}  // namespace quorvel
