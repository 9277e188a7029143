// The list of recently used log files, kept in "history.lst".
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::documents {

inline constexpr const char* HistoryFileName = "history.lst";

/// The longest history line kept; longer lines are cut.
inline constexpr qsizetype MaxHistoryLineLength = 255;

/// The names in the history file, one a line (CR LF, lone CR or lone LF); Ctrl-Z ends
/// the text; a line longer than MaxHistoryLineLength is cut. A missing file gives an
/// empty list (the first start). Throws Error("Cannot open file " + path) when the
/// file exists but cannot be read.
QStringList readHistoryFile(const QString& path = HistoryFileName);

/// Writes the names, each followed by CR LF, Windows-1252; the old file is replaced
/// only once the whole list is written. Throws Error("Cannot create file " + path) or
/// Error("Stream write error").
void writeHistoryFile(const QStringList& names, const QString& path = HistoryFileName);

}  // namespace quorvel::documents
