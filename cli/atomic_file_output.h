// SPDX-License-Identifier: GPL-3.0-or-later
// An output file that appears whole or not at all (QSaveFile), for the log
// file of -o and the copy of --adif-out.
#pragma once

#include "cli/output_stream.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// An output file written as a stream into a temporary file beside it, which
/// takes the file's place only when commit() succeeds (QSaveFile): a run that
/// fails or ends early leaves an existing file as it was. An existing file
/// keeps its permission bits; a symbolic link is followed to its target. An
/// existing entry that is neither a regular file nor a folder (a device, a
/// FIFO) is written directly, since renaming over it would replace the entry
/// itself.
class AtomicFileOutput : public ByteSink {
public:
    /// What kept the file from being written.
    enum class Failure {
        None,
        Open,        ///< it cannot be opened for writing (no such folder, no permission, a folder)
        Write,       ///< writing the bytes failed or came out short (a full disk, a size limit)
        PutInPlace,  ///< the finished temporary file cannot take the file's place
    };

    explicit AtomicFileOutput(const QString& path);
    ~AtomicFileOutput() override;
    AtomicFileOutput(const AtomicFileOutput&) = delete;
    AtomicFileOutput& operator=(const AtomicFileOutput&) = delete;

    /// As QSaveFile's own: when no temporary file can stand beside a file that
    /// may be written (a folder without write permission), the file is written
    /// in place. The bytes of a file written in place, and of a device, are
    /// then held until commit(), so that a run that ends early still leaves the
    /// file as it was: for files of bounded size, such as a log. Set before
    /// open().
    void setDirectWriteFallback(bool enabled) { directWriteFallback_ = enabled; }

    /// Creates the temporary file; false with failure() and errorText() set.
    /// With the direct-write fallback, a file held until commit() opens there.
    bool open();
    /// Buffered; a failure shows at commit().
    void write(std::string_view bytes) override;
    /// Puts the file in place; false with failure() and errorText() set.
    bool commit();

    /// The device, for writers that take one (QXmlStreamWriter); only for a
    /// file that is streamed (without the direct-write fallback). Flush this
    /// object's buffer first when mixing both.
    QFileDevice& device() { return mode_ == Mode::StreamedToDevice ? static_cast<QFileDevice&>(direct_) : file_; }
    void flush();

    /// The bytes written so far.
    std::size_t size() const { return size_; }
    Failure failure() const { return failure_; }
    /// The system's reason for the failure, as Qt words it.
    const QString& errorText() const { return errorText_; }

private:
    enum class Mode {
        Unopened,
        Streamed,          ///< into the temporary file of file_
        StreamedToDevice,  ///< directly, through direct_
        HeldForSaveFile,   ///< held, then written through file_ with the fallback
        HeldForDevice,     ///< held, then written directly
    };

    void fail(Failure failure, const QString& reason);
    void writeOut(std::string_view bytes);
    bool commitStreamed();
    bool commitToDevice();
    bool commitHeld();

    QString path_;
    QSaveFile file_;
    QFile direct_;
    bool directWriteFallback_ = false;
    Mode mode_ = Mode::Unopened;
    std::string buffer_;
    std::size_t size_ = 0;
    Failure failure_ = Failure::None;
    QString errorText_;
};

}  // namespace quorvel::cli
