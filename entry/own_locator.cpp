// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/own_locator.h"

#include <cstdint>
#include <cstring>

namespace quorvel {

// Changes the own position and the pending flag in the shared CalcState and decides what a
// confirmed locator counts as. Taking over copies the confirmed position but leaves
// OwnLocatorPending set, because classifyConfirmedLocator still reads it to tell a new own locator
// from a contact of 0 km.
void awaitNewOwnLocator(CalcState& state)
{
    state.OwnLocatorPending = true;
}

void restoreDefaultOwnPosition(CalcState& state)
{
    state.OwnLongitude = DefaultOwnLongitude;
    state.OwnLatitude = DefaultOwnLatitude;
    state.OwnLocatorPending = false;
}

void takeConfirmedAsOwnPosition(CalcState& state)
{
    state.OwnLatitude = state.Latitude;
    state.OwnLongitude = state.Longitude;
}

ConfirmedLocatorCase classifyConfirmedLocator(const CalcState& state, std::string_view ownLocatorText)
{
    const std::string_view locator = state.LocatorText;
    bool same = locator.size() == ownLocatorText.size();
    if (same && locator.size() == 6) {
        // The usual texts, compared as a 4-byte and a 2-byte word without a library call.
        std::uint32_t a4, b4;
        std::uint16_t a2, b2;
        std::memcpy(&a4, locator.data(), 4);
        std::memcpy(&b4, ownLocatorText.data(), 4);
        std::memcpy(&a2, locator.data() + 4, 2);
        std::memcpy(&b2, ownLocatorText.data() + 4, 2);
        same = a4 == b4 && a2 == b2;
    } else if (same) {
        same = locator == ownLocatorText;
    }
    // A differing text is a contact even while OwnLocatorPending is set, so NewOwnLocator results
    // only if the caller passes the own text already replaced by the new one.
    if (!same)
        return ConfirmedLocatorCase::Contact;
    return state.OwnLocatorPending ? ConfirmedLocatorCase::NewOwnLocator : ConfirmedLocatorCase::ContactInOwnLocator;
}

}  // namespace quorvel
