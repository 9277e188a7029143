// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing log files.
//
// A log file is the log's text, byte for byte, in Windows-1252, with CR LF between
// lines; no header, no trailer, and an empty log is a file of 0 bytes.
#pragma once

#include <QString>

#include <string_view>

namespace quorvel::documents {

/// The whole content of the log file at `path` as in-memory text (see log_text.h):
/// CR LF, lone CR and lone LF each become one '\n'; a NUL byte ends the text.
/// Throws Error("Cannot open file " + path) when the file cannot be opened or read
/// (missing, no permission, no such folder) or is not a regular file (a folder, a
/// FIFO, a device; see refuseNonRegularFile). Throws Error("Text greater than 32K")
/// when the file holds more than MaxLogFileBytes bytes, and when its text, saved
/// again with CR LF line ends, would (logFileBytes): a file with LF or lone CR line
/// ends grows by a byte a line when it is saved.
QString readLogFile(const QString& path);

/// Writes `text` to `path`, each '\n' as CR LF, Windows-1252, whatever its size.
/// An existing file is replaced only once the whole text is written, so a failure
/// leaves it whole, unless it had to be written in place (a writable file in a folder
/// without write permission). It keeps its permission bits. Throws
/// Error("Cannot create file " + path) when the file cannot be created and
/// Error("Stream write error") when writing fails or comes out short (whole_file.h
/// tells which failure gives which message).
void writeLogFile(const QString& path, const QString& text);

/// The same for a log already held as Windows-1252 bytes with '\n' line breaks (as
/// quorvel-calc makes it): the bytes go to the file as they are, each '\n' as CR LF.
void writeLogFileBytes(const QString& path, std::string_view ansiText);

/// The size `ansiText` would have in its file: every '\n' counts 2 bytes.
qsizetype ansiLogFileBytes(std::string_view ansiText);

}  // namespace quorvel::documents
