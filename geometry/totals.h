// The result line of a counted contact, the statistics boxes and the total lines.
//
// Numbers are whole kilometres shown as plain decimal digits, right-aligned by
// leading blanks from makePadding.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"

#include <limits>
#include <string>

namespace quorvel {

/// Sets state.PadText to the blanks that right-align a number text: widths
/// 1 to 7 give 9 - width blanks; any other width gives none.
void makePadding(CalcState& state, std::int16_t width);

/// A real value as the general 15-significant-digit conversion shows it; for
/// the whole numbers that reach the boxes these are plain decimal digits.
std::string floatToStr(Extended value);

/// Decimal digits of an integer, with a minus sign when negative.
std::string intToStr(long long value);

/// First half of the statistics update: the result line of the contact held in
/// state.LocatorText and state.Distance, e.g. "IO91WM    474 km.", written
/// into `line`. Sets PadWidth and PadText. The caller appends it to the log;
/// when that append fails the statistics are not updated.
void writeResultLine(CalcState& state, LineText& line);

/// The same line, returned.
inline LineText resultLine(CalcState& state)
{
    LineText line;
    writeResultLine(state, line);
    return line;
}

struct StatisticsTexts {
    BoxText best;     ///< for the best-distance box, e.g. "      123 km"
    BoxText total;    ///< for the total-distance box
    BoxText average;  ///< for the average box
    BoxText count;    ///< for the number-of-contacts box, e.g. "    1"
};

/// Second half: updates BestDistance (strictly larger only), TotalDistance,
/// AverageDistance (total / QsoCount, ties to even) and NumberText. QsoCount
/// must already count the contact (at least 1).
void updateStatistics(CalcState& state);

/// The four statistics boxes' texts of the current statistics. Sets PadWidth
/// and PadText.
StatisticsTexts statisticsTexts(CalcState& state);

/// The statistics part of a reset: QsoCount 0; best, total and average 0.
void resetStatistics(CalcState& state);

/// The statistics of a run kept as whole numbers beside the stored reals, for
/// a caller that counts contacts one by one and shows the boxes after each:
/// the numbers need not be read back from the stored format, and the boxes
/// that rarely change are made only when they do. Each call does exactly what
/// the free function of its name does to the state and returns the same. The
/// ledger follows the state only while the state holds what the ledger stored
/// there; a state changed by anyone else, or numbers beyond the whole ones the
/// ledger keeps, go through the free functions, and the ledger then takes
/// over what they stored.
class StatisticsLedger {
public:
    /// updateStatistics(state).
    void countContact(CalcState& state);
    /// statisticsTexts(state).
    StatisticsTexts texts(CalcState& state);
    /// resetStatistics(state).
    void reset(CalcState& state);

private:
    /// Takes over the statistics the state holds, when they are whole numbers it keeps.
    void follow(const CalcState& state);
    /// The free functions' way, the ledger then taking over what they stored.
    void countAfresh(CalcState& state);
    void textsAfresh(CalcState& state, StatisticsTexts& texts);
    /// Whether the state's best, total and average are those the ledger stored.
    bool holdsStoredTotals(const CalcState& state) const;

    /// What the ledger stored, bit for bit; a best that is a NaN while it
    /// follows no state.
    double best_ = std::numeric_limits<double>::quiet_NaN();
    double total_ = 0;
    double average_ = 0;
    std::int32_t bestKm_ = 0;
    std::int32_t totalKm_ = 0;
    std::int32_t averageKm_ = 0;
    /// The count the ledger last stored, and its digits as digitBytes
    /// (text_buffer.h) holds them.
    std::int16_t count_ = 0;
    std::uint64_t countDigits_ = 0;
    /// The first eight characters and the size of the NumberText the ledger
    /// stored or found.
    std::uint64_t number_ = 0;
    std::uint8_t numberSize_ = 0;
};

/// The log line of a locator taken over as the new own locator: "Own Loc.: " + locator.
LineText ownLocatorLine(std::string_view locator);

/// The log line of the Standard locator command.
inline constexpr std::string_view StandardOwnLocatorLine = "Own loc.: ZO31VO";

enum class TotalKind { Total, Best, Average };

/// The definitions of the statistics and their texts, every step as the
/// functions above specify it, in extended precision and through the general
/// number conversion. The functions above return exactly the same, faster.
namespace exact {
LineText resultLine(CalcState& state);
void updateStatistics(CalcState& state);
StatisticsTexts statisticsTexts(CalcState& state);
}  // namespace exact

/// One total line of the Print command, built from the current statistics:
/// "Total  : ", "Best   : " or "Average: ", blanks, the number and " km.", for
/// example "Total  :    1368 km.". Sets PadWidth and PadText.
std::string totalLine(CalcState& state, TotalKind kind);

}  // namespace quorvel
