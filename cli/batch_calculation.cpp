/*
 * Takes one typed locator at a time through calculation functions that share state_: the text
 * becomes codes, then coordinates, then a case that decides what the result holds. An awaited own
 * locator replaces the label and own position that later calls are classified against.
 */
#include "cli/batch_calculation.h"

#include <algorithm>

namespace quorvel::cli {

BatchCalculation::BatchCalculation() : ownLocatorLabel_(DefaultOwnLocator)
{
    restoreDefaultOwnPosition(state_);
    resetStatistics(state_);
}

void BatchCalculation::awaitNewOwnLocator()
{
    // The qualified name picks the free function; the bare name would find this member.
    quorvel::awaitNewOwnLocator(state_);
}

std::optional<Confirmation> BatchCalculation::Confirm(std::string_view typed)
{
    state_.KeyCount = 0;
    const std::string text = capitals(typed);
    const std::optional<LocatorCodeArray> codes = locatorCodesOf(text);
    // Text that gives no codes leaves the previous locator and the count unchanged.
    if (!codes)
        return std::nullopt;
    state_.LocatorCodes = *codes;
    state_.LocatorText = text;
    state_.QsoCount = checkedInt16(state_.QsoCount + 1);
    convertLocatorCodes(state_);

    Confirmation result;
    result.locator = text;
    result.coordinates = showCoordinates(state_);
    // While a new own locator is awaited the label is hidden; this locator
    // becomes its text and the own position, and is not counted.
    if (state_.OwnLocatorPending) {
        ownLocatorLabel_ = text;
        takeConfirmedAsOwnPosition(state_);
    }
    // OwnLocatorPending is still set here and is cleared only after the classification.
    result.kind = classifyConfirmedLocator(state_, ownLocatorLabel_);
    switch (result.kind) {
    case ConfirmedLocatorCase::NewOwnLocator:
        result.logLine = ownLocatorLine(text);
        state_.OwnLocatorPending = false;
        return result;
    case ConfirmedLocatorCase::ContactInOwnLocator:
        // Set before the result line and statistics, which read the state; direction stays unset.
        state_.Distance = Real48();
        break;
    case ConfirmedLocatorCase::Contact:
        result.direction = computeBearing(state_);
        break;
    }
    result.logLine = resultLine(state_);
    result.statistics = updateStatistics(state_);
    result.distance = floatToStr(state_.Distance.value());
    return result;
}

std::vector<std::string> BatchCalculation::PrintTotalsLines()
{
    return {std::string(), totalLine(state_, TotalKind::Total), totalLine(state_, TotalKind::Best),
            totalLine(state_, TotalKind::Average)};
}

std::string capitals(std::string_view text)
{
    std::string capitals(text);
    // Only a to z change, whatever the C locale: jn58td becomes JN58TD.
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return capitals;
}

}  // namespace quorvel::cli
