// Reading and writing log files.
//
// A log file is the log's text, byte for byte, in Windows-1252, with CR LF between
// lines; no header, no trailer, and an empty log is a file of 0 bytes.
#pragma once

#include <QString>

namespace quorvel::documents {

/// The whole content of the log file at `path` as in-memory text (see log_text.h):
/// CR LF, lone CR and lone LF each become one '\n'; a NUL byte ends the text.
/// Throws Error("Cannot open file " + path) when the file cannot be opened or read
/// (missing, no permission, a folder, no such folder) and Error("Text greater than 32K")
/// when it holds more than MaxLogFileBytes bytes.
QString readLogFile(const QString& path);

/// Writes `text` to `path`, each '\n' as CR LF, Windows-1252, whatever its size.
/// An existing file is replaced only once the whole text is written, so a failure
/// leaves it whole. Throws Error("Cannot create file " + path) when the file cannot
/// be created and Error("Stream write error") when writing fails or comes out short
/// (whole_file.h tells which failure gives which message).
void writeLogFile(const QString& path, const QString& text);

}  // namespace quorvel::documents
