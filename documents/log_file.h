// Reading and writing log files.
#pragma once

#include <QString>

namespace quorvel::documents {

/// The whole content of the log file at `path`, Windows-1252, as in-memory text:
/// CR LF, lone CR and lone LF each become one '\n'; a NUL byte ends the text.
/// Throws Error("Cannot open file " + path) when the file cannot be opened (missing,
/// no permission, a folder) and Error("Text greater than 32K") when it holds more
/// than MaxLogFileBytes bytes.
QString readLogFile(const QString& path);

/// Writes `text` to `path`, each '\n' as CR LF, Windows-1252, whatever its size.
/// The file is replaced only once the whole text is written, so a failure leaves
/// an existing file whole. Throws Error("Cannot create file " + path) when the file
/// cannot be created and Error("Stream write error") when writing fails.
void writeLogFile(const QString& path, const QString& text);

}  // namespace quorvel::documents
