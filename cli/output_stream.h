// Where the batch command writes: standard output and standard error through
// one buffer each, and output files that appear whole or not at all.
#pragma once

#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// A file descriptor written through one buffer. A failed write ends this
/// stream only: later writes are dropped, and the run goes on for the other
/// outputs. A closed pipe (EPIPE) is such a failure; the caller decides what
/// to report.
class DescriptorOutput {
public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    explicit DescriptorOutput(int descriptor);
    ~DescriptorOutput();
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    void write(std::string_view bytes);
    /// Writes out what the buffer holds; false when the stream has failed.
    bool flush();

    bool failed() const { return error_ != 0; }
    /// The errno of the failure, 0 while none.
    int error() const { return error_; }

private:
    void writeOut(const char* bytes, std::size_t size);

    int descriptor_;
    std::string buffer_;
    int error_ = 0;
};

/// An output file written as a stream into a temporary file beside it, which
/// takes the file's place only when commit() succeeds (QSaveFile): a run that
/// fails or ends early leaves an existing file as it was.
class AtomicFileOutput {
public:
    explicit AtomicFileOutput(const QString& path);

    /// Creates the temporary file; false with the reason in errorText().
    bool open();
    /// Buffered; a failure shows at commit().
    void write(std::string_view bytes);
    /// Puts the file in place; false with the reason in errorText().
    bool commit();

    /// The device, for writers that take one (QXmlStreamWriter). Flush this
    /// object's buffer first when mixing both.
    QSaveFile& device() { return file_; }
    void flush();

    const QString& path() const { return path_; }
    QString errorText() const { return file_.errorString(); }

private:
    QString path_;
    QSaveFile file_;
    std::string buffer_;
};

}  // namespace quorvel::cli
