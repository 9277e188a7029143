// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

InputBuffer::InputBuffer(int descriptor) : descriptor_(descriptor), buffer_(new char[capacity]) {}

std::size_t InputBuffer::fill(std::size_t wanted)
{
    if (wanted > capacity)
        wanted = capacity;
    while (end_ - start_ < wanted && !ended_) {
        if (capacity - start_ < wanted) {
            std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        const ssize_t got = ::read(descriptor_, buffer_.get() + end_, capacity - end_);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw InputError(std::strerror(errno));
        }
        if (got == 0)
            ended_ = true;
        end_ += static_cast<std::size_t>(got);
    }
    return end_ - start_;
}

void InputBuffer::consume(std::size_t count)
{
    const char* bytes = buffer_.get() + start_;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            ++line_;
            afterCarriageReturn_ = true;
        } else {
            if (c == '\n' && !afterCarriageReturn_)
                ++line_;
            afterCarriageReturn_ = false;
        }
    }
    start_ += count;
    if (start_ == end_)
        start_ = end_ = 0;
}

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string_view trimBlanks(std::string_view text)
{
    // Byte by byte: find_first_not_of looks each byte up in the set with a
    // library call, and a field has few blanks around it if any.
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    std::size_t end = text.size();
    while (end > first && isBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

void CappedText::append(std::string_view bytes)
{
    if (text_.empty()) {
        std::size_t first = 0;
        while (first < bytes.size() && isBlank(bytes[first]))
            ++first;
        bytes.remove_prefix(first);
    }
    const std::size_t room = limit - text_.size();
    if (bytes.size() > room) {
        // Blanks past the limit would be trimmed away anyway; only other bytes
        // make the text longer than what is kept.
        if (bytes.substr(room).find_first_not_of(" \t") != std::string_view::npos)
            cut_ = true;
        bytes = bytes.substr(0, room);
    }
    text_.append(bytes);
}

void CappedText::append(const CappedText& other)
{
    append(other.text());
    cut_ = cut_ || other.cut_;
}

void CappedText::trim()
{
    std::size_t size = text_.size();
    while (size > 0 && isBlank(text_[size - 1]))
        --size;
    text_.resize(size);
}

}  // namespace quorvel::cli
