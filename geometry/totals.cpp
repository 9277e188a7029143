#include "geometry/totals.h"

#include "geometry/text_buffer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

namespace {

constexpr std::string_view blanks = "        ";

/// The blanks makePadding gives for a width.
std::string_view paddingFor(std::int32_t width)
{
    return (width >= 1 && width <= 7) ? std::string_view(blanks.data(), static_cast<std::size_t>(9 - width))
                                      : std::string_view();
}

/// General format with 15 significant digits; an exponent is written as E15 or E-7.
std::string generalText(Extended value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    if (const auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        const bool negativeExponent = text[e + 1] == '-';
        std::string digits = text.substr(e + 2);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        text = mantissa + "E" + (negativeExponent ? "-" : "") + digits;
    }
    return text;
}

/// The digits of a whole number, in a buffer of their own.
class Digits {
public:
    explicit Digits(long long value)
        : size_(static_cast<std::uint8_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_))
    {
    }
    std::string_view view() const { return {text_, size_}; }
    std::int32_t size() const { return size_; }

private:
    char text_[23];
    std::uint8_t size_;
};

/// Whether a stored value is a whole number that the general conversion shows
/// as its plain digits (every distance, total and average is).
bool isPlainWhole(const Real48& value, long long& whole)
{
    const double v = value.exactDouble();
    if (!(v > -1e15 && v < 1e15))
        return false;
    whole = static_cast<long long>(v);
    return static_cast<double>(whole) == v;
}

/// Whether a stored value is a whole number from 0 to 2^31 - 1, as every
/// distance is, and every total and average that the counter can reach: the
/// usual case, told in a few instructions.
bool isSmallWhole(const Real48& value, std::int32_t& whole)
{
    const double v = value.exactDouble();
#if defined(__SSE2__)
    whole = _mm_cvttsd_si32(_mm_set_sd(v));  // -2^31 for a value that does not fit
#else
    if (!(v >= 0 && v < 2147483648.0))
        return false;
    whole = static_cast<std::int32_t>(v);
#endif
    return whole >= 0 && static_cast<double>(whole) == v;
}

/// Round(total / count), ties to even, for a whole total below 2^31 and a
/// count of 1 or more. The double quotient decides as the extended one does:
/// a true half is exact in both, and any other quotient lies at least 1 /
/// (2 count) > 1.5e-5 from a half, far beyond the double's 2.4e-7 error.
std::int32_t roundedAverage(double total, std::int16_t count)
{
    const double quotient = total / count;
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(quotient));  // rounds as the default mode does: to nearest, ties to even
#else
    return static_cast<std::int32_t>(std::lrint(quotient));
#endif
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

}  // namespace

void makePadding(CalcState& state, std::int16_t width)
{
    state.PadText = paddingFor(width);
}

std::string floatToStr(Extended value)
{
    if (value > -1e15L && value < 1e15L) {
        const auto whole = static_cast<long long>(value);
        if (static_cast<Extended>(whole) == value)
            return std::string(Digits(whole).view());
    }
    return generalText(value);
}

std::string intToStr(long long value) { return std::string(Digits(value).view()); }

namespace {
void writeOtherResultLine(CalcState& state, LineText& line);
}  // namespace

void writeResultLine(CalcState& state, LineText& line)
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
        return;
    }
    writeOtherResultLine(state, line);
}

namespace {
/// writeResultLine for every other distance and locator: out of line, so that
/// the usual line needs few registers and no frame of its own.
[[gnu::noinline]] void writeOtherResultLine(CalcState& state, LineText& line)
{
    const std::string_view locator = state.LocatorText;
    char* out = line.buffer();
    long long whole = 0;
    if (!isPlainWhole(state.Distance, whole) || whole < 0) {
        line = exact::resultLine(state);
        return;
    }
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
}
}  // namespace

namespace {
/// The last box text made for the best distance, made again only for a new
/// value: the best distance rarely changes. (The average changes too often
/// for a comparison that the processor could foresee; its box is written.)
class LastDistanceBox {
public:
    const BoxText& of(long long value)
    {
        if (value != value_) {
            writeDistanceBox(box_, static_cast<unsigned long long>(value));
            value_ = value;
        }
        return box_;
    }

private:
    // Plain data, so that the thread's copy needs no construction on each use.
    long long value_ = -1;
    BoxText box_;
};

thread_local LastDistanceBox bestBox;

}  // namespace

void updateStatistics(CalcState& state)
{
    std::int32_t total = 0;
    std::int32_t distance = 0;
    // Whole numbers whose sum stays below 2^31: the double sum is the exact one,
    // and the average rounds as roundedAverage explains.
    if (state.QsoCount < 1 || !isSmallWhole(state.TotalDistance, total) || !isSmallWhole(state.Distance, distance) ||
        std::int64_t{total} + distance > 0x7FFFFFFF) {
        exact::updateStatistics(state);
        return;
    }
    if (state.BestDistance < state.Distance)
        state.BestDistance = state.Distance;
    const std::int32_t sum = total + distance;
    state.TotalDistance = Real48::ofWhole(sum);
    state.AverageDistance = Real48::ofWhole(roundedAverage(sum, state.QsoCount));
    // A count of 1 to 32767: five digits at most, the last of the eight.
    const auto count = static_cast<std::uint32_t>(state.QsoCount);
    const RightAlignedDigits digits = rightAligned(count);
    const std::uint64_t leftAligned = digits.leftAligned();
    char characters[8];
    std::memcpy(characters, &leftAligned, 8);
    state.NumberText.setFromEight(characters, digits.count);
}

StatisticsTexts statisticsTexts(CalcState& state)
{
    // One named result on every path, so that it is written where the caller keeps it.
    StatisticsTexts texts;
    std::int32_t best = 0, total = 0, average = 0;
    // The total box shows Round(total), which for a whole total within 32 bits is the total itself.
    const std::string_view count = state.NumberText;
    if (!isSmallWhole(state.BestDistance, best) || !isSmallWhole(state.TotalDistance, total) ||
        !isSmallWhole(state.AverageDistance, average) || count.size() > 15) {
        texts = exact::statisticsTexts(state);
        return texts;
    }
    // Only the last width and blanks stay in the state.
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(count.size()) + 4);
    const std::string_view padding = paddingFor(state.PadWidth);
    state.PadText.setFromEight(eightBlanks, padding.size());
    texts.best = bestBox.of(best);
    writeDistanceBox(texts.total, static_cast<unsigned long long>(total));
    writeDistanceBox(texts.average, static_cast<unsigned long long>(average));
    char* out = texts.count.buffer();
    std::memcpy(out, eightBlanks, sizeof eightBlanks);
    std::memcpy(out + padding.size(), count.data(), count.size());
    texts.count.setSize(padding.size() + count.size());
    return texts;
}

bool StatisticsLedger::holdsStoredTotals(const CalcState& state) const
{
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    return ((bits(state.BestDistance.exactDouble()) ^ bits(best_)) |
            (bits(state.TotalDistance.exactDouble()) ^ bits(total_)) |
            (bits(state.AverageDistance.exactDouble()) ^ bits(average_))) == 0;
}

void StatisticsLedger::follow(const CalcState& state)
{
    const std::string_view number = state.NumberText;
    const bool following = isSmallWhole(state.BestDistance, bestKm_) && isSmallWhole(state.TotalDistance, totalKm_) &&
                 isSmallWhole(state.AverageDistance, averageKm_) && number.size() <= 8 && state.QsoCount >= 0;
    if (!following) {
        // No stored value is a NaN (Real48 has none): no state holds this best.
        best_ = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    best_ = state.BestDistance.exactDouble();
    total_ = state.TotalDistance.exactDouble();
    average_ = state.AverageDistance.exactDouble();
    count_ = state.QsoCount;
    countDigits_ = digitBytes(static_cast<std::uint32_t>(count_));
    std::memcpy(&number_, number.data(), 8);  // a ShortText<22> holds 22 characters
    numberSize_ = static_cast<std::uint8_t>(number.size());
}

// Out of line, so that the usual path needs few registers and no frame of its own.
[[gnu::noinline]] void StatisticsLedger::countAfresh(CalcState& state)
{
    updateStatistics(state);
    follow(state);
}

[[gnu::noinline]] void StatisticsLedger::textsAfresh(CalcState& state, StatisticsTexts& texts)
{
    texts = statisticsTexts(state);
    follow(state);
}

void StatisticsLedger::countContact(CalcState& state)
{
    std::int32_t distance = 0;
    std::int32_t sum = 0;
    // The count as the caller raised it, one more than the ledger stored, and
    // whole numbers whose sum stays below 2^31 (see updateStatistics).
    if (!holdsStoredTotals(state) || state.QsoCount != count_ + 1 ||
        !isSmallWhole(state.Distance, distance) || __builtin_add_overflow(totalKm_, distance, &sum)) {
        countAfresh(state);
        return;
    }
    if (bestKm_ < distance) {
        bestKm_ = distance;
        best_ = distance;
        state.BestDistance = state.Distance;
    }
    totalKm_ = sum;
    total_ = totalKm_;
    state.TotalDistance = Real48::ofWhole(totalKm_);
    averageKm_ = roundedAverage(total_, state.QsoCount);
    average_ = averageKm_;
    state.AverageDistance = Real48::ofWhole(averageKm_);
    count_ = state.QsoCount;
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
    // One named result on every path, so that it is written where the caller keeps it.
    StatisticsTexts texts;
    std::uint64_t shownNumber = 0;
    const std::string_view number = state.NumberText;
    std::memcpy(&shownNumber, number.data(), 8);  // a ShortText<22> holds 22 characters
    // All eight characters compared: those beyond the size are the ledger's
    // own too while nobody else set the text.
    if (!holdsStoredTotals(state) || number.size() != numberSize_ || shownNumber != number_) {
        textsAfresh(state, texts);
        return texts;
    }
    // As statisticsTexts: only the count box's width and blanks stay in the state.
    state.PadWidth = static_cast<std::int16_t>(numberSize_ + 4);
    const std::size_t padding = numberSize_ <= 3 ? 5 - numberSize_ : 0;  // paddingFor(PadWidth)
    state.PadText.setFromEight(eightBlanks, padding);
    // The thread's last best box, as statisticsTexts keeps it.
    const BoxText& best = bestBox.of(bestKm_);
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
    follow(state);
}

namespace exact {

LineText resultLine(CalcState& state)
{
    const std::string number = floatToStr(state.Distance.value());
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(number.size()) + 2);
    makePadding(state, state.PadWidth);
    return std::string(state.LocatorText) + state.PadText.str() + number + " km.";
}

namespace {
/// A distance box: blanks, the number, " km"; sets PadWidth and PadText.
std::string distanceBoxText(CalcState& state, const std::string& paddingFor, const std::string& shown)
{
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(paddingFor.size()));
    makePadding(state, state.PadWidth);
    return state.PadText.str() + shown + " km";
}
}  // namespace

void updateStatistics(CalcState& state)
{
    if (state.BestDistance < state.Distance)
        state.BestDistance = state.Distance;
    state.TotalDistance = Real48::store(state.TotalDistance.value() + state.Distance.value());
    state.AverageDistance = Real48::store(roundToInt(state.TotalDistance.value() / state.QsoCount));
    state.NumberText = intToStr(state.QsoCount);
}

StatisticsTexts statisticsTexts(CalcState& state)
{
    StatisticsTexts texts;
    const std::string best = floatToStr(state.BestDistance.value());
    texts.best = distanceBoxText(state, best, best);
    texts.total = distanceBoxText(state, floatToStr(state.TotalDistance.value()),
                                  intToStr(roundToInt(state.TotalDistance.value())));
    const std::string average = floatToStr(state.AverageDistance.value());
    texts.average = distanceBoxText(state, average, average);
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(state.NumberText.size()) + 4);
    makePadding(state, state.PadWidth);
    texts.count = state.PadText.str() + state.NumberText.str();
    return texts;
}

}  // namespace exact

void resetStatistics(CalcState& state)
{
    state.QsoCount = 0;
    state.BestDistance = Real48{};
    state.TotalDistance = Real48{};
    state.AverageDistance = Real48{};
}

LineText ownLocatorLine(std::string_view locator) { return "Own Loc.: " + std::string(locator); }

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
    state.PadWidth = checkedInt16(static_cast<std::int32_t>(number.size()));
    makePadding(state, checkedInt16(state.PadWidth + 2));
    return label + state.PadText.str() + number + " km.";
}

}  // namespace quorvel
