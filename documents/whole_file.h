// Writing a file as one piece, shared by the log and history files.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace quorvel::documents {

/// Replaces the file at `path` by `bytes`.
///
/// A regular file (or a new one) is written through QSaveFile: the bytes go to a
/// temporary file beside it, which takes the file's place only once it is complete,
/// so a failure leaves an existing file whole. A target that exists but is not a
/// regular file (a device such as /dev/full or a printer port, a FIFO) is written
/// directly, since renaming over it would replace the device itself.
///
/// Errors:
/// - Error("Cannot create file " + path): the file cannot be opened for writing
///   (no such folder, no permission, a folder of that name, a read-only file), or
///   the finished temporary file cannot be put in its place.
/// - Error("Stream write error"): writing or flushing the bytes fails or comes out
///   short (a full disk, a file size limit).
void writeWholeFile(const QString& path, QByteArrayView bytes);

/// Error("Cannot open file " + path), the message of every file that cannot be read.
[[noreturn]] void throwCannotOpen(const QString& path);

}  // namespace quorvel::documents
