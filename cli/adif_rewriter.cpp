// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adif_rewriter.h"

#include "cli/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

namespace {

/// The kinds of piece the rewriter keeps, each a byte before its content.
enum class Piece : char {
    Bytes = 'b',          ///< followed by a 4-byte length and that many bytes
    DistanceStart = 's',  ///< a DISTANCE field's tag and data follow, as Bytes
    DistanceEnd = 'e',
    FieldEnd = 'f',       ///< where a field's data ends
};

}  // namespace

SpillBuffer::~SpillBuffer()
{
    if (file_)
        std::fclose(file_);
}

void SpillBuffer::append(std::string_view bytes)
{
    if (!spilled_ && memory_.size() + bytes.size() <= memoryLimit) {
        memory_.append(bytes);
        return;
    }
    if (!file_) {
        file_ = std::tmpfile();
        if (!file_)
            throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    }
    spilled_ = true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
}

template <typename Reader>
void SpillBuffer::drain(Reader&& reader)
{
    if (!memory_.empty())
        reader(std::string_view(memory_));
    memory_.clear();
    if (!spilled_)
        return;
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    std::array<char, 64 * 1024> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0)
        reader(std::string_view(chunk.data(), got));
    if (std::ferror(file_))
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    // Emptied, not only rewound: the next spill, maybe smaller, must not be
    // followed by this one's bytes when it is read back.
    std::rewind(file_);
    if (::ftruncate(::fileno(file_), 0) != 0)
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    spilled_ = false;
}

void AdifRewriter::text(std::string_view bytes)
{
    if (bytes.empty())
        return;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    char header[5] = {static_cast<char>(Piece::Bytes)};
    std::memcpy(header + 1, &size, sizeof size);
    held_.append(std::string_view(header, sizeof header));
    held_.append(bytes);
}

void AdifRewriter::fieldStart(std::string_view tag, bool isDistance)
{
    if (isDistance) {
        const char piece = static_cast<char>(Piece::DistanceStart);
        held_.append(std::string_view(&piece, 1));
        inDistanceField_ = true;
        ++distanceFields_;
    }
    text(tag);
}

void AdifRewriter::fieldData(std::string_view bytes)
{
    text(bytes);
}

void AdifRewriter::fieldEnd()
{
    if (inDistanceField_) {
        const char piece = static_cast<char>(Piece::DistanceEnd);
        held_.append(std::string_view(&piece, 1));
        inDistanceField_ = false;
    }
    const char piece = static_cast<char>(Piece::FieldEnd);
    held_.append(std::string_view(&piece, 1));
    ++fieldEnds_;
}

void AdifRewriter::writeDistanceField(std::int32_t distanceKm)
{
    const std::string digits = std::to_string(distanceKm);
    output_.write("<DISTANCE:" + std::to_string(digits.size()) + ">" + digits);
}

void AdifRewriter::flush(std::optional<std::int32_t> distanceKm)
{
    // The pieces are read back in order; one may arrive split over two reads.
    std::string pending;
    std::uint32_t bytesLeft = 0;
    bool skipping = false;
    std::size_t fieldEndsSeen = 0;
    const bool replace = distanceKm.has_value();
    const bool insert = replace && distanceFields_ == 0 && fieldEnds_ > 0;

    held_.drain([&](std::string_view chunk) {
        while (!chunk.empty()) {
            if (bytesLeft > 0) {
                const std::size_t take = std::min<std::size_t>(bytesLeft, chunk.size());
                if (!skipping)
                    output_.write(chunk.substr(0, take));
                chunk.remove_prefix(take);
                bytesLeft -= static_cast<std::uint32_t>(take);
                continue;
            }
            if (pending.empty() && static_cast<Piece>(chunk[0]) == Piece::Bytes && chunk.size() < 5) {
                pending.assign(chunk);
                return;
            }
            if (!pending.empty()) {
                const std::size_t need = 5 - pending.size();
                pending.append(chunk.substr(0, need));
                chunk.remove_prefix(std::min(need, chunk.size()));
                if (pending.size() < 5)
                    return;
                std::memcpy(&bytesLeft, pending.data() + 1, sizeof bytesLeft);
                pending.clear();
                continue;
            }
            switch (static_cast<Piece>(chunk[0])) {
            case Piece::Bytes:
                std::memcpy(&bytesLeft, chunk.data() + 1, sizeof bytesLeft);
                chunk.remove_prefix(5);
                break;
            case Piece::DistanceStart:
                if (replace) {
                    writeDistanceField(*distanceKm);
                    skipping = true;
                }
                chunk.remove_prefix(1);
                break;
            case Piece::DistanceEnd:
                skipping = false;
                chunk.remove_prefix(1);
                break;
            case Piece::FieldEnd:
                if (insert && ++fieldEndsSeen == fieldEnds_)
                    writeDistanceField(*distanceKm);
                chunk.remove_prefix(1);
                break;
            default:
                // Only what this file wrote is read back; anything else means
                // the held bytes are damaged, and the copy cannot go on.
                throw HoldError(messages::cannotHoldRecord("the held record is damaged"));
            }
        }
    });
    distanceFields_ = 0;
    fieldEnds_ = 0;
}

}  // namespace quorvel::cli
