// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adif_rewriter.h"

#include "cli/messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvel::cli {

namespace {

/// The kinds of piece the rewriter keeps of a record with a DISTANCE field,
/// each a byte before its content.
enum class Piece : char {
    // The length is stored in the machine's own byte order, as the same process reads it back.
    // With the kind byte it makes a 5-byte header, so a piece of 300 bytes takes 305.
    Bytes = 'b',          ///< followed by a 4-byte length and that many bytes
    DistanceStart = 's',  ///< a DISTANCE field's tag and data follow, as Bytes
    DistanceEnd = 'e',
};

/// Whether `next` lies right after `first`, which is not empty, in memory.
bool follows(std::string_view first, std::string_view next)
{
    return !first.empty() && first.data() + first.size() == next.data();
}

/// The bytes of `first` and of `next`, which follows it.
std::string_view joined(std::string_view first, std::string_view next)
{
    return {first.data(), first.size() + next.size()};
}

}  // namespace

SpillBuffer::~SpillBuffer()
{
    if (file_)
        std::fclose(file_);
}

void SpillBuffer::append(std::string_view bytes)
{
    // Once one piece has gone to the file, every later one goes there too, however small, until
    // drain() empties the buffer. The memory part is thus older than the file part, which is the
    // order drain() reads them in.
    if (!spilled_ && memory_.size() + bytes.size() <= memoryLimit) {
        memory_.append(bytes);
        return;
    }
    // The file outlives a drain and is used again by the next spill; the destructor closes it.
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
    // C requires a flush or a seek between writing and reading the same stream. The flush also
    // brings out write errors that fwrite() left unreported because the bytes were still buffered.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    std::array<char, 64 * 1024> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0)
        reader(std::string_view(chunk.data(), got));
    // fread() gives 0 both at the end of the file and on an error, so the two are told apart here.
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
    if (holding_) {
        hold(bytes);
        return;
    }
    // No field has ended since the last flush, so there is no place before this text where a
    // distance could go.
    if (fieldEnds_ == 0) {
        writeFinal(bytes);
        return;
    }
    // After a field the text waits, as the distance may go before it.
    if (follows(textAfterLastFieldInInput_, bytes)) {
        textAfterLastFieldInInput_ = joined(textAfterLastFieldInInput_, bytes);
        return;
    }
    // The new piece lies elsewhere in memory, and one view cannot cover both. The older text moves
    // to the copy, which is written before the view.
    if (!textAfterLastFieldInInput_.empty())
        textAfterLastField_.append(textAfterLastFieldInInput_);
    textAfterLastFieldInInput_ = bytes;
}

void AdifRewriter::fieldStart(std::string_view tag, bool isDistance)
{
    if (!holding_)
        settleTextAfterLastField();
    if (isDistance) {
        // From here to flush() the whole rest of the record goes to held_, later ordinary fields
        // included, since they must come after a replacement that is not known yet.
        if (!holding_) {
            writeRun();
            holding_ = true;
        }
        // The marker goes in before the tag, so that skipping covers the old tag as well as its
        // data.
        const char piece = static_cast<char>(Piece::DistanceStart);
        held_.append(std::string_view(&piece, 1));
        inDistanceField_ = true;
    }
    fieldData(tag);
}

void AdifRewriter::fieldData(std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (holding_)
        hold(bytes);
    else
        writeFinal(bytes);
}

void AdifRewriter::fieldEnd()
{
    if (inDistanceField_) {
        const char piece = static_cast<char>(Piece::DistanceEnd);
        held_.append(std::string_view(&piece, 1));
        inDistanceField_ = false;
    }
    ++fieldEnds_;
}

void AdifRewriter::inputMoves()
{
    // run_ and the waiting text are views into the reader's buffer. The run is final and can be
    // written; the text is copied instead, because a distance may still have to go before it.
    // held_ already owns its bytes.
    writeRun();
    textAfterLastField_.append(textAfterLastFieldInInput_);
    textAfterLastFieldInInput_ = {};
}

void AdifRewriter::writeFinal(std::string_view bytes)
{
    // A tag "<CALL:4>" followed in memory by its data "ABCD" becomes one run of 12 bytes and a
    // single write.
    if (follows(run_, bytes)) {
        run_ = joined(run_, bytes);
        return;
    }
    writeRun();
    run_ = bytes;
}

void AdifRewriter::writeRun()
{
    if (!run_.empty())
        output_.write(run_);
    run_ = {};
}

void AdifRewriter::settleTextAfterLastField()
{
    // The copy goes straight to the output, so the older run has to be written first. The text
    // still in the input is the newest and may join the next run.
    if (!textAfterLastField_.empty()) {
        writeRun();
        textAfterLastField_.drain([&](std::string_view bytes) { output_.write(bytes); });
    }
    if (!textAfterLastFieldInInput_.empty())
        writeFinal(textAfterLastFieldInInput_);
    textAfterLastFieldInInput_ = {};
}

void AdifRewriter::hold(std::string_view bytes)
{
    // A piece's length must fit in 32 bits. It is never 0 here, as text() and fieldData() return
    // early on empty input.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    char header[5] = {static_cast<char>(Piece::Bytes)};
    std::memcpy(header + 1, &size, sizeof size);
    held_.append(std::string_view(header, sizeof header));
    held_.append(bytes);
}

// Writes directly to the output, so run_ must have been written before. For 1234 the digit count
// is 4 and the field "<DISTANCE:4>1234"; the longest 32-bit value has 11 characters, so two places
// for the count are enough.
void AdifRewriter::writeDistanceField(std::int32_t distanceKm)
{
    std::array<char, 16> digits;
    char* const digitsEnd = std::to_chars(digits.data(), digits.data() + digits.size(), distanceKm).ptr;
    const auto digitCount = static_cast<std::size_t>(digitsEnd - digits.data());
    constexpr std::string_view start = "<DISTANCE:";
    std::array<char, start.size() + 2 + 1 + digits.size()> field;
    char* at = std::copy(start.begin(), start.end(), field.data());
    at = std::to_chars(at, field.data() + field.size(), digitCount).ptr;
    *at++ = '>';
    at = std::copy(digits.data(), digitsEnd, at);
    output_.write(std::string_view(field.data(), static_cast<std::size_t>(at - field.data())));
}

void AdifRewriter::flush(std::optional<std::int32_t> distanceKm)
{
    // The run may end with the last field's data, which belongs before both the distance and the
    // waiting text.
    writeRun();
    if (holding_) {
        writeHeld(distanceKm);
        holding_ = false;
    } else {
        // Without a field there is nothing to put the distance after, and it is dropped.
        if (distanceKm && fieldEnds_ > 0)
            writeDistanceField(*distanceKm);
        settleTextAfterLastField();
        // Settling may leave the text in run_, so it is written here to end the record completely.
        writeRun();
    }
    fieldEnds_ = 0;
}

void AdifRewriter::writeHeld(std::optional<std::int32_t> distanceKm)
{
    // The pieces are read back in order; one may arrive split over two reads.
    std::string pending;
    // This and `skipping` live outside the reader, as a piece or a DISTANCE field may go on into
    // the next chunk.
    std::uint32_t bytesLeft = 0;
    bool skipping = false;
    const bool replace = distanceKm.has_value();

    held_.drain([&](std::string_view chunk) {
        while (!chunk.empty()) {
            if (bytesLeft > 0) {
                // With 300 bytes left and 200 in the chunk, 200 are taken now and 100 from the
                // next chunk. Skipped bytes are counted down just the same, or the next kind byte
                // would be looked for in the wrong place.
                const std::size_t take = std::min<std::size_t>(bytesLeft, chunk.size());
                if (!skipping)
                    output_.write(chunk.substr(0, take));
                chunk.remove_prefix(take);
                bytesLeft -= static_cast<std::uint32_t>(take);
                continue;
            }
            // Only this header can be split, as the other kinds are a single byte. If 2 of its
            // bytes end a chunk, they wait in `pending` and the next chunk supplies the other 3.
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
                // Without a distance the markers are simply passed over, and the old field is
                // written from its Bytes pieces. With one, each DISTANCE field of the record is
                // replaced by the same value.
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
            default:
                // Only what this file wrote is read back; anything else means
                // the held bytes are damaged, and the copy cannot go on.
                throw HoldError(messages::cannotHoldRecord("the held record is damaged"));
            }
        }
    });
}

}  // namespace quorvel::cli
