// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adif_file.h"

#include "cli/input_format.h"
#include "cli/messages.h"
#include "cli/record_builder.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace quorvel::cli {

namespace {

/// How far a '<' looks for the '>' that ends its tag.
constexpr std::size_t maxTagLength = 1024;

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
    return std::ranges::none_of(name, [](char c) {
        return c == ',' || c == ':' || c == '<' || c == '>' || c == '{' || c == '}' || c == '\r' || c == '\n';
    });
}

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
    // The first '<' or '>' after the opening one, byte by byte: find_first_of
    // looks each byte up in the set with a library call.
    std::size_t close = 1;
    while (close < text.size() && text[close] != '<' && text[close] != '>')
        ++close;
    if (close == text.size() || text[close] != '>')
        return std::nullopt;
    const std::string_view inside = text.substr(1, close - 1);
    Tag tag;
    tag.size = close + 1;
    const std::size_t firstColon = inside.find(':');
    tag.name = inside.substr(0, firstColon);
    if (!isFieldName(tag.name))
        return std::nullopt;
    if (firstColon == std::string_view::npos)
        return tag;
    std::string_view lengthText = inside.substr(firstColon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));  // a data type indicator may follow
    if (lengthText.empty() || !std::ranges::all_of(lengthText, isDigit))
        return std::nullopt;
    tag.hasLength = true;
    tag.lengthText = lengthText;
    const auto parsed = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), tag.length);
    if (parsed.ec == std::errc::result_out_of_range)
        tag.length = std::numeric_limits<std::size_t>::max();
    return tag;
}

/// The wanted field of this name, in any case.
std::optional<RecordField> wantedField(std::string_view name)
{
    for (const auto& [fieldName, field] : RecordFieldNames)
        if (name.size() == fieldName.size() &&
            std::ranges::equal(name, fieldName, [](char a, char b) { return asciiLowerCase(a) == asciiLowerCase(b); }))
            return field;
    return std::nullopt;
}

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
            // Between the fields there is mostly a blank or a line break: the
            // first few bytes are looked at before the library's search.
            std::size_t open = 0;
            while (open < bytes.size() && open < 8 && bytes[open] != '<')
                ++open;
            if (open == 8)
                open = bytes.find('<', 8);
            else if (open == bytes.size())
                open = std::string_view::npos;
            if (open != 0) {
                passText(bytes.substr(0, open == std::string_view::npos ? bytes.size() : open));
                continue;
            }
            input_.fill(maxTagLength);
            const std::string_view window = input_.available().substr(0, maxTagLength);
            const std::optional<Tag> tag = tagAt(window);
            if (!tag) {
                passText(window.substr(0, 1));
                continue;
            }
            if (tag->hasLength)
                readField(*tag, window.substr(0, tag->size));
            else
                readTag(*tag, window.substr(0, tag->size));
        }
        std::optional<std::int32_t> distance;
        if (hasFields_)
            distance = finishRecord();
        if (rewriter_)
            rewriter_->flush(distance);
    }

private:
    void passText(std::string_view bytes)
    {
        if (rewriter_)
            rewriter_->text(bytes);
        input_.consume(bytes.size());
    }

    void readTag(const Tag& tag, std::string_view tagBytes)
    {
        const bool endOfHeader = equalIgnoringCase(tag.name, "eoh") && !headerEnded_ && records_ == 0;
        const bool endOfRecord = equalIgnoringCase(tag.name, "eor");
        if (endOfRecord) {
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
        const std::size_t tagLine = input_.line();
        if (!hasFields_) {
            hasFields_ = true;
            firstLine_ = tagLine;
        }
        CappedText* target = builder_.startField(wantedField(tag.name), tagLine);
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
            if (available == 0) {
                builder_.refuse(messages::fieldPastTheEnd(fieldName_, fieldLength_, taken), tagLine);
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
        builder_.endField();
        if (rewriter_)
            rewriter_->fieldEnd();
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
    std::string fieldName_;
    std::string fieldLength_;
    std::size_t records_ = 0;
    bool headerEnded_ = false;
};

}  // namespace

void readAdif(InputBuffer& input, ContactConsumer& consumer, AdifRewriter* rewriter)
{
    AdifReader(input, consumer, rewriter).read();
}

}  // namespace quorvel::cli
