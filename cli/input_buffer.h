// SPDX-License-Identifier: GPL-3.0-or-later
// The batch command's input, read as a stream through one fixed buffer, so that
// an input of any size costs the same memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
/// consumes what it has dealt with. The line breaks (LF, CR LF or a lone CR, as
/// the program's log files take them) of the consumed bytes are counted when
/// line() is asked, or before the bytes leave the buffer: a reader that needs
/// the line only now and then does not pay for it at every byte.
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

    /// Drops the first `count` available bytes.
    void consume(std::size_t count) { start_ += count; }
    /// consume() for bytes that hold no line break (CR or LF), as a reader
    /// that looked for the next one knows: a reader going line by line keeps
    /// the count up to date without a second look at the bytes.
    void consumeWithoutBreaks(std::size_t count)
    {
        if (count == 0)
            return;
        if (counted_ == start_) {
            afterCarriageReturn_ = false;
            counted_ += count;
        }
        start_ += count;
    }
    /// consume(1) for the next byte, an LF, as a reader that found it knows.
    void consumeLineFeed()
    {
        if (counted_ == start_) {
            if (!afterCarriageReturn_)
                ++line_;
            afterCarriageReturn_ = false;
            ++counted_;
        }
        ++start_;
    }
    /// The line of the next byte, from 1.
    std::size_t line()
    {
        if (counted_ != start_)
            countLines();
        return line_;
    }

private:
    /// Counts the line breaks of the consumed bytes not counted yet.
    void countLines();

    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    /// The line breaks of the bytes before `counted_` are in `line_`.
    std::size_t counted_ = 0;
    std::size_t line_ = 1;
    bool afterCarriageReturn_ = false;
};

/// The text without the blanks (spaces and tabs) at its start and end.
std::string_view trimBlanks(std::string_view text);

/// A text as a reader keeps it, without the blanks around it: its first
/// `limit` bytes, and whether more followed. A field of a log can be of any
/// length; what the calculation and the messages need of it is short, so memory
/// stays bounded. The bytes live in the text itself, so keeping a field costs
/// a copy of its bytes and nothing else.
class CappedText {
public:
    static constexpr std::size_t limit = 256;

    void clear()
    {
        size_ = 0;
        cut_ = false;
    }
    /// Appends, leaving out the blanks at the start of the text.
    void append(std::string_view bytes)
    {
        if (size_ == 0) {
            std::size_t first = 0;
            while (first < bytes.size() && isBlank(bytes[first]))
                ++first;
            bytes.remove_prefix(first);
        }
        if (bytes.size() > limit - size_)
            bytes = cutToRoom(bytes);
        if (bytes.empty())
            return;
        std::memcpy(bytes_.data() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    /// Appends another capped text, whose cut carries over.
    void append(const CappedText& other);
    /// The text of a piece no longer than `limit`, without the blanks around it:
    /// what clear(), append(bytes) and trim() leave.
    void assignTrimmed(std::string_view bytes)
    {
        // Inline, as for nearly every line of a list there is nothing to trim.
        const std::string_view kept = withoutBlanks(bytes);
        size_ = kept.size();
        if (size_ > 0)
            std::memcpy(bytes_.data(), kept.data(), size_);
        cut_ = false;
    }
    /// What clear(), append(bytes) and trim() leave, for a text of any length
    /// whose bytes are all at hand. `readableAfter` bytes after the text may be
    /// read (and are not kept): a short text is then copied a word or two at a
    /// time, with no call, and a reader that loads the text as one word soon
    /// after finds it in one store rather than waiting for several to merge.
    void assignWhole(std::string_view bytes, std::size_t readableAfter)
    {
        const std::string_view kept = withoutBlanks(bytes);
        cut_ = kept.size() > limit;
        size_ = std::min(kept.size(), limit);
        const std::size_t blanksAfter = static_cast<std::size_t>(bytes.data() + bytes.size() - (kept.data() + kept.size()));
        copyIn(0, kept.data(), size_, blanksAfter + readableAfter);
        if (cut_)
            trim();
    }
    /// Removes the blanks at the end of what is kept.
    void trim()
    {
        while (size_ > 0 && isBlank(bytes_[size_ - 1]))
            --size_;
    }

    std::string_view text() const { return {bytes_.data(), size_}; }
    /// Whether bytes beyond the limit were dropped.
    bool cut() const { return cut_; }
    bool empty() const { return size_ == 0 && !cut_; }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    /// The bytes without the blanks before and after them.
    static std::string_view withoutBlanks(std::string_view bytes)
    {
        std::size_t first = 0;
        std::size_t last = bytes.size();
        while (first < last && isBlank(bytes[first]))
            ++first;
        while (last > first && isBlank(bytes[last - 1]))
            --last;
        return bytes.substr(first, last - first);
    }
    /// Copies `size` bytes from `from` to `at`, after which `readableAfter`
    /// more bytes may be read: up to 16 bytes in one or two words (which may
    /// overlap, and may write past the text where the room allows), else by
    /// the library.
    void copyIn(std::size_t at, const char* from, std::size_t size, std::size_t readableAfter)
    {
        char* const to = bytes_.data() + at;
        const std::size_t room = limit - at;
        if (size <= 8 && size + readableAfter >= 8 && room >= 8) {
            copyWord(to, from);
        } else if (size > 8 && size <= 16) {
            copyWord(to, from);
            copyWord(to + size - 8, from + size - 8);
        } else if (size > 0) {
            std::memcpy(to, from, size);
        }
    }
    static void copyWord(char* to, const char* from)
    {
        std::uint64_t word;
        std::memcpy(&word, from, sizeof word);
        std::memcpy(to, &word, sizeof word);
    }
    /// The part of `bytes` that still fits, marking the text cut when what is
    /// left out is more than blanks.
    std::string_view cutToRoom(std::string_view bytes);

    std::array<char, limit> bytes_{};
    std::size_t size_ = 0;
    bool cut_ = false;
};

}  // namespace quorvel::cli
