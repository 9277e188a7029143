// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_escape.h"

#include "geometry/calc_state.h"

#include <algorithm>


namespace quorvel::cli {

namespace {

// Rewrites texts so that messages, CSV, JSON and UTF-8 output can carry them. Most functions walk
// the text one UTF-8 sequence at a time, with utf8SequenceLength() deciding what a character is;
// where it returns 0 they handle a single byte and step over it, so their loops always advance.
// Such a byte becomes a hex escape in messages and U+FFFD, the three bytes here, in JSON and plain
// UTF-8. The CSV and Windows-1252 functions look at single bytes instead and do not check for
// UTF-8.
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Takes an unsigned char because a negative char would index outside the digits. Two digits are
// written even for small values: 0x0A gives \x0A.
void appendHexEscape(std::string& out, unsigned char byte)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

}  // namespace

// The lead byte fixes the length and the range of the second byte; the bytes after that need only
// be continuations. For ED A0 80 the lead gives length 3 and an upper bound of 0x9F, so A0 fails
// and the result is 0.
std::size_t utf8SequenceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;   // the allowed range of the second byte
    unsigned char high = 0xBF;
    // Starts at C2, since C0 and C1 could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Must come before text[1] is read, which a sequence cut short may not have.
    if (text.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(static_cast<unsigned char>(text[i])))
            return 0;
    return length;
}

namespace {
/// Appends at most `characters` characters of the text, control characters and
/// bytes that are no UTF-8 escaped; returns whether text was left over.
bool appendEscaped(std::string& out, std::string_view text, std::size_t characters)
{
    for (std::size_t taken = 0; !text.empty(); ++taken) {
        // Tested only while text remains, so a text of exactly `characters` characters is not
        // reported as left over. An escaped byte or control counts as one character, however long
        // its escape.
        if (taken == characters)
            return true;
        const auto byte = static_cast<unsigned char>(text[0]);
        const std::size_t length = utf8SequenceLength(text);
        // C2 80 to C2 9F encode U+0080 to U+009F. The length is tested first, so a lone C2 at the
        // end never has a second byte read.
        const bool control = byte < 0x20 || byte == 0x7F ||
                             (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[1]) < 0xA0);
        if (length == 0 || control) {
            // A bad byte is escaped alone, a control with its whole sequence: C2 85 becomes
            // \xC2\x85.
            const std::size_t escaped = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < escaped; ++i)
                appendHexEscape(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(escaped);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return false;
}
}  // namespace

std::string quoted(std::string_view text, bool cut)
{
    std::string out = "\"";
    if (appendEscaped(out, text, QuotedCharacters))
        cut = true;
    if (cut)
        out += "...";
    out += '"';
    return out;
}

std::string controlsEscaped(std::string_view text)
{
    std::string out;
    // With npos as the limit the text runs out first, so the result needs no check.
    appendEscaped(out, text, std::string_view::npos);
    return out;
}

void appendCsvField(std::string& csv, std::string_view field)
{
    const bool needsQuotes =
        std::any_of(field.begin(), field.end(), [](char c) { return c == '"' || c == ',' || c == '\r' || c == '\n'; });
    if (!needsQuotes) {
        csv += field;
        return;
    }
    // The field a"b becomes "a""b".
    csv += '"';
    for (const char c : field) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

void appendUtf8(std::string& out, std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t length = utf8SequenceLength(bytes);
        // E2 82 followed by A gives two replacement characters and then A, as E2 and 82 each fail
        // on their own.
        if (length == 0) {
            out += replacementCharacter;
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
}

void appendAnsiAsUtf8(std::string& out, std::string_view ansi)
{
    for (std::size_t at = ansi.find(DegreeSign); at != std::string_view::npos; at = ansi.find(DegreeSign)) {
        out.append(ansi.substr(0, at));
        out += "\xC2\xBA";
        ansi.remove_prefix(at + 1);
    }
    // What follows the last degree sign, or the whole text when it has none.
    out.append(ansi);
}

void appendJsonString(std::string& json, std::string_view bytes)
{
    constexpr std::string_view digits = "0123456789abcdef";
    json += '"';
    while (!bytes.empty()) {
        const std::size_t length = utf8SequenceLength(bytes);
        const auto byte = static_cast<unsigned char>(bytes[0]);
        if (length == 0) {
            json += replacementCharacter;
        } else if (byte == '"' || byte == '\\') {
            json += '\\';
            json += bytes[0];
        } else if (byte < 0x20) {
            json += "\\u00";
            json += digits[byte >> 4];
            json += digits[byte & 0x0F];
        } else {
            json.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
    json += '"';
}

}  // namespace quorvel::cli
