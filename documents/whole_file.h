// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file as one piece, shared by the log and history files.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace quorvel::documents {

/// Replaces the file at `path` by `bytes`.
///
/// A regular file (or a new one) is written through QSaveFile: the bytes go to a
/// temporary file beside it, which takes the file's place only once it is complete,
/// so a failure leaves an existing file whole. An existing file keeps its permission
/// bits. When no temporary file can be created beside an existing file that the user
/// may write (a folder without write permission), the file is written in place; a
/// failure then leaves it with as much of the new bytes as were written, but it stays.
/// A symbolic link is followed: its target is replaced.
///
/// A target that exists but is not a regular file (a device such as /dev/full or a
/// printer port, a FIFO) is written directly, since renaming over it would replace
/// the device itself.
///
/// Errors:
/// - Error("Cannot create file " + path): the file cannot be opened for writing
///   (no such folder, no permission, a folder of that name, a read-only file), or
///   the finished temporary file cannot be put in its place.
/// - Error("Stream write error"): writing or flushing the bytes fails or comes out
///   short (a full disk, a file size limit).
void writeWholeFile(const QString& path, QByteArrayView bytes);

/// As writeWholeFile, but the entry `path` always ends up a regular file of its
/// folder: a symbolic link of that name (dangling or not) is replaced, never followed,
/// so its target stays as it was and a dangling link's target is not created; a FIFO,
/// a socket or a device node of that name gives way to the new file. A folder of that
/// name still gives Error("Cannot create file " + path), and a link or other entry
/// that cannot be replaced (a folder without write permission) gives the same error
/// and stays as it was. A link is removed before the file is written, so a write that
/// fails after that leaves no entry of that name (and the link's target untouched).
void writeRegularFile(const QString& path, QByteArrayView bytes);

/// Error("Cannot open file " + path), the message of every file that cannot be read.
[[noreturn]] void throwCannotOpen(const QString& path);

/// Throws Error("Cannot open file " + path) when the entry at `path` exists but is
/// neither a regular file nor a link to one: a FIFO would block the reader until
/// someone writes into it, a device may never end and a folder holds no text, so
/// none of them is ever opened for reading. A missing entry passes.
void refuseNonRegularFile(const QString& path);

}  // namespace quorvel::documents
