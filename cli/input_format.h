// SPDX-License-Identifier: GPL-3.0-or-later
// Which form an input has, told from its first bytes.
#pragma once

#include "cli/contact_record.h"

#include <cstddef>
#include <string_view>

namespace quorvel::cli {

/// How much of the input the format is told from.
inline constexpr std::size_t FormatLookahead = 64 * 1024;

/// The form of an input from its first bytes (up to FormatLookahead), a UTF-8
/// byte order mark and blanks or line breaks at the start left aside:
/// - ADX when it begins with "<?xml" or "<ADX";
/// - EDI when a line begins, after blanks, with "[REG1TEST" (or "[REGITEST", a
///   typing error that logs have) or "[QSORecords;";
/// - ADIF when it holds an <EOH> tag or a field tag <NAME:LENGTH...>;
/// - the window's log when its first line that is not blank is one of the
///   window's result, own-locator or total lines;
/// - otherwise a plain list.
/// Tag and section names count in any mix of small letters and capitals.
InputFormat detectFormat(std::string_view start);

/// The character with A to Z as a to z; every other byte as it is.
char asciiLowerCase(char c);

/// Whether `text` begins with `lowerPrefix` (written in small letters), the
/// letters of `text` compared in any case, as tag and section names are.
bool startsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix);

/// The UTF-8 byte order mark, which every reader passes over.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace quorvel::cli
