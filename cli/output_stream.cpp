// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_stream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

// Gathers small writes in one buffer and hands them to ::write in larger pieces, in the order they
// came. The first failure stays in error_, and data after it is dropped. The destructor flushes
// but does not close the descriptor, which must therefore stay open until then; a caller who wants
// to know the outcome must flush before.
DescriptorOutput::DescriptorOutput(int descriptor, std::size_t capacity)
    : descriptor_(descriptor), capacity_(capacity), buffer_(std::make_unique_for_overwrite<char[]>(capacity))
{
}

DescriptorOutput::~DescriptorOutput()
{
    flush();
}

void DescriptorOutput::writeThroughBuffer(std::string_view bytes)
{
    if (failed())
        return;
    if (size_ + bytes.size() > capacity_) {
        flush();
        // A piece that would fill the whole buffer goes out directly, without a copy; the flush
        // before it keeps the order.
        if (bytes.size() >= capacity_) {
            writeOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

char* DescriptorOutput::roomAfterFlush(std::size_t size)
{
    if (size > capacity_ || !flush())
        return nullptr;
    return buffer_.get();
}

bool DescriptorOutput::flush()
{
    if (size_ > 0 && !failed())
        writeOut(buffer_.get(), size_);
    size_ = 0;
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
        // ::write may take fewer bytes than asked: with 60 of 100 written, the loop goes on with
        // the last 40.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace quorvel::cli
