#include "cli/output_stream.h"

#include <cerrno>
#include <unistd.h>

namespace quorvel::cli {

DescriptorOutput::DescriptorOutput(int descriptor) : descriptor_(descriptor)
{
    buffer_.reserve(bufferSize);
}

DescriptorOutput::~DescriptorOutput()
{
    flush();
}

void DescriptorOutput::write(std::string_view bytes)
{
    if (failed())
        return;
    if (buffer_.size() + bytes.size() > bufferSize) {
        flush();
        if (bytes.size() >= bufferSize) {
            writeOut(bytes.data(), bytes.size());
            return;
        }
    }
    buffer_.append(bytes);
}

bool DescriptorOutput::flush()
{
    if (!buffer_.empty() && !failed())
        writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    return !failed();
}

void DescriptorOutput::writeOut(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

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
