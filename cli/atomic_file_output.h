// An output file that appears whole or not at all, for --adif-out (QSaveFile).
#pragma once

#include "cli/output_stream.h"

#include <QSaveFile>
#include <QString>

#include <string>
#include <string_view>

namespace quorvel::cli {

/// An output file written as a stream into a temporary file beside it, which
/// takes the file's place only when commit() succeeds (QSaveFile): a run that
/// fails or ends early leaves an existing file as it was.
class AtomicFileOutput : public ByteSink {
public:
    explicit AtomicFileOutput(const QString& path);

    /// Creates the temporary file; false with the reason in errorText().
    bool open();
    /// Buffered; a failure shows at commit().
    void write(std::string_view bytes) override;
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
