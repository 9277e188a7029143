// One locator at a time through the calculation, exactly as the main window's OK
// button takes it: count the contact, find the centre of its subsquare, then
// either take it as the new own locator or compute distance and direction and
// update the statistics. No window: the batch command and its tests drive it.
#pragma once

#include "geometry/bearing.h"
#include "geometry/calc_state.h"
#include "geometry/locator.h"
#include "entry/own_locator.h"
#include "geometry/totals.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

/// What one confirmed locator gave: the texts the main window would show.
/// Texts are Windows-1252 (degree sign 0xBA).
struct Confirmation {
    ConfirmedLocatorCase kind = ConfirmedLocatorCase::Contact;
    std::string logLine;          ///< the line appended to the log: a result line or "Own Loc.: " line
    std::string locator;          ///< the confirmed locator, in capitals
    CoordinateTexts coordinates;  ///< the longitude and latitude boxes
    std::string direction;        ///< the antenna box; empty for a contact in the own locator
                                  ///< and for a new own locator
    std::string distance;         ///< the distance's digits (km); empty for a new own locator
    StatisticsTexts statistics;   ///< the four statistics boxes after a counted contact

    bool counted() const { return kind != ConfirmedLocatorCase::NewOwnLocator; }
};

class BatchCalculation {
public:
    /// The state of a freshly started main window: the own locator labelled
    /// ZO31VO at the default own position, no contacts, zero statistics.
    BatchCalculation();

    /// The Change command answered No: the next confirmed locator becomes the
    /// own locator; log and statistics are kept.
    void awaitNewOwnLocator();

    /// Confirms `typed` as the OK button does; small letters count as capitals,
    /// as the locator box makes them. No value when it is not a six-character
    /// locator within LocatorLimits (nothing changes then). Throws
    /// Error("Integer overflow") when 32767 contacts are already counted: the
    /// locator is refused and the statistics, positions and count stay as they were.
    std::optional<Confirmation> Confirm(std::string_view typed);

    /// The lines that Print answered Yes appends to the log: an empty line, then
    /// the "Total  : ", "Best   : " and "Average: " lines of the current statistics.
    std::vector<std::string> PrintTotalsLines();

    const CalcState& State() const { return state_; }
    /// The own locator's label (the text shown beside "Own locator").
    const std::string& OwnLocatorLabel() const { return ownLocatorLabel_; }

private:
    CalcState state_;
    std::string ownLocatorLabel_;
};

/// The text with the small letters a to z turned into capitals.
std::string capitals(std::string_view text);

}  // namespace quorvel::cli
