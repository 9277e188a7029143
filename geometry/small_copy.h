// Copies of a few bytes whose count is known only at run time: a library call
// costs more than the copy, so these are done as at most four moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel {

/// Copies `size` bytes from `from` to `to`; the ranges do not overlap.
inline void copySmall(char* to, const char* from, std::size_t size)
{
    if (size >= 8 && size <= 16) {
        // Two 8-byte moves that overlap in the middle cover 8 to 16 bytes.
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + size - 8, &tail, 8);
    } else if (size >= 4 && size < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0 && size < 4) {
        const char first = from[0], middle = from[size / 2], last = from[size - 1];
        to[0] = first;
        to[size / 2] = middle;
        to[size - 1] = last;
    } else if (size > 16) {
        std::memcpy(to, from, size);
    }
}

}  // namespace quorvel
