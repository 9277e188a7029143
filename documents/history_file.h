// SPDX-License-Identifier: GPL-3.0-or-later
// The list of remembered log names, kept in "history.lst".
//
// One name a line, newest first, Windows-1252, CR LF after every line, the last
// one included. The file is opened by the name given, by default the bare name
// "history.lst", that is in the current directory. Only its first line is ever
// used, and only as much of the file as that line is read.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::documents {

inline constexpr const char* HistoryFileName = "history.lst";

/// The longest history line kept; longer lines are cut to it.
inline constexpr qsizetype MaxHistoryLineLength = 255;

/// The names remembered in the history file, as far as they are used: its first
/// line only, so the list holds one name or none. A line ends at CR LF, a lone CR
/// or a lone LF (a last line without one counts too); a Ctrl-Z (0x1A) ends the text;
/// a line longer than MaxHistoryLineLength characters is cut. The file is read no
/// further than MaxHistoryLineLength bytes, whatever its size. An empty file, or one
/// whose text is empty, gives an empty list; so does a missing file, the first start.
/// Throws Error("Cannot open file " + path) when the file exists but cannot be read
/// (no permission) or is not a regular file (a folder, a FIFO, a device), at once:
/// such an entry is never opened.
QStringList readHistoryFile(const QString& path = HistoryFileName);

/// Writes `names`, each followed by CR LF, Windows-1252, as they are given (a name
/// keeps its capitals); an empty list gives an empty file. The entry `path` becomes
/// a regular file: a symbolic link or other non-regular entry of that name is
/// replaced, never followed or written through (writeRegularFile). An existing file
/// is replaced only once the whole list is written, and keeps its permission bits.
/// Throws Error("Cannot create file " + path) or Error("Stream write error") as
/// writeLogFile.
void writeHistoryFile(const QStringList& names, const QString& path = HistoryFileName);

}  // namespace quorvel::documents
