// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/fast_path.h"

#include "geometry/fast/digits.h"
#include "geometry/grid_cell.h"

#include <cmath>
#include <cstring>
#include <string_view>

// The fast texts: the result line, the statistics and their boxes of
// geometry/totals.h, written from whole numbers with the digit writers of
// digits.h instead of the general number conversion.

namespace quorvel::fast {

namespace {

constexpr std::string_view blanks = "        ";

/// The blanks makePadding gives for a width.
std::string_view paddingFor(std::int32_t width)
{
    return (width >= 1 && width <= 7) ? std::string_view(blanks.data(), static_cast<std::size_t>(9 - width))
                                      : std::string_view();
}

/// Whether a stored value is a whole number that the general conversion shows
/// as its plain digits (every distance is).
bool isPlainWhole(const Real48& value, long long& whole)
{
    const double v = value.exactDouble();
    if (!(v > -1e15 && v < 1e15))
        return false;
    whole = static_cast<long long>(v);
    return static_cast<double>(whole) == v;
}

/// Whether a stored value is a whole number from 0 to 2^31 - 1, as every
/// distance is: the usual case, told in a few instructions.
bool isSmallWhole(const Real48& value, std::int32_t& whole)
{
    const double v = value.exactDouble();
    if (!(v >= 0 && v < 2147483648.0))
        return false;
    whole = static_cast<std::int32_t>(v);
    return static_cast<double>(whole) == v;
}

/// Round(total / count), ties to even, for a whole total below 2^31 and a
/// count of 1 or more ("The average" in docs/fast-path.md: the double quotient
/// rounds as the extended one does).
std::int32_t roundedAverage(double total, std::int16_t count)
{
    return static_cast<std::int32_t>(std::lrint(total / count));
}

constexpr char eightBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

void writeLongDistanceBox(BoxText& box, unsigned long long value);

/// A distance box's text for a whole number from 0 to 10^20 - 1, written in
/// place: the number right-aligned in 9 characters (or as it is when longer),
/// then " km".
[[gnu::always_inline]] inline void writeDistanceBox(BoxText& box, unsigned long long value)
{
    char* out = box.buffer();
    if (value < 100000000) {
        // The usual box: a blank, the number right-aligned in 8, " km"; eight
        // digits stand without the blank (as paddingFor pads such a number).
        const RightAlignedDigits digits = rightAligned(static_cast<std::uint32_t>(value));
        const std::size_t start = digits.count == 8 ? 0 : 1;
        out[0] = ' ';
        std::memcpy(out + start, &digits.word, 8);
        std::memcpy(out + start + 8, " km", 3);
        box.setSize(start + 11);
        return;
    }
    if (value < 10000000000) {
        // 9 or 10 digits, no blanks: the first one or two, then the last eight as one word.
        const auto high = static_cast<std::uint32_t>(value / 100000000);
        const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(value - std::uint64_t{high} * 100000000));
        const std::size_t numberSize = high >= 10 ? 10 : 9;
        if (numberSize == 10)
            std::memcpy(out, digitPairs + 2 * high, 2);
        else
            out[0] = static_cast<char>('0' + high);
        std::memcpy(out + numberSize - 8, &low, 8);
        std::memcpy(out + numberSize, " km", 3);
        box.setSize(numberSize + 3);
        return;
    }
    writeLongDistanceBox(box, value);
}

/// writeDistanceBox for 11 digits or more, out of line, so that the usual
/// boxes are written in place without a call.
[[gnu::noinline]] void writeLongDistanceBox(BoxText& box, unsigned long long value)
{
    char* out = box.buffer();
    const std::size_t numberSize = digitCount(value);
    const std::size_t width = numberSize;  // as paddingFor(numberSize) pads: no blanks
    std::memcpy(out, eightBlanks, sizeof eightBlanks);  // at most 8 lead the number
    digitsBefore(out + width, value);
    std::memcpy(out + width, " km", 3);
    box.setSize(width + 3);
}

bool writeOtherResultLine(CalcState& state, LineText& line);

}  // namespace


bool writeResultLine(CalcState& state, LineText& line)
{
    const std::string_view locator = state.LocatorText;
    char* out = line.buffer();
    std::int32_t distance = 0;
    if (isSmallWhole(state.Distance, distance) && distance < 100000 && locator.size() == 6) {
        // The usual line: the locator, then the number right-aligned in 7, " km.".
        const RightAlignedDigits digits = rightAligned(static_cast<std::uint32_t>(distance));
        state.PadWidth = static_cast<std::int16_t>(digits.count + 2);
        state.PadText.setFromEight(eightBlanks, 7 - digits.count);  // paddingFor(PadWidth)
        std::memcpy(out + 5, &digits.word, 8);  // its first character, a blank, goes under the locator's last
        std::memcpy(out, locator.data(), 6);
        std::memcpy(out + 13, " km.", 4);
        line.setSize(17);
        return true;
    }
    return writeOtherResultLine(state, line);
}

namespace {
/// writeResultLine for every other distance and locator: out of line, so that
/// the usual line needs few registers and no frame of its own.
[[gnu::noinline]] bool writeOtherResultLine(CalcState& state, LineText& line)
{
    const std::string_view locator = state.LocatorText;
    char* out = line.buffer();
    long long whole = 0;
    if (!isPlainWhole(state.Distance, whole) || whole < 0)
        return false;
    const auto number = static_cast<unsigned long long>(whole);
    const std::size_t numberSize = digitCount(number);
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(numberSize) + 2);
    const std::string_view padding = paddingFor(state.PadWidth);
    state.PadText = padding;
    // At most 22 + 8 + 15 + 4 characters: the line's capacity holds them.
    if (locator.size() == 6)
        std::memcpy(out, locator.data(), 6);  // the usual size, copied without a library call
    else
        std::memcpy(out, locator.data(), locator.size());
    out += locator.size();
    std::memcpy(out, eightBlanks, sizeof eightBlanks);
    out += padding.size();
    digitsBefore(out + numberSize, number);
    out += numberSize;
    std::memcpy(out, " km.", 4);
    line.setSize(static_cast<std::size_t>(out + 4 - line.buffer()));
    return true;
}
}  // namespace

void StatisticsLedger::countContact(CalcState& state)
{
    const auto distance = static_cast<std::int32_t>(state.Distance.exactDouble());
    if (bestKm_ < distance) {
        bestKm_ = distance;
        state.BestDistance = state.Distance;
    }
    totalKm_ += distance;
    state.TotalDistance = Real48::ofWhole(totalKm_);
    averageKm_ = roundedAverage(totalKm_, state.QsoCount);
    state.AverageDistance = Real48::ofWhole(averageKm_);
    // The count is one more than the ledger held: its digits are counted up.
    countDigits_ = nextDigitBytes(countDigits_);
    const LeftAlignedDigits digits = charactersOfDigitBytes(countDigits_);
    number_ = digits.word;
    numberSize_ = static_cast<std::uint8_t>(digits.count);
    char characters[8];
    std::memcpy(characters, &number_, 8);
    state.NumberText.setFromEight(characters, digits.count);
}

StatisticsTexts StatisticsLedger::texts(CalcState& state)
{
    // One named result, so that it is written where the caller keeps it.
    StatisticsTexts texts;
    // As statisticsTexts: only the count box's width and blanks stay in the state.
    state.PadWidth = static_cast<std::int16_t>(numberSize_ + 4);
    const std::size_t padding = numberSize_ <= 3 ? 5 - numberSize_ : 0;  // paddingFor(PadWidth)
    state.PadText.setFromEight(eightBlanks, padding);
    // The best distance rarely changes: its box is made again only for a new
    // value. (The average changes too often for a comparison that the
    // processor could foresee; its box is written.)
    if (bestBoxKm_ != bestKm_) {
        writeDistanceBox(bestBox_, static_cast<unsigned long long>(bestKm_));
        bestBoxKm_ = bestKm_;
    }
    const BoxText& best = bestBox_;
    // A best below 2^31 has at most 13 characters: 16 of them copied, not all 48.
    static_assert(BoxText::capacity >= 16);
    std::memcpy(texts.best.buffer(), best.data(), 16);
    texts.best.setSize(best.size());
    writeDistanceBox(texts.total, static_cast<unsigned long long>(totalKm_));
    writeDistanceBox(texts.average, static_cast<unsigned long long>(averageKm_));
    char* out = texts.count.buffer();
    std::memcpy(out, eightBlanks, sizeof eightBlanks);
    std::memcpy(out + padding, &number_, 8);
    texts.count.setSize(padding + numberSize_);
    return texts;
}

void StatisticsLedger::reset(CalcState& state)
{
    resetStatistics(state);
    bestKm_ = totalKm_ = averageKm_ = 0;
    countDigits_ = 0;  // the digit bytes of a count of 0
    // The count box goes on showing the count last shown.
    const std::string_view number = state.NumberText;
    number_ = 0;
    std::memcpy(&number_, number.data(), 8);  // a ShortText<22> holds 22 characters
    numberSize_ = static_cast<std::uint8_t>(number.size());
}

namespace {

/// The digits of a whole number from 0 to 999 at `out`; returns their end.
char* putSmallNumber(char* out, std::int64_t value)
{
    if (value >= 100)
        *out++ = static_cast<char>('0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char>('0' + value / 10 % 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

/// The text of an exact centre (grid_cell.cpp's coordinateTextOf): its whole
/// seconds as degrees, minutes and seconds, with the hemisphere of its sign.
CoordinateText cellText(std::int64_t units, char positive, char negative)
{
    const std::int64_t seconds = wholeSecondsOf(units);
    // At most 180 degrees: 3 + 1 + 2 + 1 + 2 + 1 + 2 characters.
    CoordinateText text;
    char* const start = text.buffer();
    char* out = putSmallNumber(start, seconds / 3600);
    *out++ = DegreeSign;
    out = putSmallNumber(out, seconds / 60 % 60);
    *out++ = '\'';
    out = putSmallNumber(out, seconds % 60);
    *out++ = '"';
    *out++ = ' ';
    *out++ = units < 0 ? negative : positive;
    text.setSize(static_cast<std::size_t>(out - start));
    return text;
}

}  // namespace

std::optional<CoordinateTexts> cellCoordinateTexts(std::string_view capitals)
{
    if (capitals.size() == 6)
        return std::nullopt;
    const std::optional<CellCentreUnits> centre = cellCentreUnits(capitals);
    if (!centre)
        return std::nullopt;
    return CoordinateTexts{cellText(centre->longitude, 'E', 'W'), cellText(centre->latitude, 'N', 'S')};
}

}  // namespace quorvel::fast
