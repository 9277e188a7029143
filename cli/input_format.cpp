// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_format.h"

#include "cli/window_log_file.h"
#include "contest/edi_log.h"

#include <algorithm>

namespace quorvel::cli {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether `text` holds <EOH>, or a tag whose name is followed by ':' and a digit.
bool holdsAdifTag(std::string_view text)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at + 1);
        if (startsWithIgnoringCase(rest, "eoh>"))
            return true;
        // The first of these characters must be the colon: <CALL:5 passes, <b>a:1 stops at '>',
        // and <:5 has no name.
        const std::size_t colon = rest.find_first_of(":<> \t\r\n");
        if (colon != std::string_view::npos && colon > 0 && rest[colon] == ':' && colon + 1 < rest.size() &&
            isDigit(rest[colon + 1]))
            return true;
    }
    return false;
}

/// Whether a line of `text` begins, after blanks, with an EDI log's header
/// ("[REG1TEST", or "[REGITEST" as it is sometimes mistyped) or its
/// "[QSORecords;" section: mail lines may come before them.
bool holdsEdiLine(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t first = text.find_first_not_of(" \t", at);
        if (first == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(first);
        if (contest::startsEdiLog(rest) || startsWithIgnoringCase(rest, "[qsorecords;"))
            return true;
        // A loop of its own: find_first_of makes a library call per byte.
        const auto lineBreak = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(),
                                            [](char c) { return c == '\r' || c == '\n'; });
        if (lineBreak == text.end())
            break;
        at = static_cast<std::size_t>(lineBreak - text.begin()) + 1;
    }
    return false;
}

}  // namespace

InputFormat detectFormat(std::string_view start)
{
    if (start.starts_with(Utf8ByteOrderMark))
        start.remove_prefix(Utf8ByteOrderMark.size());
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    const std::string_view text = first == std::string_view::npos ? std::string_view() : start.substr(first);
    if (startsWithIgnoringCase(text, "<?xml") || startsWithIgnoringCase(text, "<adx"))
        return InputFormat::Adx;
    if (holdsEdiLine(text))
        return InputFormat::Edi;
    if (holdsAdifTag(text))
        return InputFormat::Adif;
    if (looksLikeWindowLog(text))
        return InputFormat::WindowLog;
    return InputFormat::PlainList;
}

char asciiLowerCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    // Only `text` is folded, so a capital in the prefix would never match.
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char p, char t) { return p == asciiLowerCase(t); });
}

}  // namespace quorvel::cli
