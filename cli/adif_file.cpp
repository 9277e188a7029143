/*
 * Reads an ADIF log as a stream of tags and text, and hands a record to the consumer at each
 * end-of-record tag and once more for fields left over at the end. The distance the consumer
 * returns goes to the rewriter, when there is one, which copies the log to its output with that
 * distance put in. Because the distance is known only after the record's last field, the rewriter
 * holds the record as marked pieces in a SpillBuffer, first in memory and then in a temporary
 * file, and flush replays them. Bytes must reach the rewriter before the input consumes them, and
 * a record must be flushed before its closing tag is passed on.
 */
#include "cli/adif_file.h"

#include "cli/input_format.h"
#include "cli/messages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace quorvel::cli {

namespace {

/// How far a '<' looks for the '>' that ends its tag.
constexpr std::size_t maxTagLength = 1024;

/// The kinds of piece the rewriter keeps, each a byte before its content.
enum class Piece : char {
    // The length is copied in the machine's own byte order, which is enough because the same
    // process reads it back.
    Bytes = 'b',          ///< followed by a 4-byte length and that many bytes
    DistanceStart = 's',  ///< a DISTANCE field's tag and data follow, as Bytes
    DistanceEnd = 'e',
    FieldEnd = 'f',       ///< where a field's data ends
};

// Lowers only the first text, so the second must already be in small letters. Texts of different
// length never match.
bool equalIgnoringCase(std::string_view text, std::string_view lowerName)
{
    return std::ranges::equal(text, lowerName, [](char t, char n) { return asciiLowerCase(t) == n; });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

/// A field name may not hold a comma, colon, angle bracket or curly bracket, nor
/// start or end with a blank.
bool isFieldName(std::string_view name)
{
    if (name.empty() || trimBlanks(name).size() != name.size())
        return false;
    // Line breaks are refused too, so a stray '<' does not join up with a '>' on a later line.
    return std::ranges::none_of(name, [](char c) {
        return c == ',' || c == ':' || c == '<' || c == '>' || c == '{' || c == '}' || c == '\r' || c == '\n';
    });
}

// The views point into the text given to tagAt and last only as long as those bytes stay in place.
struct Tag {
    std::string_view name;
    bool hasLength = false;
    std::string_view lengthText;
    std::size_t length = 0;  ///< the largest size_t when the digits say more
    std::size_t size = 0;    ///< of the tag itself, '<' to '>'
};

/// The tag at the start of `text` (which starts with '<'), or none when the
/// '<' starts no tag.
std::optional<Tag> tagAt(std::string_view text)
{
    // A second '<' before any '>' means that the first one was plain text: in "<a<call:5>" only
    // the inner '<' starts a tag.
    const std::size_t close = text.find_first_of("<>", 1);
    if (close == std::string_view::npos || text[close] != '>')
        return std::nullopt;
    const std::string_view inside = text.substr(1, close - 1);
    Tag tag;
    tag.size = close + 1;
    const std::size_t firstColon = inside.find(':');
    tag.name = inside.substr(0, firstColon);
    if (!isFieldName(tag.name))
        return std::nullopt;
    // A name without a colon, such as <EOR>, carries no data and is told apart by hasLength
    // staying false.
    if (firstColon == std::string_view::npos)
        return tag;
    std::string_view lengthText = inside.substr(firstColon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));  // a data type indicator may follow
    // An empty length or one with a sign or blank makes the whole tag plain text, rather than a
    // field of length 0.
    if (lengthText.empty() || !std::ranges::all_of(lengthText, isDigit))
        return std::nullopt;
    tag.hasLength = true;
    tag.lengthText = lengthText;
    // For "<GRIDSQUARE:6>" this gives length 6 and size 14. On overflow from_chars leaves the
    // number untouched, so the largest value is set by hand; readField then runs to the end of the
    // input and reports the field.
    const auto parsed = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), tag.length);
    if (parsed.ec == std::errc::result_out_of_range)
        tag.length = std::numeric_limits<std::size_t>::max();
    return tag;
}

/// The fields a record is read for.
enum class Wanted { None, Grid, GridExtension, OwnGrid, OwnGridExtension, Call, QsoDate, TimeOn };

// Compares whole names, so "gridsquare_ext" is not taken for "gridsquare". A name outside the
// table gives None, and its data is passed over without being captured.
Wanted wantedField(std::string_view name)
{
    struct Entry {
        std::string_view name;
        Wanted field;
    };
    static constexpr std::array<Entry, 7> fields = {{
        {"gridsquare", Wanted::Grid},
        {"gridsquare_ext", Wanted::GridExtension},
        {"my_gridsquare", Wanted::OwnGrid},
        {"my_gridsquare_ext", Wanted::OwnGridExtension},
        {"call", Wanted::Call},
        {"qso_date", Wanted::QsoDate},
        {"time_on", Wanted::TimeOn},
    }};
    for (const Entry& entry : fields)
        if (equalIgnoringCase(name, entry.name))
            return entry.field;
    return Wanted::None;
}

/// The fields of the record being read.
struct RecordFields {
    std::size_t firstLine = 0;
    bool hasFields = false;
    // Indexed by Wanted, None included, so a new enumerator needs a larger array.
    std::array<bool, 8> seen{};
    CappedText grid, gridExtension, ownGrid, ownGridExtension;
    std::size_t gridLine = 0;
    std::string problem;
    std::size_t problemLine = 0;

    // The line numbers are left as they are: each is read only when hasFields, seen or problem
    // says that it has been set again.
    void clear()
    {
        hasFields = false;
        seen.fill(false);
        for (CappedText* text : {&grid, &gridExtension, &ownGrid, &ownGridExtension})
            text->clear();
        problem.clear();
    }
};

// Walks the input one piece at a time: text up to a '<', a tag without data, or a field with its
// data. Without a rewriter it only hands records over.
class AdifReader {
public:
    AdifReader(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter)
        : input_(input), consumer_(consumer), rewriter_(rewriter)
    {
    }

    void read()
    {
        while (input_.fill(1) > 0) {
            const std::string_view bytes = input_.available();
            const std::size_t open = bytes.find('<');
            // Text is passed on as far as it has been read, so a long stretch without a '<' need
            // not fit in the buffer at once.
            if (open != 0) {
                passText(bytes.substr(0, open == std::string_view::npos ? bytes.size() : open));
                continue;
            }
            // Near the end of the input fewer bytes may come, so the count is not checked. The
            // view is taken afresh because filling may move the bytes.
            input_.fill(maxTagLength);
            const std::string_view window = input_.available().substr(0, maxTagLength);
            const std::optional<Tag> tag = tagAt(window);
            if (!tag) {
                // Only the '<' itself is passed as text; what follows is scanned again, since a
                // real tag may start within it.
                passText(window.substr(0, 1));
                continue;
            }
            if (tag->hasLength)
                readField(*tag, window.substr(0, tag->size));
            else
                readTag(*tag, window.substr(0, tag->size));
        }
        // Fields after the last <EOR> still make a record. The flush is needed even without one,
        // to write out the last end-of-record tag and any text behind it.
        std::optional<std::int32_t> distance;
        if (fields_.hasFields)
            distance = finishRecord();
        if (rewriter_)
            rewriter_->flush(distance);
    }

private:
    void passText(std::string_view bytes)
    {
        // The rewriter copies the bytes first, because the view points into the input buffer that
        // consume gives up.
        if (rewriter_)
            rewriter_->text(bytes);
        input_.consume(bytes.size());
    }

    void readTag(const Tag& tag, std::string_view tagBytes)
    {
        // The end-of-header tag counts once and only before the first record has ended; later it
        // is passed on like any unknown tag.
        const bool endOfHeader = equalIgnoringCase(tag.name, "eoh") && !headerEnded_ && records_ == 0;
        const bool endOfRecord = equalIgnoringCase(tag.name, "eor");
        // The record is finished and flushed before its <EOR> is passed on, so the tag is held and
        // written at the start of the next flush. A bare <EOR> without fields is handed over as a
        // record as well.
        if (endOfRecord) {
            const std::optional<std::int32_t> distance = finishRecord();
            if (rewriter_)
                rewriter_->flush(distance);
        }
        passText(tagBytes);
        if (endOfHeader) {
            // The fields so far were the header's.
            headerEnded_ = true;
            fields_.clear();
            // Without a distance the held header is written unchanged, and the field counts start
            // from zero for the first record.
            if (rewriter_)
                rewriter_->flush(std::nullopt);
        }
    }

    void readField(const Tag& tag, std::string_view tagBytes)
    {
        const std::size_t tagLine = input_.line();
        if (!fields_.hasFields) {
            fields_.hasFields = true;
            fields_.firstLine = tagLine;
        }
        const Wanted wanted = wantedField(tag.name);
        CappedText* target = nullptr;
        // The first occurrence of a field in a record wins; a repeated one is still copied to the
        // rewriter but not captured.
        if (wanted != Wanted::None && !fields_.seen[static_cast<std::size_t>(wanted)]) {
            fields_.seen[static_cast<std::size_t>(wanted)] = true;
            target = capture(wanted);
            if (wanted == Wanted::Grid)
                fields_.gridLine = tagLine;
        }
        if (rewriter_)
            rewriter_->fieldStart(tagBytes, equalIgnoringCase(tag.name, "distance"));
        // The tag's bytes may move once more input is read.
        fieldName_.assign(tag.name);
        fieldLength_.assign(tag.lengthText);
        input_.consume(tagBytes.size());

        std::size_t remaining = tag.length;
        std::size_t taken = 0;
        while (remaining > 0) {
            const std::size_t available = input_.fill(1);
            // The input ended inside the field's data. The loop is left without returning, so the
            // field is still trimmed and closed, and the rewriter's end marks stay paired with its
            // start marks.
            if (available == 0) {
                if (fields_.problem.empty()) {
                    fields_.problem = messages::fieldPastTheEnd(fieldName_, fieldLength_, taken);
                    fields_.problemLine = tagLine;
                }
                break;
            }
            // Data is taken in chunks by count alone, so a '<' inside it starts no tag, and a
            // field longer than the buffer passes through.
            const std::string_view chunk = input_.available().substr(0, std::min(available, remaining));
            if (target)
                target->append(chunk);
            if (rewriter_)
                rewriter_->fieldData(chunk);
            input_.consume(chunk.size());
            remaining -= chunk.size();
            taken += chunk.size();
        }
        if (target)
            target->trim();
        if (rewriter_)
            rewriter_->fieldEnd();
    }

    // Tells where a field's data goes and, for the call, date and time, also marks the field as
    // present. The grids go to fields_ first, since a square and its extension may come in either
    // order and are joined in finishRecord.
    CappedText* capture(Wanted wanted)
    {
        switch (wanted) {
        case Wanted::Grid:
            return &fields_.grid;
        case Wanted::GridExtension:
            return &fields_.gridExtension;
        case Wanted::OwnGrid:
            return &fields_.ownGrid;
        case Wanted::OwnGridExtension:
            return &fields_.ownGridExtension;
        case Wanted::Call:
            record_.hasCall = true;
            return &record_.call;
        case Wanted::QsoDate:
            record_.hasQsoDate = true;
            return &record_.qsoDate;
        case Wanted::TimeOn:
            record_.hasTimeOn = true;
            return &record_.timeOn;
        case Wanted::None:
            break;
        }
        return nullptr;
    }

    /// Hands the record over and starts the next one.
    std::optional<std::int32_t> finishRecord()
    {
        record_.number = ++records_;
        // A grid field holding nothing but blanks has been trimmed to empty and counts as missing.
        record_.hasGrid = fields_.seen[static_cast<std::size_t>(Wanted::Grid)] && !fields_.grid.empty();
        // The line reported is that of the grid, else of the record's first field, else of the
        // bare <EOR>. A field cut short by the end of the input overrides it below.
        record_.line = record_.hasGrid ? fields_.gridLine : (fields_.hasFields ? fields_.firstLine : input_.line());
        record_.grid.append(fields_.grid);
        record_.grid.append(fields_.gridExtension);
        record_.hasOwnGrid = fields_.seen[static_cast<std::size_t>(Wanted::OwnGrid)] && !fields_.ownGrid.empty();
        record_.ownGrid.append(fields_.ownGrid);
        record_.ownGrid.append(fields_.ownGridExtension);
        record_.ownGridName = messages::adifOwnLocatorName;
        if (!fields_.problem.empty()) {
            record_.problem = fields_.problem;
            record_.line = fields_.problemLine;
        }
        // The record is cleared straight after this call, so the consumer gets it filled only
        // while take runs.
        const std::optional<std::int32_t> distance = consumer_.take(record_);
        record_.clear();
        fields_.clear();
        return distance;
    }

    InputBuffer& input_;
    ContactConsumer& consumer_;
    AdifRewriter* rewriter_;
    ContactRecord record_;
    RecordFields fields_;
    // Copies of the current field's name and length text, kept for the message about data that
    // ends early.
    std::string fieldName_;
    std::string fieldLength_;
    // Records handed over so far; the first one gets number 1.
    std::size_t records_ = 0;
    bool headerEnded_ = false;
};

}  // namespace

SpillBuffer::~SpillBuffer()
{
    if (file_)
        std::fclose(file_);
}

void SpillBuffer::append(std::string_view bytes)
{
    // Once a piece has gone to the file, later ones follow it there even if they would fit in
    // memory: drain reads memory first, so going back would change their order.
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

// Hands the held bytes to the reader in the order they were appended, in chunks whose borders have
// nothing to do with the pieces.
template <typename Reader>
void SpillBuffer::drain(Reader&& reader)
{
    if (!memory_.empty())
        reader(std::string_view(memory_));
    memory_.clear();
    if (!spilled_)
        return;
    // C requires a flush or a seek between writing a stream and reading it.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    std::array<char, 64 * 1024> chunk;
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0)
        reader(std::string_view(chunk.data(), got));
    if (std::ferror(file_))
        throw HoldError(messages::cannotHoldRecord(std::strerror(errno)));
    std::rewind(file_);
    spilled_ = false;
}

void AdifRewriter::text(std::string_view bytes)
{
    // An empty piece would only cost a five-byte header.
    if (bytes.empty())
        return;
    // "abc" becomes eight bytes: the mark 'b', four bytes holding 3, and the text itself.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    char header[5] = {static_cast<char>(Piece::Bytes)};
    std::memcpy(header + 1, &size, sizeof size);
    held_.append(std::string_view(header, sizeof header));
    held_.append(bytes);
}

void AdifRewriter::fieldStart(std::string_view tag, bool isDistance)
{
    // The mark goes before the tag, so that a replacement skips the old tag together with its
    // data.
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
    // The distance mark comes before the general one, so skipping has stopped by the time the
    // field's end is replayed.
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
    // The length counts the digits: 474 gives "<DISTANCE:3>474".
    const std::string digits = std::to_string(distanceKm);
    output_.write("<DISTANCE:" + std::to_string(digits.size()) + ">" + digits);
}

// Writes the held pieces out and empties the buffer. With a distance, each DISTANCE field is
// replaced where it stands, or one is added if there was none; without a distance everything goes
// out as it came, an old DISTANCE included.
void AdifRewriter::flush(std::optional<std::int32_t> distanceKm)
{
    // The pieces are read back in order; one may arrive split over two reads.
    std::string pending;
    // Content still to come of the current piece. Like pending and skipping it lives outside the
    // lambda, because a piece may go on in the next chunk.
    std::uint32_t bytesLeft = 0;
    bool skipping = false;
    std::size_t fieldEndsSeen = 0;
    const bool replace = distanceKm.has_value();
    // Insertion needs a field to follow; a record without any stays unchanged.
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
            // The chunk ends inside a five-byte header, so its start is kept until the next chunk
            // brings the rest: with two bytes pending, three more are needed.
            if (pending.empty() && static_cast<Piece>(chunk[0]) == Piece::Bytes && chunk.size() < 5) {
                pending.assign(chunk);
                return;
            }
            if (!pending.empty()) {
                const std::size_t need = 5 - pending.size();
                pending.append(chunk.substr(0, need));
                // The chunk may be shorter than what is needed, and removing more than it holds
                // would be undefined.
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
                // The new field goes directly behind the last field's data, before any blanks or
                // line break: "<GRIDSQUARE:6>IO91WM <EOR>" with 474 km becomes
                // "<GRIDSQUARE:6>IO91WM<DISTANCE:3>474 <EOR>".
                if (insert && ++fieldEndsSeen == fieldEnds_)
                    writeDistanceField(*distanceKm);
                chunk.remove_prefix(1);
                break;
            }
        }
    });
    // The counts belong to one flush; left standing, an old DISTANCE would keep the next record
    // from getting one.
    distanceFields_ = 0;
    fieldEnds_ = 0;
}

// The rewriter may be null when the log is only to be read.
void readAdif(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter)
{
    AdifReader(input, consumer, rewriter).read();
}

}  // namespace quorvel::cli
