// The log document's text as it is held in memory.
//
// In memory the log uses '\n' as its line break; in its file every '\n' stands as
// CR LF. The limits below are counted in file bytes.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvel::documents {

/// The largest log file the program reads or lets the user grow in the log window.
inline constexpr qsizetype MaxLogFileBytes = 32758;

/// The size of the text as it stands in its file: each '\n' counts 2 bytes (CR LF),
/// every other character 1 byte.
qsizetype logFileBytes(QStringView text);

/// What to insert at the end of `log` to append `line` as a line of its own:
/// `line + '\n'` when the log is empty or ends in '\n', `'\n' + line` otherwise.
QString appendedLinePiece(QStringView log, QStringView line);

/// The text with CR LF, lone CR and lone LF each turned into one '\n'.
QString normalizedLineBreaks(QStringView text);

/// Whether `log` with `removed` characters replaced by `inserted` (an edit, a paste, an
/// appended line) still fits in MaxLogFileBytes. `removed` is the text taken out
/// (a selection being overwritten), empty for a plain insertion.
bool fitsInLogFile(QStringView log, QStringView inserted, QStringView removed = {});

}  // namespace quorvel::documents
