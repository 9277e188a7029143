// SPDX-License-Identifier: GPL-3.0-or-later
// A short text held in place: a result line, a coordinate, a box's text. The
// texts of a contact are a few bytes each and are made for every contact, so
// they live in the object itself; copying one never allocates.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

template <std::size_t Capacity>
class FixedText {
    static_assert(Capacity <= 255, "the size is kept in one byte");

public:
    static constexpr std::size_t capacity = Capacity;

    FixedText() = default;
    /// Every text kept here has a known longest form well within Capacity; a
    /// longer one is a fault of the program and throws std::length_error, as
    /// does every append that would not fit.
    FixedText(std::string_view text) { append(text); }  // NOLINT: texts convert, as std::string's do
    FixedText(const std::string& text) { append(text); }  // NOLINT
    FixedText(const char* text) { append(std::string_view(text)); }  // NOLINT

    FixedText& append(std::string_view text)
    {
        if (text.size() > Capacity - size_)
            throw std::length_error("a text longer than its field");
        if (text.empty())  // an empty view may hold no pointer, which memcpy may not be given
            return *this;
        std::memcpy(chars_ + size_, text.data(), text.size());
        size_ = static_cast<std::uint8_t>(size_ + text.size());
        return *this;
    }

    FixedText& append(char c) { return append(std::string_view(&c, 1)); }

    /// The decimal digits of a whole number, '-' in front when it is negative.
    FixedText& appendDigits(long long value)
    {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    std::string_view view() const { return {chars_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    const char* data() const { return chars_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// For texts written in place: the Capacity characters, then their count.
    char* buffer() { return chars_; }
    void setSize(std::size_t size) { size_ = static_cast<std::uint8_t>(size); }

    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const FixedText& text) { return out << text.view(); }

private:
    std::uint8_t size_ = 0;
    // Only the first size_ characters are ever read.
    char chars_[Capacity];
};

/// A log line: a result line ("IO91WM    474 km.") or an own-locator line.
/// The longest is a 22-character locator text, 8 blanks, a 21-character
/// number in exponent form and " km.".
using LineText = FixedText<64>;
/// A coordinate box: at most 10 digits of degrees, minutes, seconds, their
/// signs and a hemisphere text of up to 6 characters.
using CoordinateText = FixedText<32>;
/// The antenna box: degrees and "º".
using DirectionText = FixedText<16>;
/// A statistics box: 8 blanks, a number of up to 21 characters, " km".
using BoxText = FixedText<48>;

}  // namespace quorvel
