// SPDX-License-Identifier: GPL-3.0-or-later
// The result line of a counted contact, the statistics boxes and the total lines.
//
// Numbers are whole kilometres shown as plain decimal digits, right-aligned by
// leading blanks from makePadding.
#pragma once

#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"

#include <string>
#include <string_view>

namespace quorvel {

/// Sets state.PadText to the blanks that right-align a number text: widths
/// 1 to 7 give 9 - width blanks; any other width gives none.
void makePadding(CalcState& state, std::int16_t width);

/// A real value as the general 15-significant-digit conversion shows it; for
/// the whole numbers that reach the boxes these are plain decimal digits, for
/// others an exponent is written as E15 or E-7.
std::string floatToStr(Extended value);

/// Decimal digits of an integer, with a minus sign when negative.
std::string intToStr(long long value);

/// First half of the statistics update: the result line of the contact held in
/// state.LocatorText and state.Distance, e.g. "IO91WM    474 km.": the locator,
/// the padding of the number's width + 2, the number (floatToStr) and " km.".
/// Sets PadWidth and PadText. The caller appends it to the log; when that append
/// fails the statistics are not updated.
LineText resultLine(CalcState& state);

struct StatisticsTexts {
    BoxText best;     ///< for the best-distance box, e.g. "      123 km"
    BoxText total;    ///< for the total-distance box
    BoxText average;  ///< for the average box
    BoxText count;    ///< for the number-of-contacts box, e.g. "    1"
};

/// Second half: updates BestDistance (strictly larger only), TotalDistance,
/// AverageDistance (Round(total / QsoCount), ties to even) and NumberText (the
/// count's digits). QsoCount must already count the contact (at least 1).
void updateStatistics(CalcState& state);

/// The four statistics boxes' texts of the current statistics: each distance
/// padded by its own width (the total's shown as Round(total)), the count by
/// its width + 4. Sets PadWidth and PadText, those of the count last.
StatisticsTexts statisticsTexts(CalcState& state);

/// The statistics part of a reset: QsoCount 0; best, total and average 0.
/// NumberText keeps the count last shown.
void resetStatistics(CalcState& state);

/// The log line of a locator taken over as the new own locator: "Own Loc.: " + locator.
LineText ownLocatorLine(std::string_view locator);

/// The log line of the Standard locator command.
inline constexpr std::string_view StandardOwnLocatorLine = "Own loc.: ZO31VO";

enum class TotalKind { Total, Best, Average };

/// One total line of the Print command, built from the current statistics:
/// "Total  : ", "Best   : " or "Average: ", blanks, the number and " km.", for
/// example "Total  :    1368 km.". Sets PadWidth and PadText.
std::string totalLine(CalcState& state, TotalKind kind);

}  // namespace quorvel
