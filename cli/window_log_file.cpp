// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/window_log_file.h"

#include "cli/text_lines.h"

#include <algorithm>
#include <cmath>

namespace quorvel::cli {

namespace {

// Reads a saved log of contact lines and recomputes the figures it states. Each line is sorted
// into a kind by its fixed text and spacing; a contact goes to the consumer, and the distance that
// comes back feeds the running count, best and sum against which later total lines are compared.
// The own locator also carries over from line to line, so the order of the lines matters. The test
// for the format runs the same classifier on the first line that is not blank.
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Blanks, then the digits of a whole number, then " km.": the end of a result
/// or total line. None when `rest` is not that or the number is unreasonably long.
std::optional<std::int64_t> kilometres(std::string_view rest)
{
    constexpr std::string_view unit = " km.";
    if (!rest.ends_with(unit))
        return std::nullopt;
    rest.remove_suffix(unit.size());
    const std::size_t first = rest.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(first);
    // Fifteen digits stay far below the limit of a 64-bit integer, so the loop below needs no
    // overflow check; a sign or an inner blank fails the digit test.
    if (rest.empty() || rest.size() > 15 || !std::all_of(rest.begin(), rest.end(), isDigit))
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : rest)
        value = value * 10 + (c - '0');
    return value;
}

/// The window's locator at the start of a result line: two letters and two
/// digits, and two more letters when they follow.
std::size_t locatorLength(std::string_view line)
{
    if (line.size() < 4 || !isLetter(line[0]) || !isLetter(line[1]) || !isDigit(line[2]) || !isDigit(line[3]))
        return 0;
    // A fifth letter counts only with a sixth: for "IO91W" the length is 4, and the leftover W
    // then makes the caller refuse the line.
    if (line.size() >= 6 && isLetter(line[4]) && isLetter(line[5]))
        return 6;
    return 4;
}

/// Round to the nearest whole number, a half to the even neighbour.
std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t quotient = numerator / denominator;
    const std::int64_t remainder = numerator % denominator;
    // Holds for a numerator of zero or more and a positive denominator. 5/2 leaves quotient 2 and
    // an exact half, so 2 stays; 7/2 leaves the odd 3 and a half, which becomes 4.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

}  // namespace

// Starts from kind Other and changes it only once the whole line fits, so a known label with a bad
// figure ends as Other. The locator in the result is a view into `line`, except for the standard
// one, and lasts only as long as those bytes.
WindowLogLine classifyWindowLogLine(std::string_view line)
{
    using Kind = WindowLogLine::Kind;
    WindowLogLine result;
    if (line.empty()) {
        result.kind = Kind::Blank;
        return result;
    }
    constexpr std::string_view ownPrefix = "Own Loc.: ";
    constexpr std::string_view standardLine = "Own loc.: ZO31VO";
    if (line == standardLine) {
        result.kind = Kind::StandardOwnLocator;
        result.locator = StandardOwnLocator;
        return result;
    }
    if (line.starts_with(ownPrefix)) {
        const std::string_view locator = line.substr(ownPrefix.size());
        // The locator must fill the rest of the line. The test for empty is needed because a
        // length of 0 would equal the size of an empty text.
        if (!locator.empty() && locatorLength(locator) == locator.size()) {
            result.kind = Kind::OwnLocator;
            result.locator = locator;
        }
        return result;
    }
    struct Label {
        std::string_view text;
        Kind kind;
    };
    static constexpr Label labels[] = {{"Total  :", Kind::Total}, {"Best   :", Kind::Best}, {"Average:", Kind::Average}};
    for (const Label& label : labels) {
        if (line.starts_with(label.text)) {
            if (const auto km = kilometres(line.substr(label.text.size()))) {
                result.kind = label.kind;
                result.km = *km;
            }
            return result;
        }
    }
    const std::size_t length = locatorLength(line);
    if (length == 0)
        return result;
    if (const auto km = kilometres(line.substr(length))) {
        result.kind = Kind::Result;
        result.locator = line.substr(0, length);
        result.km = *km;
    }
    return result;
}

bool looksLikeWindowLog(std::string_view head)
{
    while (!head.empty()) {
        // Without a line break the search gives npos, and the minimum takes the whole head as the
        // line. After CR LF the LF is left over as an empty line, which is skipped.
        const std::size_t end = std::min(head.find_first_of("\r\n"), head.size());
        std::string_view line = head.substr(0, end);
        head.remove_prefix(std::min(end + 1, head.size()));
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        line.remove_suffix(line.size() - (line.find_last_not_of(" \t") + 1));
        const WindowLogLine::Kind kind = classifyWindowLogLine(line).kind;
        return kind != WindowLogLine::Kind::Other && kind != WindowLogLine::Kind::Blank;
    }
    return false;
}

void readWindowLog(InputBuffer& input, ContactConsumer& consumer, WindowLogChecks& checks)
{
    using Kind = WindowLogLine::Kind;
    ContactRecord record;
    CappedText line;
    std::string own;
    std::int64_t count = 0;
    std::int64_t best = 0;
    std::int64_t total = 0;
    while (true) {
        const std::size_t number = input.line();
        if (!readLine(input, line))
            break;
        // A line that was cut gets the default kind Other and is refused, rather than judged by
        // the part that was kept.
        const WindowLogLine parsed = line.cut() ? WindowLogLine{} : classifyWindowLogLine(line.text());
        switch (parsed.kind) {
        case Kind::Blank:
            break;
        case Kind::OwnLocator:
            // Copied, because the own locator must outlast the line that the parsed view points
            // into.
            own.assign(parsed.locator);
            break;
        case Kind::StandardOwnLocator:
            // A contact that names no own locator is measured from the standard position.
            own.clear();
            break;
        case Kind::Result: {
            record.clear();
            record.number = record.line = number;
            record.hasGrid = true;
            record.grid.append(parsed.locator);
            if (!own.empty()) {
                record.hasOwnGrid = true;
                record.ownGrid.append(own);
                record.ownGridName = "Own Loc.";
            } else {
                record.ownIsStandard = true;
            }
            // Without a distance the contact stays out of count, best and total.
            const std::optional<std::int32_t> km = consumer.take(record);
            if (!km)
                break;
            ++count;
            best = std::max<std::int64_t>(best, *km);
            total += *km;
            if (*km != parsed.km)
                checks.mismatch(number, "the log says " + std::to_string(parsed.km) + " km, recomputed "
                                            + std::to_string(*km) + " km");
            break;
        }
        case Kind::Total:
        case Kind::Best:
        case Kind::Average: {
            const char* name = parsed.kind == Kind::Total  ? "a total"
                               : parsed.kind == Kind::Best ? "a best"
                                                           : "an average";
            // The running figures are not reset, so a total line covers all the counted contacts
            // above it. With 474 and 475 km the sum is 949, and 949/2 is a half that goes to the
            // even 474. With no contact the average is 0, which avoids a division by zero.
            const std::int64_t recomputed = parsed.kind == Kind::Total ? total
                                            : parsed.kind == Kind::Best ? best
                                            : count == 0                ? 0
                                                                        : roundHalfEven(total, count);
            if (recomputed != parsed.km)
                checks.mismatch(number, std::string("the log says ") + name + " of " + std::to_string(parsed.km)
                                            + " km, recomputed " + std::to_string(recomputed) + " km");
            break;
        }
        case Kind::Other:
            record.clear();
            record.number = record.line = number;
            record.problem = "not a line of the window's log";
            consumer.take(record);
            break;
        }
    }
}

}  // namespace quorvel::cli
