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

}  // namespace quorvel::cli
