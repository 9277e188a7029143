// A whole output file written in one piece without Qt, for the log file of -o:
// the same steps, safeguards and messages as documents::writeWholeFile, so the
// batch command needs no Qt for it.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli {

/// Replaces the file at `path` by `bytes`, as documents::writeWholeFile does:
/// - an existing entry that is neither a regular file nor a folder (a device, a
///   FIFO) is written directly;
/// - otherwise the bytes go to a temporary file beside the file (symbolic
///   links followed to their last target), synced to disk, which then takes
///   the file's place, with the old file's permission bits; a failure leaves an
///   existing file whole. Where no temporary file may stand (a folder without
///   write permission), a writable file is written in place.
/// Throws Error("Cannot create file " + path) when the file cannot be opened or
/// put in place (an existing file that may not be written, a folder, no such
/// folder), Error("Stream write error") when writing fails.
void writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quorvel::cli
