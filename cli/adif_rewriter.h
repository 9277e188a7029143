// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of an ADIF file (.adi) with each contact's DISTANCE set, every
// other byte as it was, written as the reader goes through the input.
#pragma once

#include "cli/output_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// A record too large to keep in memory could not be kept in a temporary file
/// either; what() is the message.
class HoldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bytes kept in order, in memory up to `memoryLimit` and beyond that in an
/// unnamed temporary file, so that a record of any size costs bounded memory.
class SpillBuffer {
public:
    static constexpr std::size_t memoryLimit = 4 * 1024 * 1024;

    SpillBuffer() = default;
    ~SpillBuffer();
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    /// Throws HoldError when the temporary file cannot be made or written.
    void append(std::string_view bytes);
    /// Reads everything back in order, in pieces of any size; then empties the buffer.
    template <typename Reader>
    void drain(Reader&& reader);
    bool empty() const { return memory_.empty() && !spilled_; }

private:
    std::string memory_;
    std::FILE* file_ = nullptr;
    bool spilled_ = false;
};

/// Writes an ADIF file again with the DISTANCE of each contact set. The reader
/// hands it every byte of the input in order, told apart as fields or other
/// text, and says where each record ends:
/// - each DISTANCE field of a record with a distance is replaced by
///   <DISTANCE:n>km; a record with a distance and no DISTANCE field gets one
///   right after the data of its last field;
/// - everything else is written as it came: the header, text between fields,
///   and records without a distance (skipped or refused) with their DISTANCE
///   fields as they were.
/// Only what a record's distance may change waits for it: the text after the
/// record's last field so far (the distance may go before it), and the rest of
/// a record from its first DISTANCE field on. Every other byte is final when it
/// comes, and the pieces that lie next to each other in the reader's buffer go
/// out as one run: the rewriter keeps the pieces it is handed as they are,
/// until the reader says, by inputMoves(), that it is about to read more.
class AdifRewriter {
public:
    explicit AdifRewriter(ByteSink& output) : output_(output) {}

    void text(std::string_view bytes);
    void fieldStart(std::string_view tag, bool isDistance);
    void fieldData(std::string_view bytes);
    void fieldEnd();
    /// Writes out what was kept, with the distance of the record it ends, if any.
    void flush(std::optional<std::int32_t> distanceKm);
    /// The bytes handed over so far may change from now on: what the rewriter
    /// still keeps of them as they were handed is written out or copied.
    void inputMoves();

private:
    /// Bytes that no distance changes, written in order.
    void writeFinal(std::string_view bytes);
    void writeRun();
    /// The text after the record's last field, which the distance might have
    /// gone before, is final after all: another field comes.
    void settleTextAfterLastField();
    /// For a record with a DISTANCE field: its bytes kept in pieces.
    void hold(std::string_view bytes);
    void writeHeld(std::optional<std::int32_t> distanceKm);
    void writeDistanceField(std::int32_t distanceKm);

    ByteSink& output_;
    /// Final bytes not written yet, next to each other in the reader's buffer.
    std::string_view run_;
    /// The text after the record's last field: its copy (once the input moved)
    /// followed by what is still in the reader's buffer.
    SpillBuffer textAfterLastField_;
    std::string_view textAfterLastFieldInInput_;
    /// The record since its first DISTANCE field, in pieces.
    bool holding_ = false;
    SpillBuffer held_;
    bool inDistanceField_ = false;
    std::size_t fieldEnds_ = 0;
};

}  // namespace quorvel::cli
