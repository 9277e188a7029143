/*
 * Turns a whole input text into numbered items, one for a filled line of a list or one for a
 * record of an ADIF log. inputItems() drops a byte order mark, lets isAdif() decide and hands the
 * text to adifItems() or plainListItems(). adifItems() goes from '<' to '<', has tagAt() judge
 * what starts there and jumps over field data by its stated length. Parsing works on views into
 * the caller's text, and the items are built from copies.
 */
#include "cli/locator_input.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace quorvel::cli {

namespace {

constexpr std::string_view blanks = " \t";
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return lowerCase(x) == lowerCase(y); });
}

/// Where `needle` (small letters) first occurs in `text`, ignoring case.
std::string_view::size_type findIgnoringCase(std::string_view text, std::string_view needle,
                                             std::string_view::size_type from)
{
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(),
                                   needle.end(), [](char x, char y) { return lowerCase(x) == y; });
    return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// An ADIF tag: `<NAME>` or `<NAME:LENGTH>` or `<NAME:LENGTH:TYPE>`.
struct AdifTag {
    std::string_view name;
    std::optional<std::size_t> length;  ///< none for EOH, EOR and other tags without data
    std::size_t end = 0;                ///< the position just after '>'
};

/// A field name may not hold a comma, colon, angle bracket or curly bracket, nor
/// start or end with a blank.
bool isFieldName(std::string_view name)
{
    if (name.empty() || trimBlanks(name).size() != name.size())
        return false;
    return std::ranges::none_of(name, [](char c) {
        return c == ',' || c == ':' || c == '<' || c == '>' || c == '{' || c == '}' || c == '\r' || c == '\n';
    });
}

/// The tag starting at text[at] == '<', or none when the '<' starts no tag
/// (stray text in the header, for instance).
std::optional<AdifTag> tagAt(std::string_view text, std::size_t at)
{
    // A second '<' before any '>' means that the first began no tag: in "a < b <CALL:3>" it is
    // turned down, and adifItems() goes on with the next '<'.
    const std::size_t close = text.find_first_of("<>", at + 1);
    if (close == std::string_view::npos || text[close] != '>')
        return std::nullopt;
    const std::string_view inside = text.substr(at + 1, close - at - 1);

    AdifTag tag;
    tag.end = close + 1;
    const std::size_t firstColon = inside.find(':');
    tag.name = inside.substr(0, firstColon);
    if (!isFieldName(tag.name))
        return std::nullopt;
    if (firstColon == std::string_view::npos)
        return tag;

    std::string_view lengthText = inside.substr(firstColon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));  // a data type indicator may follow
    // all_of() is true for an empty text, so <CALL:> needs a test of its own.
    if (lengthText.empty() || !std::ranges::all_of(lengthText, isDigit))
        return std::nullopt;
    std::size_t length = 0;
    const auto parsed = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (parsed.ec != std::errc())
        return std::nullopt;
    tag.length = length;
    return tag;
}

InputItem gridItem(std::size_t record, std::string_view grid)
{
    const std::string_view written = trimBlanks(grid);
    // Eight characters are cut to six for the last text, JO62QM12 to JO62QM; other lengths go
    // through as they are. An empty grid gives an item with empty texts.
    return {record, std::string(written), std::string(written.size() == 8 ? written.substr(0, 6) : written)};
}

}  // namespace

std::string_view trimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isAdif(std::string_view text)
{
    if (findIgnoringCase(text, "<eoh>", 0) != std::string_view::npos)
        return true;
    constexpr std::string_view gridTag = "<gridsquare:";
    for (std::size_t at = findIgnoringCase(text, gridTag, 0); at != std::string_view::npos;
         at = findIgnoringCase(text, gridTag, at + 1)) {
        // Only a digit after the colon counts as a length. <MY_GRIDSQUARE:6> does not match the
        // search, as the '<' must stand right before the name.
        const std::size_t lengthAt = at + gridTag.size();
        if (lengthAt < text.size() && isDigit(text[lengthAt]))
            return true;
    }
    return false;
}

std::vector<InputItem> plainListItems(std::string_view text)
{
    std::vector<InputItem> items;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        // Blank lines count too, so the number is the line's: JO62, an empty line and JN58 give
        // the items 1 and 3.
        ++number;
        const std::string_view line = trimBlanks(text.substr(start, end - start));
        if (!line.empty())
            items.push_back({number, std::string(line), std::string(line)});
        if (end == std::string_view::npos)
            break;
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return items;
}

std::vector<InputItem> adifItems(std::string_view text)
{
    std::vector<InputItem> items;
    std::size_t record = 0;
    bool recordHasFields = false;
    std::optional<std::string_view> grid;

    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        const std::optional<AdifTag> tag = tagAt(text, at);
        if (!tag) {
            at = text.find('<', at + 1);
            continue;
        }
        std::size_t next = tag->end;
        if (tag->length) {
            // substr() stops at the end of the text, so a length that runs past it leaves `next`
            // at the end and the loop finishes.
            const std::string_view data = text.substr(tag->end, *tag->length);
            // The first GRIDSQUARE of a record wins; a repeated one is passed over.
            if (!grid && equalIgnoringCase(tag->name, "gridsquare"))
                grid = data;
            recordHasFields = true;
            // Jumps over the data, so that a '<' inside it starts no tag: after <COMMENT:5> the
            // text a<b>c is skipped whole.
            next += data.size();
        } else if (equalIgnoringCase(tag->name, "eoh") && record == 0) {
            // The fields so far were the header's.
            recordHasFields = false;
            grid.reset();
        } else if (equalIgnoringCase(tag->name, "eor")) {
            // A record without a grid still gives an item, which keeps the numbers in step with
            // the log's records.
            items.push_back(gridItem(++record, grid.value_or(std::string_view())));
            recordHasFields = false;
            grid.reset();
        }
        at = text.find('<', next);
    }
    // Fields after the last <EOR> still form a record when the text ends.
    if (recordHasFields)
        items.push_back(gridItem(++record, grid.value_or(std::string_view())));
    return items;
}

std::vector<InputItem> inputItems(std::string_view text)
{
    if (text.starts_with(utf8ByteOrderMark))
        text.remove_prefix(utf8ByteOrderMark.size());
    return isAdif(text) ? adifItems(text) : plainListItems(text);
}

}  // namespace quorvel::cli
