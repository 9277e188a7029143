// SPDX-License-Identifier: GPL-3.0-or-later
// Where the batch command writes: standard output and standard error through
// one buffer each (output files that appear whole or not at all: atomic_file_output.h).
#pragma once


#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// Where a writer of bytes puts them.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

/// A file descriptor written through one buffer. A failed write ends this
/// stream only: later writes are dropped, and the run goes on for the other
/// outputs. A closed pipe (EPIPE) is such a failure; the caller decides what
/// to report.
class DescriptorOutput {
public:
    static constexpr std::size_t bufferSize = 64 * 1024;
    /// The buffer of an output that takes rows by the million (standard
    /// output): fewer and larger writes, which took the kernel 0.19 s instead
    /// of 0.33 s for the 600 MB of CSV rows of a 64 MiB list (into a file; on
    /// larger outputs the page cache's own costs decide).
    static constexpr std::size_t largeBufferSize = 1024 * 1024;

    /// Writes `descriptor` through a buffer of `capacity` bytes.
    explicit DescriptorOutput(int descriptor, std::size_t capacity = bufferSize);
    ~DescriptorOutput();
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    void write(std::string_view bytes)
    {
        // The usual write, a line, only copies into the buffer.
        if (error_ == 0 && bytes.size() <= capacity_ - size_) {
            if (!bytes.empty())  // an empty view may hold no pointer, which memcpy may not be given
                std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
            size_ += bytes.size();
            return;
        }
        writeThroughBuffer(bytes);
    }
    /// Room for up to `size` bytes (at most capacity()) at the end of the
    /// buffer, written out first when it holds less: the caller writes a piece
    /// there and then commits what it wrote, with no copy between. Null once
    /// the stream has failed, when the piece would be dropped anyway.
    char* room(std::size_t size)
    {
        if (error_ == 0 && size <= capacity_ - size_)
            return buffer_.get() + size_;
        return roomAfterFlush(size);
    }
    /// Takes the first `size` bytes written at room() into the stream.
    void commit(std::size_t size) { size_ += size; }
    /// Writes out what the buffer holds; false when the stream has failed.
    bool flush();

    bool failed() const { return error_ != 0; }
    std::size_t capacity() const { return capacity_; }
    /// The errno of the failure, 0 while none.
    int error() const { return error_; }

private:
    /// write() when the buffer is full or the stream has failed.
    void writeThroughBuffer(std::string_view bytes);
    void writeOut(const char* bytes, std::size_t size);
    char* roomAfterFlush(std::size_t size);

    int descriptor_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    int error_ = 0;
};

}  // namespace quorvel::cli
