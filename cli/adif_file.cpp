// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adif_file.h"

#include "cli/messages.h"
#include "cli/record_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace quorvel::cli {

namespace {

/// How far a '<' looks for the '>' that ends its tag.
constexpr std::size_t maxTagLength = 1024;

/// The bytes at `bytes` as a Word, in the processor's byte order.
template <typename Word>
constexpr Word load(const char* bytes)
{
    if (std::is_constant_evaluated()) {
        std::array<char, sizeof(Word)> copy{};
        std::copy_n(bytes, sizeof(Word), copy.begin());
        return std::bit_cast<Word>(copy);
    }
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/// Word `index` of the `size` bytes at `bytes`, as a name is compared: for up
/// to eight bytes two loads that overlap or meet, which cover every byte; for
/// more, eight bytes at a time, the last word ending with the name. Only bytes
/// of the name are read, and the words tell two names of one length apart,
/// whatever the byte order.
constexpr std::uint64_t nameWord(const char* bytes, std::size_t size, std::size_t index)
{
    if (size > 8)
        return load<std::uint64_t>(bytes + std::min(index * 8, size - 8));
    if (size >= 4)
        return load<std::uint32_t>(bytes) | std::uint64_t{load<std::uint32_t>(bytes + size - 4)} << 32;
    if (size >= 2)
        return load<std::uint16_t>(bytes) | std::uint64_t{load<std::uint16_t>(bytes + size - 2)} << 16;
    return size == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
}

constexpr std::size_t nameWords(std::size_t size) { return size <= 8 ? 1 : (size + 7) / 8; }

/// A tag name in any case, told from others without folding the case of each
/// byte: by its length, then a word at a time, where a letter is compared with
/// its 0x20 bit cleared (which makes a small letter a capital and changes no
/// other byte into a letter).
class TagName {
public:
    constexpr TagName() = default;
    /// `capitals` in capital letters, digits and '_'.
    constexpr explicit TagName(std::string_view capitals) : length_(capitals.size())
    {
        if (nameWords(capitals.size()) > words)
            throw std::length_error("a tag name longer than TagName compares");
        std::array<char, words * 8> caseBits{};
        for (std::size_t i = 0; i < capitals.size(); ++i)
            caseBits[i] = capitals[i] >= 'A' && capitals[i] <= 'Z' ? 0x20 : 0;
        for (std::size_t word = 0; word < nameWords(length_); ++word) {
            capitals_[word] = nameWord(capitals.data(), length_, word);
            caseBits_[word] = nameWord(caseBits.data(), length_, word);
        }
    }

    bool matches(std::string_view name) const
    {
        if (name.size() != length_)
            return false;
        for (std::size_t word = 0; word < nameWords(length_); ++word)
            if ((nameWord(name.data(), length_, word) & ~caseBits_[word]) != capitals_[word])
                return false;
        return true;
    }

private:
    static constexpr std::size_t words = 3;
    std::size_t length_ = 0;
    std::array<std::uint64_t, words> capitals_{};
    std::array<std::uint64_t, words> caseBits_{};
};

constexpr TagName endOfHeaderName("EOH");
constexpr TagName endOfRecordName("EOR");
constexpr TagName distanceName("DISTANCE");

/// The wanted fields' names, as RecordFieldNames has them, shortest first.
constexpr auto wantedNames = [] {
    std::array<std::pair<TagName, RecordField>, RecordFieldNames.size()> names{};
    std::size_t next = 0;
    for (std::size_t length = 0; next < names.size(); ++length)
        for (const auto& [name, field] : RecordFieldNames)
            if (name.size() == length)
                names[next++] = {TagName(name), field};
    return names;
}();

/// The longest wanted name.
constexpr std::size_t longestWantedName =
    std::max_element(RecordFieldNames.begin(), RecordFieldNames.end(), [](const auto& a, const auto& b) {
        return a.first.size() < b.first.size();
    })->first.size();

/// For each length, where the wanted names of that length start among
/// wantedNames (they end where the next length's start): a name is compared
/// only with those of its length, and most names of a log are wanted by none.
constexpr auto wantedNamesOfLength = [] {
    std::array<std::uint8_t, longestWantedName + 2> starts{};
    for (std::size_t length = 0; length < starts.size(); ++length)
        for (const auto& [name, field] : RecordFieldNames)
            if (name.size() < length)
                ++starts[length];
    return starts;
}();

/// The wanted field of this name, in any case.
std::optional<RecordField> wantedField(std::string_view name)
{
    if (name.size() > longestWantedName)
        return std::nullopt;
    for (std::size_t i = wantedNamesOfLength[name.size()]; i < wantedNamesOfLength[name.size() + 1]; ++i)
        if (wantedNames[i].first.matches(name))
            return wantedNames[i].second;
    return std::nullopt;
}

/// What a byte of a tag's name can be: part of the name, its end (':' before
/// the length, '>' of a tag without one), or a byte that no name holds and
/// that makes the '<' start no tag: '<', ',', '{', '}', CR and LF.
enum class NameByte : std::uint8_t { Name, Colon, Close, NoTag };

constexpr std::array<NameByte, 256> nameBytes = [] {
    std::array<NameByte, 256> bytes{};
    for (const unsigned char c : std::string_view("<,{}\r\n"))
        bytes[c] = NameByte::NoTag;
    bytes[static_cast<unsigned char>(':')] = NameByte::Colon;
    bytes[static_cast<unsigned char>('>')] = NameByte::Close;
    return bytes;
}();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// A tag as tagAt() finds it. Its numbers start without a value, and tagAt()
/// sets them only as far as it gets: the reader looks at every tag, and a
/// '<' that starts none needs only its size of 0.
struct Tag {
    std::size_t size;  ///< of the tag itself, '<' to '>'; 0 when the '<' starts no tag
    std::string_view name;
    bool hasLength;
    std::string_view lengthText;
    std::size_t length;  ///< the largest size_t when the digits say more
};

/// The tag at the start of the `size` bytes at `start` (the first of them a
/// '<'), of size 0 when the '<' starts no tag: `<NAME>`, `<NAME:LENGTH>` or
/// `<NAME:LENGTH:TYPE>`, ended by the first '>' with no '<' before it, NAME not
/// empty, without blanks at its ends, LENGTH digits. One pass over the bytes,
/// which stops at the first one that decides.
Tag tagAt(const char* start, std::size_t size)
{
    const std::string_view text(start, size);
    // Filled where it is returned, with no copy; its size stays 0 until the
    // tag is complete, and what is set after it counts only then.
    Tag tag;
    tag.size = 0;
    std::size_t at = 1;
    while (at < text.size() && nameBytes[static_cast<unsigned char>(text[at])] == NameByte::Name)
        ++at;
    if (at == text.size() || nameBytes[static_cast<unsigned char>(text[at])] == NameByte::NoTag)
        return tag;  // of size 0
    tag.name = text.substr(1, at - 1);
    if (tag.name.empty() || isBlank(tag.name.front()) || isBlank(tag.name.back()))
        return tag;  // of size 0
    if (text[at] == '>') {
        tag.hasLength = false;
        tag.size = at + 1;
        return tag;
    }
    const std::size_t lengthStart = ++at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    if (at == text.size() || at == lengthStart || (text[at] != ':' && text[at] != '>'))
        return tag;  // of size 0
    tag.hasLength = true;
    tag.lengthText = text.substr(lengthStart, at - lengthStart);
    // A data type indicator may follow, up to the '>'.
    while (at < text.size() && text[at] != '>' && text[at] != '<')
        ++at;
    if (at == text.size() || text[at] == '<')
        return tag;  // of size 0
    tag.size = at + 1;
    const auto parsed =
        std::from_chars(tag.lengthText.data(), tag.lengthText.data() + tag.lengthText.size(), tag.length);
    if (parsed.ec == std::errc::result_out_of_range)
        tag.length = std::numeric_limits<std::size_t>::max();
    return tag;
}

class AdifReader {
public:
    AdifReader(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter)
        : input_(input), consumer_(consumer), rewriter_(rewriter)
    {
    }

    void read()
    {
        while (fill(1) > 0) {
            const std::string_view bytes = input_.available();
            if (bytes.front() != '<') {
                passText(bytes.substr(0, textBefore(bytes)));
                continue;
            }
            fill(maxTagLength);
            // The window as a pointer and a size: a view kept in memory and
            // read back whole stalls the processor at every tag.
            const char* const window = input_.available().data();
            const Tag tag = tagAt(window, std::min(input_.available().size(), maxTagLength));
            if (tag.size == 0)
                passText(std::string_view(window, 1));
            else if (tag.hasLength)
                readField(tag, std::string_view(window, tag.size));
            else
                readTag(tag, std::string_view(window, tag.size));
        }
        std::optional<std::int32_t> distance;
        if (hasFields_)
            distance = finishRecord();
        if (rewriter_)
            rewriter_->flush(distance);
    }

private:
    /// How many bytes come before the first '<' (all when there is none).
    static std::size_t textBefore(std::string_view bytes)
    {
        // Between the fields there is mostly a blank or a line break: the
        // first few bytes are looked at before the library's search.
        const std::size_t lookAhead = std::min<std::size_t>(bytes.size(), 8);
        for (std::size_t at = 0; at < lookAhead; ++at)
            if (bytes[at] == '<')
                return at;
        const void* open = std::memchr(bytes.data() + lookAhead, '<', bytes.size() - lookAhead);
        return open ? static_cast<std::size_t>(static_cast<const char*>(open) - bytes.data()) : bytes.size();
    }

    /// InputBuffer::fill(), which moves the bytes that the rewriter may still
    /// refer to when it reads more.
    std::size_t fill(std::size_t wanted)
    {
        if (input_.available().size() >= wanted)
            return input_.available().size();
        if (rewriter_)
            rewriter_->inputMoves();
        return input_.fill(wanted);
    }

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
        const bool endOfHeader = endOfHeaderName.matches(tag.name) && !headerEnded_ && records_ == 0;
        if (endOfRecordName.matches(tag.name)) {
            const std::optional<std::int32_t> distance = finishRecord();
            if (rewriter_)
                rewriter_->flush(distance);
        }
        passText(tagBytes);
        if (endOfHeader) {
            // The fields so far were the header's.
            headerEnded_ = true;
            hasFields_ = false;
            builder_.clear();
            if (rewriter_)
                rewriter_->flush(std::nullopt);
        }
    }

    void readField(const Tag& tag, std::string_view tagBytes)
    {
        const std::optional<RecordField> field = wantedField(tag.name);
        // Nearly always the data follows in the buffer, and the field is read
        // straight from it; else it is read in pieces, and the input may end
        // before the data does.
        const bool inBuffer = tag.length <= input_.available().size() - tagBytes.size();
        // The line is counted only for what a message can point at: the
        // record's first field, its grid (the builder keeps no other field's
        // line) and a field whose data may run past the end.
        const bool lineNeeded = !hasFields_ || field == RecordField::Grid || !inBuffer;
        const std::size_t tagLine = lineNeeded ? input_.line() : 0;
        if (!hasFields_) {
            hasFields_ = true;
            firstLine_ = tagLine;
        }
        CappedText* target = builder_.startField(field, tagLine);
        if (rewriter_)
            rewriter_->fieldStart(tagBytes, distanceName.matches(tag.name));
        if (inBuffer) {
            input_.consume(tagBytes.size());
            const std::string_view after = input_.available();
            const std::string_view data(after.data(), tag.length);
            // The field's text is new to the record, and whole.
            if (target)
                target->assignWhole(data, after.size() - data.size());
            if (rewriter_)
                rewriter_->fieldData(data);
            input_.consume(data.size());
            builder_.endWholeField();
        } else {
            readDataInPieces(tag, tagBytes, target, tagLine);
            builder_.endField();
        }
        if (rewriter_)
            rewriter_->fieldEnd();
    }

    void readDataInPieces(const Tag& tag, std::string_view tagBytes, CappedText* target, std::size_t tagLine)
    {
        // The tag's bytes may move once more input is read.
        const std::string name(tag.name);
        const std::string lengthText(tag.lengthText);
        input_.consume(tagBytes.size());
        std::size_t remaining = tag.length;
        std::size_t taken = 0;
        while (remaining > 0) {
            const std::size_t available = fill(1);
            if (available == 0) {
                builder_.refuse(messages::fieldPastTheEnd(name, lengthText, taken), tagLine);
                break;
            }
            const std::string_view chunk = input_.available().substr(0, std::min(available, remaining));
            if (target)
                target->append(chunk);
            if (rewriter_)
                rewriter_->fieldData(chunk);
            input_.consume(chunk.size());
            remaining -= chunk.size();
            taken += chunk.size();
        }
    }

    /// Hands the record over and starts the next one.
    std::optional<std::int32_t> finishRecord()
    {
        const std::size_t lineWithoutGrid = hasFields_ ? firstLine_ : input_.line();
        hasFields_ = false;
        return builder_.handOver(consumer_, ++records_, lineWithoutGrid);
    }

    InputBuffer& input_;
    ContactConsumer& consumer_;
    AdifRewriter* rewriter_;
    RecordBuilder builder_;
    /// Whether the record has any field yet, and the line of its first.
    bool hasFields_ = false;
    std::size_t firstLine_ = 0;
    // Records handed over so far; the first one gets number 1.
    std::size_t records_ = 0;
    bool headerEnded_ = false;
};

}  // namespace

// The rewriter may be null when the log is only to be read.
void readAdif(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter)
{
    AdifReader(input, consumer, rewriter).read();
}

}  // namespace quorvel::cli
