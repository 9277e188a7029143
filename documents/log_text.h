// SPDX-License-Identifier: GPL-3.0-or-later
// The log document's text as it is held in memory.
//
// In memory the log uses '\n' as its line break; in its file every '\n' stands as
// CR LF and every other character as one Windows-1252 byte. The limit below is
// counted in file bytes, so that every log the window holds can be read again.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvel::documents {

/// The largest log file the program reads, and so the largest log the window lets grow.
inline constexpr qsizetype MaxLogFileBytes = 32758;

/// The size of the text as it stands in its file: each '\n' counts 2 bytes (CR LF),
/// every other character 1 byte (a surrogate pair is one character, written as '?').
qsizetype logFileBytes(QStringView text);

/// Whether `text` fits in a log file: logFileBytes(text) <= MaxLogFileBytes.
bool fitsInLogFile(QStringView text);

/// Whether `log` still fits in a log file after its characters [from, from + length)
/// are replaced by `inserted`: a paste over a selection, or with length 0 an insertion
/// at `from` (an appended line is inserted at log.size()). `from` and `length` are
/// positions in `log` as the log control counts them (one position per '\n');
/// 0 <= from, 0 <= length, from + length <= log.size().
bool replacementFitsInLogFile(QStringView log, qsizetype from, qsizetype length,
                              QStringView inserted);

/// What to insert at the end of `log` to append `line` as a line of its own:
/// `line + '\n'` when the log is empty or ends in '\n', `'\n' + line` otherwise
/// (a log loaded or pasted without a final line break keeps ending without one).
QString appendedLinePiece(QStringView log, QStringView line);

/// The text with CR LF, lone CR and lone LF each turned into one '\n'.
QString normalizedLineBreaks(QStringView text);

/// Clipboard text as it goes into the log: line breaks normalized, and every
/// character that Windows-1252 cannot hold replaced by '?', so that what the log
/// shows is what its file keeps; a NUL becomes '?' too, since it would end the
/// text when the file is read back.
QString textForPaste(QStringView clipboardText);

}  // namespace quorvel::documents
