// SPDX-License-Identifier: GPL-3.0-or-later
// The own locator: the station's position from which every distance and antenna
// direction is measured. It is either set (shown in the own-locator label) or
// awaited: after the Change command the next confirmed locator becomes the own
// locator instead of being counted as a contact.
#pragma once

#include "geometry/calc_state.h"

#include <string_view>

namespace quorvel {

/// The Change command, answered Yes or No: the next confirmed locator becomes
/// the own locator. The own position stays as it was until then.
void awaitNewOwnLocator(CalcState& state);

/// The Standard locator command, answered Yes or No: the own position returns
/// to the default (the position shown as ZO31VO) and nothing is awaited.
void restoreDefaultOwnPosition(CalcState& state);

/// The confirmed locator (Longitude, Latitude) becomes the own position, exact
/// copies of the stored values. It is not a contact: the count stays.
void takeConfirmedAsOwnPosition(CalcState& state);

/// What a confirmed locator is, once an awaited own locator has been taken over.
enum class ConfirmedLocatorCase {
    NewOwnLocator,       ///< it has just become the own locator: logged, not counted
    ContactInOwnLocator, ///< the own locator's own text: a contact of 0 km
    Contact,             ///< any other locator: distance and direction computed
};

/// Compares the own locator's text with state.LocatorText as texts (capitals and
/// small letters distinct) and reads OwnLocatorPending.
ConfirmedLocatorCase classifyConfirmedLocator(const CalcState& state, std::string_view ownLocatorText);

}  // namespace quorvel
