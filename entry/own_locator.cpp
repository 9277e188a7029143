#include "own_locator.h"

namespace quorvel {

void AwaitNewOwnLocator(CalcState& state)
{
    state.OwnLocatorPending = true;
}

void RestoreDefaultOwnPosition(CalcState& state)
{
    state.OwnLongitude = DefaultOwnLongitude;
    state.OwnLatitude = DefaultOwnLatitude;
    state.OwnLocatorPending = false;
}

void TakeConfirmedAsOwnPosition(CalcState& state)
{
    state.OwnLatitude = state.Latitude;
    state.OwnLongitude = state.Longitude;
    state.QsoCount = CheckedInt16(state.QsoCount - 1);
}

ConfirmedLocatorCase ClassifyConfirmedLocator(const CalcState& state, std::string_view ownLocatorText)
{
    if (state.LocatorText != ownLocatorText)
        return ConfirmedLocatorCase::Contact;
    return state.OwnLocatorPending ? ConfirmedLocatorCase::NewOwnLocator : ConfirmedLocatorCase::ContactInOwnLocator;
}

}  // namespace quorvel
