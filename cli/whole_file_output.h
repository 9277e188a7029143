// A whole output file written in one piece without Qt, for the log file of -o:
// the same steps, safeguards and messages as documents::writeWholeFile, so the
// batch command needs no Qt for it.
#pragma once

#include "cli/output_stream.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// writeWholeFile (below) as a stream: the bytes go to the temporary file as
/// they come, a buffer at a time, and the file takes its place at commit().
/// Where the file is written directly or in place, the bytes are held until
/// commit(), so that a run that ends early leaves the file as it was.
class WholeFileOutput : public ByteSink {
public:
    explicit WholeFileOutput(std::string path);
    ~WholeFileOutput() override;
    WholeFileOutput(const WholeFileOutput&) = delete;
    WholeFileOutput& operator=(const WholeFileOutput&) = delete;

    /// Buffered; a failure shows at commit().
    void write(std::string_view bytes) override;
    /// Puts the file in place, throwing the Error that writeWholeFile throws.
    void commit();

    /// The bytes written so far.
    std::size_t size() const { return size_; }

private:
    enum class Mode { Unopened, Temporary, Held, Failed };

    void open();
    void flushBuffer();

    std::string path_;
    std::string finalPath_;
    Mode mode_ = Mode::Unopened;
    int descriptor_ = -1;
    std::string temporaryName_;  ///< empty for an unnamed temporary file
    std::optional<std::string> failure_;
    std::string buffer_;
    std::size_t size_ = 0;
};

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
