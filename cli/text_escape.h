// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the input as they go into messages, CSV and JSON.
//
// The input's own texts (calls, dates, grids) are taken as UTF-8, as ADX and
// today's ADIF loggers write them. The calculation's texts are Windows-1252,
// where the only byte above ASCII is the degree sign 0xBA.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// The most characters of an input text that a message quotes.
inline constexpr std::size_t QuotedCharacters = 40;

/// An input text in double quotes for a message: control characters (below
/// 0x20, 0x7F and the UTF-8 encoded 0x80 to 0x9F) and bytes that are no UTF-8
/// are written \xHH, byte by byte, so that the terminal shows them rather than
/// obeys them; after QuotedCharacters characters, or when `cut` says more of the
/// text was left behind, the quote ends in "...".
std::string quoted(std::string_view text, bool cut = false);

/// The whole text with its control characters and bytes that are no UTF-8
/// escaped as quoted() does, without quotes: for texts of other parts that may
/// repeat the input (the XML reader's messages).
std::string controlsEscaped(std::string_view text);

/// The length of the UTF-8 sequence at the start of `text`, 0 when it is none
/// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF,
/// or cut short).
std::size_t utf8SequenceLength(std::string_view text);

/// Appends a CSV field as RFC 4180 writes it: in double quotes, its own quotes
/// doubled, when it holds a quote, a comma or a line break; otherwise as it is.
void appendCsvField(std::string& csv, std::string_view field);

/// Appends an input text as valid UTF-8: each byte that is no part of a UTF-8
/// sequence becomes U+FFFD.
void appendUtf8(std::string& out, std::string_view bytes);

/// Appends a calculation text (Windows-1252) as UTF-8: the degree sign 0xBA
/// becomes "º" (C2 BA); every other byte it holds is ASCII.
void appendAnsiAsUtf8(std::string& out, std::string_view ansi);

/// Appends a JSON string, quotes included: the text as appendUtf8 makes it,
/// with '"', '\\' and control characters escaped as JSON requires.
void appendJsonString(std::string& json, std::string_view bytes);

}  // namespace quorvel::cli
