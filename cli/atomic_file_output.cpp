/*
 * Gathers small writes in a buffer in front of a QSaveFile, whose commit() fails after an earlier
 * write error, so single writes go unchecked.
 */
#include "cli/atomic_file_output.h"

namespace quorvel::cli {

AtomicFileOutput::AtomicFileOutput(const QString& path) : path_(path), file_(path)
{
    buffer_.reserve(DescriptorOutput::bufferSize);
}

bool AtomicFileOutput::open()
{
    return file_.open(QIODevice::WriteOnly);
}

void AtomicFileOutput::write(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > DescriptorOutput::bufferSize) {
        // The buffered bytes go first to keep the order; a piece at least as large as the buffer
        // then skips it.
        flush();
        if (bytes.size() >= DescriptorOutput::bufferSize) {
            file_.write(bytes.data(), static_cast<qint64>(bytes.size()));
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFileOutput::flush()
{
    if (!buffer_.empty())
        file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
    buffer_.clear();
}

bool AtomicFileOutput::commit()
{
    flush();
    return file_.commit();
}

}  // namespace quorvel::cli
