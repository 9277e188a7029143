// SPDX-License-Identifier: GPL-3.0-or-later
// The log as the window saves it (a .qvl file): result lines such as
// "IO91WM    474 km.", own-locator lines "Own Loc.: JN58TD" and "Own loc.: ZO31VO",
// the total lines "Total  :", "Best   :" and "Average:" that printing appends,
// and blank lines, separated by CR LF or LF. The file is Windows-1252; every line
// that it reads is ASCII, so the bytes are taken as they stand.
#pragma once

#include "cli/contact_record.h"
#include "cli/input_buffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// What one line of a window log is.
struct WindowLogLine {
    enum class Kind {
        Blank,
        Result,          ///< a contact: `locator` and the distance `km` it states
        OwnLocator,      ///< "Own Loc.: " and the new own `locator`
        StandardOwnLocator,  ///< "Own loc.: ZO31VO": the standard own position
        Total,           ///< the total lines, each with the `km` it states
        Best,
        Average,
        Other,           ///< none of these: an edited log
    };
    Kind kind = Kind::Other;
    std::string_view locator;
    std::int64_t km = 0;
};

/// The locator that stands for the standard own position.
inline constexpr std::string_view StandardOwnLocator = "ZO31VO";

/// Reads one line, without its line break and without the blanks around it.
WindowLogLine classifyWindowLogLine(std::string_view line);

/// Whether an input that begins with `head` is a window log: its first line that
/// is not blank is a result, own-locator or total line.
bool looksLikeWindowLog(std::string_view head);

/// Hears of the lines whose stated figures differ from the recomputed ones.
class WindowLogChecks {
public:
    virtual ~WindowLogChecks() = default;
    /// `what` is the whole message without the "line N: " in front, such as
    /// "the log says 474 km, recomputed 475 km".
    virtual void mismatch(std::size_t line, const std::string& what) = 0;
};

/// A window log: each result line goes to `consumer` as a contact of its
/// locator, from the own locator of the last own-locator line before it (named
/// "Own Loc." in messages); after "Own loc.: ZO31VO", and before the first
/// own-locator line, it names none: the standard position, as in the window. A line that is none of the window's is handed on refused. When the
/// consumer's distance differs from the stated one, and when a total line differs
/// from the totals of the contacts above it (best, total, and the average rounded
/// to the even neighbour, as the window keeps them), `checks` hears of it.
void readWindowLog(InputBuffer& input, ContactConsumer& consumer, WindowLogChecks& checks);

}  // namespace quorvel::cli
