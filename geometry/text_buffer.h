// Short texts built in place and turned into a std::string with one copy: the
// texts of a contact are a few bytes each, and building them piece by piece in
// std::string costs a library call per piece.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

template <std::size_t Capacity>
class TextBuffer {
    static_assert(Capacity >= 16, "room for a whole short-string copy");

public:
    /// Appends what fits; the texts built here are far shorter than Capacity.
    TextBuffer& operator<<(std::string_view piece)
    {
        for (const char c : piece)
            if (size_ < Capacity)
                chars_[size_++] = c;
        return *this;
    }

    TextBuffer& operator<<(char c)
    {
        if (size_ < Capacity)
            chars_[size_++] = c;
        return *this;
    }

    /// The decimal digits of a whole number, with a minus sign when negative.
    TextBuffer& appendDigits(long long value)
    {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }

    std::size_t size() const { return size_; }
    std::string_view view() const { return {chars_, size_}; }

    std::string str() const
    {
        // A text that fits std::string's own 15 characters is copied as 15
        // bytes, a copy of known size that needs no library call, and then cut.
        if (size_ <= 15) {
            std::string text(chars_, 15);
            text.resize(size_);
            return text;
        }
        return std::string(chars_, size_);
    }

private:
    char chars_[Capacity] = {};
    std::size_t size_ = 0;
};

/// Writes the decimal digits of `value` so that they end just before `end`;
/// returns where they start (at most 20 characters).
inline char* digitsBefore(char* end, unsigned long long value)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    while (value > 0xFFFFFFFFu) {
        const auto pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    }
    // The rest in 32 bits, whose division by 100 is cheaper.
    auto small = static_cast<std::uint32_t>(value);
    while (small >= 100) {
        const auto pair = small % 100 * 2;
        small /= 100;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    }
    if (small >= 10) {
        const auto pair = small * 2;
        end -= 2;
        end[0] = pairs[pair];
        end[1] = pairs[pair + 1];
    } else {
        *--end = static_cast<char>('0' + small);
    }
    return end;
}

/// The std::string of `size` (at most 15) characters at `chars`, of which 15
/// may be read: copied as 15 bytes, a copy of known size that needs no
/// library call, and then cut. For texts written long before (tables); a text
/// just written byte by byte is better written into its string directly, as
/// reading it back whole waits for every byte's store.
inline std::string shortString(const char* chars, std::size_t size)
{
    std::string text(chars, 15);
    text.resize(size);
    return text;
}

/// 15 blanks in std::string's own buffer, to be written in place and cut.
inline std::string fifteenBlanks() { return std::string(15, ' '); }

}  // namespace quorvel
