// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/totals.h"

#include <algorithm>
#include <charconv>

namespace quorvel {

namespace {
/// General format with 15 significant digits; an exponent is written as E15 or E-7.
std::string generalText(Extended value)
{
    char buffer[64];
    // The text ends at result.ptr, because to_chars writes no terminating null.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        const bool negativeExponent = text[e + 1] == '-';
        // The exponent arrives with a sign and at least two digits, so its digits start two places
        // after the 'e'. Leading zeros go, but the min keeps one digit even if all are zeros:
        // 1e-07 becomes 1E-7, 1e+15 becomes 1E15.
        std::string digits = text.substr(e + 2);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        text = mantissa + "E" + (negativeExponent ? "-" : "") + digits;
    }
    return text;
}

/// A distance box: blanks, the number, " km"; sets PadWidth and PadText.
BoxText distanceBoxText(CalcState& state, const std::string& paddingFor, const std::string& shown)
{
    // The width comes from paddingFor, not from the text shown, so the two may differ in length,
    // as they can for the total.
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(paddingFor.size()));
    makePadding(state, state.PadWidth);
    BoxText box(state.PadText);
    box.append(shown).append(" km");
    return box;
}
}  // namespace

void makePadding(CalcState& state, std::int16_t width)
{
    constexpr std::string_view blanks = "        ";
    // Blanks and number together fill nine columns: width 3 gives six blanks. Beyond width 7
    // nothing is padded and the text simply grows.
    state.PadText = (width >= 1 && width <= 7) ? blanks.substr(0, static_cast<std::size_t>(9 - width))
                                               : std::string_view();
}

std::string floatToStr(Extended value)
{
    // The range is tested before the cast, since converting a value that long long cannot hold is
    // undefined. NaN fails both comparisons and goes to generalText.
    if (value > -1e15L && value < 1e15L) {
        const auto whole = static_cast<long long>(value);
        if (static_cast<Extended>(whole) == value)
            return intToStr(whole);
    }
    return generalText(value);
}

std::string intToStr(long long value)
{
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

LineText resultLine(CalcState& state)
{
    const std::string number = floatToStr(state.Distance.value());
    // The extra 2 narrows the column to seven: 474 counts as width 5 and gets four blanks. A
    // number of six or more characters gets none and follows the locator directly.
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(number.size()) + 2);
    makePadding(state, state.PadWidth);
    LineText line(state.LocatorText);
    line.append(state.PadText).append(number).append(" km.");
    return line;
}

void updateStatistics(CalcState& state)
{
    if (state.BestDistance < state.Distance)
        state.BestDistance = state.Distance;
    state.TotalDistance = Real48::store(state.TotalDistance.value() + state.Distance.value());
    // The average is taken from the total just stored, so the addition must come first. A total of
    // 1368 over 3 contacts gives 456.
    state.AverageDistance = Real48::store(roundToInt(state.TotalDistance.value() / state.QsoCount));
    state.NumberText = intToStr(state.QsoCount);
}

StatisticsTexts statisticsTexts(CalcState& state)
{
    StatisticsTexts texts;
    const std::string best = floatToStr(state.BestDistance.value());
    texts.best = distanceBoxText(state, best, best);
    // Each call overwrites PadWidth and PadText, so a box must be finished before the next one
    // starts.
    texts.total = distanceBoxText(state, floatToStr(state.TotalDistance.value()),
                                  intToStr(roundToInt(state.TotalDistance.value())));
    const std::string average = floatToStr(state.AverageDistance.value());
    texts.average = distanceBoxText(state, average, average);
    // The count's column is five wide: "1" counts as width 5 and gets four blanks, while four
    // digits get none.
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(state.NumberText.size()) + 4);
    makePadding(state, state.PadWidth);
    texts.count = state.PadText.view();
    // This is NumberText, not QsoCount, so after resetStatistics the box repeats the earlier count
    // until updateStatistics runs again.
    texts.count.append(state.NumberText);
    return texts;
}

void resetStatistics(CalcState& state)
{
    state.QsoCount = 0;
    state.BestDistance = Real48{};
    state.TotalDistance = Real48{};
    state.AverageDistance = Real48{};
}

LineText ownLocatorLine(std::string_view locator)
{
    LineText line("Own Loc.: ");
    line.append(locator);
    return line;
}

std::string totalLine(CalcState& state, TotalKind kind)
{
    const char* label = "Total  : ";
    Extended value = state.TotalDistance.value();
    if (kind == TotalKind::Best) {
        label = "Best   : ";
        value = state.BestDistance.value();
    } else if (kind == TotalKind::Average) {
        label = "Average: ";
        value = state.AverageDistance.value();
    }
    const std::string number = floatToStr(value);
    // PadWidth keeps the bare length while the blanks are made for two more: 1368 leaves PadWidth
    // at 4 and PadText at three blanks.
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(number.size()));
    makePadding(state, checkedInt16(state.PadWidth + 2));
    return label + state.PadText.str() + number + " km.";
}

}  // namespace quorvel
