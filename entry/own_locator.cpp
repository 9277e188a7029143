#include "entry/own_locator.h"

namespace quorvel {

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
    if (state.LocatorText != ownLocatorText)
        return ConfirmedLocatorCase::Contact;
    return state.OwnLocatorPending ? ConfirmedLocatorCase::NewOwnLocator : ConfirmedLocatorCase::ContactInOwnLocator;
}

}  // namespace quorvel
