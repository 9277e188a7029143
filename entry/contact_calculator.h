// SPDX-License-Identifier: GPL-3.0-or-later
// The owner of a contact's sequence and of the calculation state: what the main
// window's locator box, OK button and Locator menu do to the numbers, without
// any window. The window, quorvel-calc and the benchmarks all go through it.
//
// One confirmation runs in two halves around the log append, which may fail
// ("Unable to insert a line"):
//
//     confirm(text)      count check, centre of the subsquare, which case, distance,
//                        direction and the line the log takes
//     (the caller shows the position and appends the line to its log)
//     countContact()     only once the log took the line: the count and the statistics
//
// so a contact the log refused is never counted. A locator taken over as the new
// own locator needs no second half: it is the own locator whether or not its
// "Own Loc.: " line fits in the log.
//
// The owner is the only door to the fast engine (geometry/fast/): it asks the
// engine first and the plain calculation of geometry/ where the engine gives no
// answer, so that every result is the plain calculation's. It keeps the state to
// itself; callers read it through state().
//
// Texts are Windows-1252, one byte a character (the degree sign is byte 0xBA).
#pragma once

#include "entry/key_filter.h"
#include "entry/own_locator.h"
#include "geometry/calc_state.h"
#include "geometry/fixed_text.h"
#include "geometry/great_circle.h"
#include "geometry/locator.h"
#include "geometry/totals.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

namespace fast {
struct PositionTerms;
}

/// What one confirmed locator is, and the line the log takes for it.
struct Confirmation {
    /// Provided, so that an optional's emplace() does not zero the whole line
    /// first (a line holds only the characters its size counts).
    Confirmation() {}  // NOLINT(modernize-use-equals-default)

    ConfirmedLocatorCase kind = ConfirmedLocatorCase::Contact;
    /// A result line ("IO91WM    474 km.") or, for a new own locator, "Own Loc.: IO91WM".
    LineText logLine;

    /// Whether it is a contact, to be counted once the log took its line.
    bool isContact() const { return kind != ConfirmedLocatorCase::NewOwnLocator; }
};

class ContactCalculator {
public:
    /// A freshly started window: the own locator ZO31VO at the default own
    /// position, nothing awaited, no contacts, zero statistics.
    ContactCalculator();
    ~ContactCalculator();
    ContactCalculator(const ContactCalculator&) = delete;
    ContactCalculator& operator=(const ContactCalculator&) = delete;

    /// The locator box's character filter for one typed character (a
    /// Windows-1252 byte); see key_filter.h.
    KeyPressResult filterKey(char key);

    /// First half of a confirmation. `text` is the locator box's text; small
    /// letters a to z count as capitals. No value, and nothing changed but the
    /// key count, when it is not a six-character locator within LocatorLimits.
    /// Otherwise the locator becomes LocatorText and then:
    /// - with 32767 contacts counted it throws Error("Integer overflow") and
    ///   nothing else changes;
    /// - its centre becomes Longitude and Latitude;
    /// - while a new own locator is awaited it becomes the own locator at once
    ///   (label text, position, nothing awaited), not counted;
    /// - the own locator's own text is a contact of 0 km, no direction;
    /// - any other locator gets its distance and direction.
    std::optional<Confirmation> confirm(std::string_view text);

    /// Second half, once the log took a contact's line: counts the contact and
    /// updates the best, total and average distance.
    void countContact();

    /// Texts of the last confirmed position: the longitude and latitude boxes.
    CoordinateTexts coordinateTexts() const;
    /// The antenna box after the last confirmation: the direction, or empty
    /// for a contact in the own locator. After a new own locator the box keeps
    /// what it showed, so this keeps the text of the contact before.
    DirectionText directionText() const;
    /// The last contact's distance in whole km, as decimal digits.
    std::string distanceText() const;
    /// The same distance as a number (Round of the stored value; it is whole).
    std::int32_t distanceKm() const;
    /// The last contact's distance when the fast calculation vouched that its
    /// central angle times the radius lies clear of its rounding (at least 2e-8
    /// km from a whole number); none otherwise.
    std::optional<std::int32_t> clearDistanceKm() const { return clearDistanceKm_; }
    /// The great circle from the own position to the last confirmed position:
    /// greatCircle (great_circle.h) of the state's positions.
    GreatCircle greatCircle() const;
    /// Where the last confirmed position stands among the locators' centres
    /// (locator.h): known after a six-character locator, unknown after one of
    /// another length. Both indices lie from 0 to CentresPerAxis - 1 when known.
    CentreKey confirmedCentre() const { return confirmedCentre_; }
    /// The last contact's direction in whole degrees, none for a contact in
    /// the own locator.
    std::optional<std::int16_t> direction() const { return direction_; }
    /// The four statistics boxes.
    StatisticsTexts statisticsTexts();
    /// One total line of the Print command, e.g. "Total  :    1368 km.".
    std::string totalLine(TotalKind kind);

    /// Locator > Change, answered Yes or No: the next confirmed locator becomes
    /// the own locator. The own position stays until then.
    void changeOwnLocator();
    /// Locator > Standard locator, answered Yes or No: the own locator is ZO31VO
    /// at the default position again and nothing is awaited.
    void restoreStandardLocator();
    /// The statistics part of a reset: no contacts, best, total and average 0.
    void resetStatistics();

    /// First half of a confirmation for a locator of any length the batch
    /// command reads: 2, 4, 6, 8, 10 or 12 characters (grid_cell.h), small letters
    /// counting as capitals. Six characters are exactly confirm(text). Any other
    /// length takes the centre of its cell as the confirmed position and then
    /// goes on as confirm does: the count check, the new own locator, the own
    /// locator's own text or an ordinary contact with distance and direction.
    /// No value, and nothing changed but the key count, for any other text.
    std::optional<Confirmation> confirmGrid(std::string_view text);

    /// A new own locator from a log: Change answered No, then the locator
    /// confirmed (confirmGrid), which gives its "Own Loc.: " line; the
    /// statistics are kept. No value, and nothing changed, when the text is not
    /// a locator; with 32767 contacts counted it throws Error("Integer
    /// overflow") before anything changes, as the confirmation would.
    std::optional<Confirmation> changeOwnLocatorTo(std::string_view text);

    /// Texts of the last confirmed position for a locator of any length: those
    /// of coordinateTexts() for six characters, those of cellCoordinateTexts
    /// (grid_cell.h) for the other lengths, whose centres lie on whole and half
    /// degrees and on fractions of a second.
    CoordinateTexts gridCoordinateTexts() const;

    /// Whether a contact's confirmation writes its result line (the default).
    /// The batch command without a log turns them off: a contact's logLine then
    /// stays empty, and PadWidth and PadText keep what they held. A new own
    /// locator's line is written either way.
    void setResultLinesWanted(bool wanted) { resultLinesWanted_ = wanted; }

    /// Whether the six characters at `six` form a locator within LocatorLimits
    /// once small letters a to z count as capitals, as confirm() takes them;
    /// their capitals are then written to the six characters at `capitals`.
    static bool isCapitalLocator(const char* six, char* capitals);

    /// Writes the decimal digits of a whole number, '-' in front when it is
    /// negative, at `out`, which has room for 24 characters (up to 8 past the
    /// digits may be written); returns the end of the digits. For rows that
    /// write a contact's numbers by the thousand: the digit writer of the
    /// results' own texts.
    static char* putDecimal(char* out, long long value);

    /// Writes `value` with six decimal places, '-' in front when it is
    /// negative, exactly as std::to_chars(out, out + 32, value,
    /// std::chars_format::fixed, 6) does, into the 32 characters at `out`;
    /// returns the end. For the rows' degrees.
    static char* putSixDecimals(char* out, double value);

    /// The own locator's text, as its label shows it.
    const std::string& ownLocator() const { return ownLocator_; }
    /// Whether the next confirmed locator becomes the own locator.
    bool ownLocatorAwaited() const { return state_.OwnLocatorPending; }

    /// The calculation state, to read.
    const CalcState& state() const { return state_; }

private:
    /// The rest of a confirmation once the locator's centre is stored: the new
    /// own locator, a contact in the own locator, or distance and direction.
    void takeConfirmedPosition(std::string_view locator, Confirmation& confirmation);
    /// Distance and direction of a contact: the fast engine's, else the plain ones.
    void takeBearing();
    /// The fast engine's bearing and great circle where either position is a
    /// cell of another length than six: by the positions' terms.
    std::optional<std::int16_t> cellBearing();
    std::optional<GreatCircle> cellGreatCircle() const;
    /// The fast engine's terms of the confirmed and of the own position.
    fast::PositionTerms confirmedTerms() const;
    fast::PositionTerms ownTerms() const;

    CalcState state_;
    /// The fast engine's part of the owner (contact_calculator.cpp).
    struct Engine;
    std::unique_ptr<Engine> engine_;
    /// Where the confirmed and the own position stand among the locators'
    /// centres, while they are such centres: the fast engine's keys.
    CentreKey confirmedCentre_;
    CentreKey ownCentre_;
    std::string ownLocator_;
    std::optional<std::int16_t> direction_;
    std::optional<std::int32_t> clearDistanceKm_;
    bool resultLinesWanted_ = true;
};

/// The text with the small letters a to z turned into capitals.
std::string capitals(std::string_view text);

}  // namespace quorvel
