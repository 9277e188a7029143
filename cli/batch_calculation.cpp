#include "batch_calculation.h"

#include <algorithm>

namespace quorvel::cli {

BatchCalculation::BatchCalculation() : ownLocatorLabel_(DefaultOwnLocator)
{
    RestoreDefaultOwnPosition(state_);
    ResetStatistics(state_);
}

void BatchCalculation::AwaitNewOwnLocator()
{
    quorvel::AwaitNewOwnLocator(state_);
}

std::optional<Confirmation> BatchCalculation::Confirm(std::string_view typed)
{
    state_.KeyCount = 0;
    const std::string text = Capitals(typed);
    const std::optional<LocatorCodeArray> codes = LocatorCodesOf(text);
    if (!codes)
        return std::nullopt;
    state_.LocatorCodes = *codes;
    state_.LocatorText = text;
    state_.QsoCount = CheckedInt16(state_.QsoCount + 1);
    ConvertLocatorCodes(state_);

    Confirmation result;
    result.locator = text;
    result.coordinates = ShowCoordinates(state_);
    // While a new own locator is awaited the label is hidden; this locator
    // becomes its text and the own position, and is not counted.
    if (state_.OwnLocatorPending) {
        ownLocatorLabel_ = text;
        TakeConfirmedAsOwnPosition(state_);
    }
    result.kind = ClassifyConfirmedLocator(state_, ownLocatorLabel_);
    switch (result.kind) {
    case ConfirmedLocatorCase::NewOwnLocator:
        result.logLine = OwnLocatorLine(text);
        state_.OwnLocatorPending = false;
        return result;
    case ConfirmedLocatorCase::ContactInOwnLocator:
        state_.Distance = Real48();
        break;
    case ConfirmedLocatorCase::Contact:
        result.direction = ComputeBearing(state_);
        break;
    }
    result.logLine = ResultLine(state_);
    result.statistics = UpdateStatistics(state_);
    result.distance = FloatToStr(state_.Distance.value());
    return result;
}

std::vector<std::string> BatchCalculation::PrintTotalsLines()
{
    return {std::string(), TotalLine(state_, TotalKind::Total), TotalLine(state_, TotalKind::Best),
            TotalLine(state_, TotalKind::Average)};
}

std::string Capitals(std::string_view text)
{
    std::string capitals(text);
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return capitals;
}

}  // namespace quorvel::cli
