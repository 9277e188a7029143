// The list of remembered log names, kept in "history.lst".
//
// One name a line, newest first, Windows-1252, CR LF after every line, the last
// one included. The file is opened by the name given, by default the bare name
// "history.lst", that is in the current directory.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::documents {

inline constexpr const char* HistoryFileName = "history.lst";

/// The longest history line kept; longer lines are cut to it.
inline constexpr qsizetype MaxHistoryLineLength = 255;

/// The lines of the history file: a line ends at CR LF, a lone CR or a lone LF (a
/// last line without one counts too); a Ctrl-Z (0x1A) ends the text; a line longer
/// than MaxHistoryLineLength characters is cut. A missing file is the first start
/// and gives an empty list. Throws Error("Cannot open file " + path) when the file
/// exists but cannot be read (no permission, a folder of that name).
QStringList readHistoryFile(const QString& path = HistoryFileName);

/// Writes `names`, each followed by CR LF, Windows-1252; an empty list gives an empty
/// file. The old file is replaced only once the whole list is written. Throws
/// Error("Cannot create file " + path) or Error("Stream write error") as writeLogFile.
void writeHistoryFile(const QStringList& names, const QString& path = HistoryFileName);

}  // namespace quorvel::documents
