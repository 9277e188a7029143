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
        if (start_ == end_ || capacity - start_ < wanted) {
            // The consumed bytes leave the buffer: their lines are counted first.
            countLines();
            std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
            end_ -= start_;
            start_ = counted_ = 0;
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

void InputBuffer::countLines()
{
    // Every CR is a break, and every LF but the one of a CR LF. Both are
    // looked for with memchr, which passes over the bytes between them at the
    // speed of the library's search.
    const char* const first = buffer_.get() + counted_;
    const char* const end = buffer_.get() + start_;
    if (first == end)
        return;
    const auto next = [end](const char* from, char c) {
        return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    };
    for (const char* at = first; (at = next(at, '\r')); ++at)
        ++line_;
    for (const char* at = first; (at = next(at, '\n')); ++at) {
        const bool afterCarriageReturn = at == first ? afterCarriageReturn_ : at[-1] == '\r';
        if (!afterCarriageReturn)
            ++line_;
    }
    afterCarriageReturn_ = end[-1] == '\r';
    counted_ = start_;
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

std::string_view CappedText::cutToRoom(std::string_view bytes)
{
    const std::size_t room = limit - size_;
    // Blanks past the limit would be trimmed away anyway; only other bytes
    // make the text longer than what is kept.
    if (bytes.substr(room).find_first_not_of(" \t") != std::string_view::npos)
        cut_ = true;
    return bytes.substr(0, room);
}

void CappedText::append(const CappedText& other)
{
    // A text kept is trimmed at its start whenever this one is empty (the
    // only time append() trims); every byte of its array may be read.
    const bool trimmedAtStart = size_ > 0 || other.size_ == 0 || !isBlank(other.bytes_[0]);
    if (trimmedAtStart && other.size_ <= limit - size_) {
        copyIn(size_, other.bytes_.data(), other.size_, limit - other.size_);
        size_ += other.size_;
    } else {
        append(other.text());
    }
    cut_ = cut_ || other.cut_;
}

}  // namespace quorvel::cli
