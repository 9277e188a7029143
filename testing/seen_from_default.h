// SPDX-License-Identifier: GPL-3.0-or-later
// A calculation state as the window holds it after starting: the default own
// position, with one locator converted, for the tests of the bearing's steps.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/locator.h"

#include <string_view>

namespace quorvel::test_support {

/// The default own position and the locator's codes and centre.
inline CalcState seenFromDefault(std::string_view locator)
{
    CalcState state;
    state.OwnLongitude = DefaultOwnLongitude;
    state.OwnLatitude = DefaultOwnLatitude;
    state.LocatorCodes = locatorCodesOf(locator).value();
    convertLocatorCodes(state);
    return state;
}

}  // namespace quorvel::test_support
