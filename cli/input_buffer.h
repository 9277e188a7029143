// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's input, read as a stream through one fixed buffer, so that
// an input of any size costs the same memory.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// Reading the input failed; what() is the system's reason (strerror).
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bytes of a file descriptor, a buffer at a time. The reader looks at what is
/// available, asks for more when a piece it needs is not complete yet, and
/// consumes what it has dealt with; consuming counts the line breaks (LF,
/// CR LF or a lone CR, as the program's log files take them).
class InputBuffer {
public:
    /// The most a reader can ask to look at in one piece.
    static constexpr std::size_t capacity = 256 * 1024;

    /// Reads `descriptor`, which it does not close.
    explicit InputBuffer(int descriptor);

    /// Makes at least `wanted` bytes available (at most `capacity`), unless the
    /// input ends first; returns how many are available. Throws InputError when
    /// reading fails.
    std::size_t fill(std::size_t wanted);
    /// The bytes read and not consumed yet.
    std::string_view available() const { return {buffer_.get() + start_, end_ - start_}; }
    /// Whether every byte of the input has been consumed (reading more if need be).
    bool atEnd() { return fill(1) == 0; }

    /// Drops the first `count` available bytes, counting their line breaks.
    void consume(std::size_t count);
    /// consume() for bytes that hold no line break (CR or LF), as a reader
    /// that looked for the next one knows.
    void consumeWithoutBreaks(std::size_t count)
    {
        if (count == 0)
            return;
        afterCarriageReturn_ = false;
        start_ += count;
        if (start_ == end_)
            start_ = end_ = 0;
    }
    /// consume(1) for the next byte, an LF, as a reader that found it knows.
    void consumeLineFeed()
    {
        if (!afterCarriageReturn_)
            ++line_;
        afterCarriageReturn_ = false;
        if (++start_ == end_)
            start_ = end_ = 0;
    }
    /// The line of the next byte, from 1.
    std::size_t line() const { return line_; }

private:
    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::size_t line_ = 1;
    bool afterCarriageReturn_ = false;
};

/// The text without the blanks (spaces and tabs) at its start and end.
std::string_view trimBlanks(std::string_view text);

/// A text as a reader keeps it, without the blanks around it: its first
/// `limit` bytes, and whether more followed. A field of a log can be of any length; what the calculation and
/// the messages need of it is short, so memory stays bounded.
class CappedText {
public:
    static constexpr std::size_t limit = 256;

    void clear()
    {
        text_.clear();
        cut_ = false;
    }
    /// Appends, leaving out the blanks at the start of the text.
    void append(std::string_view bytes);
    /// Appends another capped text, whose cut carries over.
    void append(const CappedText& other);
    /// The text of a piece no longer than `limit`, without the blanks around it:
    /// what clear(), append(bytes) and trim() leave.
    void assignTrimmed(std::string_view bytes)
    {
        // Inline, as for nearly every line of a list there is nothing to trim.
        std::size_t first = 0;
        std::size_t last = bytes.size();
        while (first < last && (bytes[first] == ' ' || bytes[first] == '\t'))
            ++first;
        while (last > first && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t'))
            --last;
        text_.assign(bytes.data() + first, last - first);
        cut_ = false;
    }
    /// Removes the blanks at the end of what is kept.
    void trim();

    std::string_view text() const { return text_; }
    /// Whether bytes beyond the limit were dropped.
    bool cut() const { return cut_; }
    bool empty() const { return text_.empty() && !cut_; }

private:
    std::string text_;
    bool cut_ = false;
};

}  // namespace quorvel::cli
