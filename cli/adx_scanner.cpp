// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/adx_scanner.h"

#include "cli/markup_limits.h"
#include "cli/record_builder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace quorvel::cli {

namespace {

/// The most attributes an element may have here; more go to the XML reader,
/// which also tells an excess of them.
constexpr std::size_t maxQuickAttributes = 32;
/// The most elements, comments and processing instructions a record may have
/// here: the XML reader ends the copy at many more, and tells so.
constexpr std::size_t maxQuickMarkup = 10'000;
/// The most bytes after the end of a piece that a token or record cut there
/// may take here; a longer one the XML reader reads.
constexpr std::size_t maxCarriedAhead = 64 * 1024;
/// The copy is written to its device in pieces of about this size.
constexpr std::size_t copyPiece = 64 * 1024;

enum class Scan {
    Token,     ///< a whole token was read
    NeedMore,  ///< the token goes on past the bytes at hand
    Doubt,     ///< something the XML reader must judge
};

enum class TokenKind { StartElement, EndElement, Text, CData, Comment, Instruction };

/// A piece of the decoded texts: where it lies in Tokens::texts.
struct TextSpan {
    std::size_t start = 0;
    std::size_t size = 0;
};

struct Attribute {
    std::string_view name;
    TextSpan value;
};

/// One token as the XML reader gives it. Names point into the input's buffer,
/// texts into the decoded texts.
struct Token {
    TokenKind kind = TokenKind::Text;
    std::string_view name;         ///< element name or instruction target
    TextSpan text;                 ///< character data, comment or instruction data
    bool hasData = false;          ///< an instruction with data, even empty ("<?a ?>", not "<?a?>")
    bool blank = false;            ///< character data of blanks and line breaks only
    std::size_t firstAttribute = 0;
    std::size_t attributeCount = 0;
    std::size_t line = 0;          ///< the line where the token ends, as the XML reader counts
    bool isField = false;          ///< a child element of the record, start or end
    bool isDistance = false;       ///< that child is DISTANCE
    std::string_view raw;          ///< the token's bytes in the input
    /// Whether the copy of the token, as the XML writer writes it, is its
    /// bytes in the input, so that a run of such tokens is copied at once.
    bool verbatim = false;

    /// As a new token of this kind; field by field, which is cheaper than
    /// assigning a new token, as the tokenizer does for each.
    void reset(TokenKind newKind)
    {
        kind = newKind;
        name = {};
        text = {};
        hasData = blank = isField = isDistance = verbatim = false;
        raw = {};
        firstAttribute = attributeCount = 0;
    }
};

bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameByte(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Names compared in any case, as the XML reader's way compares them; both
/// are ASCII here.
bool sameNameInAnyCase(std::string_view name, std::string_view wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != wanted[i])
            return false;
    }
    return true;
}

std::optional<RecordField> wantedField(std::string_view name)
{
    for (const auto& [fieldName, field] : RecordFieldNames)
        if (sameNameInAnyCase(name, fieldName))
            return field;
    return std::nullopt;
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

/// The length of the UTF-8 sequence at the start of `bytes` if it is a
/// character this reader passes on as it stands, else 0. The C1 controls and
/// U+FFFE, U+FFFF are left to the XML reader.
std::size_t passedSequence(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return i < bytes.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) && !(lead == 0xC2 && byte(1) < 0xA0) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0))
            return 0;  // overlong, or a surrogate
        if (lead == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE)
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

/// A character reference's value if the XML reader takes it as this reader
/// does: a character of XML, not a C1 control nor DEL.
std::optional<std::uint32_t> referencedCharacter(std::string_view digits, bool hex)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
    }
    const bool isCharacter = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value < 0x7F) ||
                             (value >= 0xA0 && value <= 0xD7FF) || (value >= 0xE000 && value <= 0xFFFD) ||
                             (value >= 0x10000 && value <= 0x10FFFF);
    if (!isCharacter)
        return std::nullopt;
    return value;
}

/// How a piece of the document becomes the text the XML reader gives.
enum class Decoding {
    CharacterData,  ///< entities and references replaced, "]]>" not allowed
    AttributeValue, ///< likewise, and each blank or line break a space
    Literal,        ///< as it stands (CDATA, comments, instruction data)
};

/// Reads the tokens of the bytes at hand, one at a time.
class Tokenizer {
public:
    void start(std::string_view bytes, std::size_t position, std::size_t line)
    {
        bytes_ = bytes;
        position_ = position;
        line_ = line;
        endOfEmpty_ = false;
    }
    /// Forgets the decoded texts and attributes of earlier tokens.
    void clearTexts()
    {
        texts_.clear();
        attributes_.clear();
    }

    /// Whether tokens are read for a copy, which asks whether they are
    /// written as they were read.
    void setCopying(bool copying) { copying_ = copying; }
    std::size_t position() const { return position_; }
    bool emptyElementPending() const { return endOfEmpty_; }
    std::size_t line() const { return line_; }
    std::string_view text(TextSpan span) const { return std::string_view(texts_).substr(span.start, span.size); }
    const Attribute& attribute(std::size_t index) const { return attributes_[index]; }

    /// The XML declaration at the start of the bytes, after a byte order mark:
    /// `present` tells whether there is one.
    Scan declaration(bool& present)
    {
        if (bytes_.substr(position_).starts_with("\xEF\xBB\xBF"))
            position_ += 3;
        const std::string_view rest = bytes_.substr(position_);
        present = false;
        if (rest.size() < 6)
            return std::string_view("<?xml").starts_with(rest.substr(0, 5)) ? Scan::NeedMore : Scan::Token;
        if (!rest.starts_with("<?xml") || !isXmlBlank(rest[5]))
            return Scan::Token;
        present = true;
        const std::size_t end = rest.find("?>");
        if (end == std::string_view::npos)
            return rest.size() > 256 ? Scan::Doubt : Scan::NeedMore;
        // Only the usual form: version 1.0, an encoding of UTF-8, a standalone.
        std::string_view inside = rest.substr(5, end - 5);
        std::size_t lines = 0;
        for (const char c : inside)
            if (c == '\n' || c == '\r')
                ++lines;
        if (lines != 0)
            return Scan::Doubt;
        const auto pseudoAttribute = [&](std::string_view name, std::string_view& value) {
            std::size_t i = 0;
            while (i < inside.size() && isXmlBlank(inside[i]))
                ++i;
            if (i == 0 || !inside.substr(i).starts_with(name))
                return false;
            i += name.size();
            while (i < inside.size() && isXmlBlank(inside[i]))
                ++i;
            if (i >= inside.size() || inside[i] != '=')
                return false;
            ++i;
            while (i < inside.size() && isXmlBlank(inside[i]))
                ++i;
            if (i >= inside.size() || (inside[i] != '"' && inside[i] != '\''))
                return false;
            const std::size_t close = inside.find(inside[i], i + 1);
            if (close == std::string_view::npos)
                return false;
            value = inside.substr(i + 1, close - i - 1);
            inside.remove_prefix(close + 1);
            return true;
        };
        std::string_view value;
        if (!pseudoAttribute("version", value) || value != "1.0")
            return Scan::Doubt;
        if (pseudoAttribute("encoding", value) && !sameNameInAnyCase(value, "UTF-8"))
            return Scan::Doubt;
        if (pseudoAttribute("standalone", value) && value != "yes" && value != "no")
            return Scan::Doubt;
        for (const char c : inside)
            if (!isXmlBlank(c))
                return Scan::Doubt;
        position_ += end + 2;
        return Scan::Token;
    }

    Scan next(Token& token)
    {
        if (endOfEmpty_) {
            // "<a/>" is read as a start and an end.
            endOfEmpty_ = false;
            token.reset(TokenKind::EndElement);
            token.name = emptyName_;
            token.line = line_;
            return Scan::Token;
        }
        if (position_ >= bytes_.size())
            return Scan::NeedMore;
        token.reset(TokenKind::Text);
        tokenStart_ = position_;
        decodedAsIs_ = true;
        if (bytes_[position_] != '<')
            return characterData(token);
        if (position_ + 1 >= bytes_.size())
            return Scan::NeedMore;
        switch (bytes_[position_ + 1]) {
        case '/':
            return endTag(token);
        case '?':
            return instruction(token);
        case '!':
            return bang(token);
        default:
            return startTag(token);
        }
    }

private:
    /// A name at `i`, ASCII only; a byte that could continue a name in ways
    /// not followed here (a colon, a non-ASCII letter) is a doubt.
    Scan name(std::size_t& i, std::string_view& name) const
    {
        const std::size_t start = i;
        if (i >= bytes_.size())
            return Scan::NeedMore;
        if (!isNameStart(static_cast<unsigned char>(bytes_[i])))
            return Scan::Doubt;
        while (i < bytes_.size() && isNameByte(static_cast<unsigned char>(bytes_[i])))
            ++i;
        if (i >= bytes_.size())
            return Scan::NeedMore;
        const auto after = static_cast<unsigned char>(bytes_[i]);
        if (after == ':' || after >= 0x80)
            return Scan::Doubt;
        name = bytes_.substr(start, i - start);
        return Scan::Token;
    }

    /// Skips blanks and line breaks from `i`, counting the lines; false when
    /// the bytes end first.
    bool skipBlanks(std::size_t& i, std::size_t& lines) const
    {
        while (i < bytes_.size() && isXmlBlank(bytes_[i])) {
            if (bytes_[i] == '\r')
                ++lines;
            else if (bytes_[i] == '\n' && !(i > 0 && bytes_[i - 1] == '\r'))
                ++lines;
            ++i;
        }
        return i < bytes_.size();
    }

    /// Decodes `raw` onto the texts; `blank` tells whether it holds blanks and
    /// line breaks only.
    Scan decode(std::string_view raw, Decoding decoding, TextSpan& span, std::size_t& lines, bool& blank)
    {
        span.start = texts_.size();
        bool onlyBlanks = true;
        bool nonAscii = false;
        std::size_t i = 0;
        while (i < raw.size()) {
            // Plain bytes at once.
            std::size_t plain = i;
            while (plain < raw.size()) {
                const auto c = static_cast<unsigned char>(raw[plain]);
                if (c < 0x20 || c >= 0x7F || c == '&' || c == ']' || c == '<')
                    break;
                if (c != ' ')
                    onlyBlanks = false;
                ++plain;
            }
            texts_.append(raw.data() + i, plain - i);
            i = plain;
            if (i == raw.size())
                break;
            const auto c = static_cast<unsigned char>(raw[i]);
            if (c == '\t') {
                texts_.push_back(decoding == Decoding::AttributeValue ? ' ' : '\t');
                ++i;
            } else if (c == '\n' || c == '\r') {
                // Line breaks read as a line feed, CR LF as one.
                ++lines;
                if (c == '\r')
                    decodedAsIs_ = false;
                texts_.push_back(decoding == Decoding::AttributeValue ? ' ' : '\n');
                i += c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            } else if (c == '<' && decoding == Decoding::Literal) {
                onlyBlanks = false;
                texts_.push_back('<');
                ++i;
            } else if (c < 0x20 || c == 0x7F || c == '<') {
                return Scan::Doubt;
            } else if (c >= 0x80) {
                const std::size_t length = passedSequence(raw.substr(i));
                if (length == 0)
                    return Scan::Doubt;
                texts_.append(raw.data() + i, length);
                nonAscii = true;
                i += length;
            } else if (c == ']') {
                if (decoding == Decoding::CharacterData && raw.substr(i).starts_with("]]>"))
                    return Scan::Doubt;
                onlyBlanks = false;
                texts_.push_back(']');
                ++i;
            } else if (decoding == Decoding::Literal) {  // '&'
                onlyBlanks = false;
                texts_.push_back('&');
                ++i;
            } else {
                decodedAsIs_ = false;
                const std::size_t semicolon = raw.find(';', i);
                if (semicolon == std::string_view::npos)
                    return Scan::Doubt;
                const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
                char predefined = 0;
                if (entity == "lt")
                    predefined = '<';
                else if (entity == "gt")
                    predefined = '>';
                else if (entity == "amp")
                    predefined = '&';
                else if (entity == "quot")
                    predefined = '"';
                else if (entity == "apos")
                    predefined = '\'';
                if (predefined != 0) {
                    texts_.push_back(predefined);
                    onlyBlanks = false;
                } else if (entity.starts_with('#')) {
                    const bool hex = entity.size() > 1 && entity[1] == 'x';
                    const std::optional<std::uint32_t> code = referencedCharacter(entity.substr(hex ? 2 : 1), hex);
                    if (!code)
                        return Scan::Doubt;
                    appendUtf8(texts_, *code);
                    if (*code >= 0x80)
                        nonAscii = true;
                    if (!isXmlBlank(static_cast<char>(*code)) || *code >= 0x80)
                        onlyBlanks = false;
                } else {
                    return Scan::Doubt;
                }
                i = semicolon + 1;
            }
        }
        // Whether text of blanks and other characters is blank is the XML
        // reader's way to tell, which counts some of those as blanks too.
        if (onlyBlanks && nonAscii)
            return Scan::Doubt;
        blank = onlyBlanks && !nonAscii;
        span.size = texts_.size() - span.start;
        return Scan::Token;
    }

    Scan characterData(Token& token)
    {
        const void* less = std::memchr(bytes_.data() + position_, '<', bytes_.size() - position_);
        if (!less)
            return Scan::NeedMore;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(less) - bytes_.data());
        std::size_t lines = 0;
        token.kind = TokenKind::Text;
        const Scan scan = decode(bytes_.substr(position_, end - position_), Decoding::CharacterData, token.text,
                                 lines, token.blank);
        if (scan != Scan::Token)
            return scan;
        return finish(token, end, lines);
    }

    Scan startTag(Token& token)
    {
        std::size_t i = position_ + 1;
        std::size_t lines = 0;
        if (const Scan scan = name(i, token.name); scan != Scan::Token)
            return scan;
        token.kind = TokenKind::StartElement;
        token.firstAttribute = attributes_.size();
        while (true) {
            const std::size_t beforeBlanks = i;
            if (!skipBlanks(i, lines))
                return Scan::NeedMore;
            const char c = bytes_[i];
            if (c == '>') {
                ++i;
                break;
            }
            if (c == '/') {
                if (i + 1 >= bytes_.size())
                    return Scan::NeedMore;
                if (bytes_[i + 1] != '>')
                    return Scan::Doubt;
                i += 2;
                endOfEmpty_ = true;
                emptyName_ = token.name;
                break;
            }
            if (i == beforeBlanks || token.attributeCount == maxQuickAttributes)
                return Scan::Doubt;
            Attribute attribute;
            if (const Scan scan = name(i, attribute.name); scan != Scan::Token)
                return scan;
            if (attribute.name == "xmlns")
                return Scan::Doubt;
            for (std::size_t a = token.firstAttribute; a < attributes_.size(); ++a)
                if (attributes_[a].name == attribute.name)
                    return Scan::Doubt;
            if (!skipBlanks(i, lines))
                return Scan::NeedMore;
            if (bytes_[i] != '=')
                return Scan::Doubt;
            ++i;
            if (!skipBlanks(i, lines))
                return Scan::NeedMore;
            const char quote = bytes_[i];
            if (quote != '"' && quote != '\'')
                return Scan::Doubt;
            const std::size_t close = bytes_.find(quote, i + 1);
            if (close == std::string_view::npos)
                return Scan::NeedMore;
            bool blank = false;
            if (const Scan scan = decode(bytes_.substr(i + 1, close - i - 1), Decoding::AttributeValue,
                                         attribute.value, lines, blank);
                scan != Scan::Token)
                return scan;
            i = close + 1;
            attributes_.push_back(attribute);
            ++token.attributeCount;
        }
        return finish(token, i, lines);
    }

    Scan endTag(Token& token)
    {
        std::size_t i = position_ + 2;
        std::size_t lines = 0;
        if (const Scan scan = name(i, token.name); scan != Scan::Token)
            return scan;
        if (!skipBlanks(i, lines))
            return Scan::NeedMore;
        if (bytes_[i] != '>')
            return Scan::Doubt;
        token.kind = TokenKind::EndElement;
        return finish(token, i + 1, lines);
    }

    Scan instruction(Token& token)
    {
        std::size_t i = position_ + 2;
        std::size_t lines = 0;
        if (const Scan scan = name(i, token.name); scan != Scan::Token)
            return scan;
        // Targets beginning with "xml" are reserved; the XML reader judges them.
        if (token.name.size() >= 3 && sameNameInAnyCase(token.name.substr(0, 3), "XML"))
            return Scan::Doubt;
        token.kind = TokenKind::Instruction;
        if (bytes_.substr(i).starts_with("?>"))
            return finish(token, i + 2, lines);
        if (i + 1 >= bytes_.size())
            return Scan::NeedMore;
        if (!isXmlBlank(bytes_[i]))
            return Scan::Doubt;
        if (!skipBlanks(i, lines))
            return Scan::NeedMore;
        const std::size_t end = bytes_.find("?>", i);
        if (end == std::string_view::npos)
            return Scan::NeedMore;
        token.hasData = true;
        bool blank = false;
        if (const Scan scan = decode(bytes_.substr(i, end - i), Decoding::Literal, token.text, lines, blank);
            scan != Scan::Token)
            return scan;
        return finish(token, end + 2, lines);
    }

    Scan bang(Token& token)
    {
        const std::string_view rest = bytes_.substr(position_);
        constexpr std::string_view commentOpening = "<!--";
        constexpr std::string_view cdataOpening = "<![CDATA[";
        std::size_t lines = 0;
        bool blank = false;
        if (rest.starts_with(commentOpening)) {
            const std::size_t end = rest.find("-->", commentOpening.size());
            if (end == std::string_view::npos)
                return Scan::NeedMore;
            const std::string_view body = rest.substr(commentOpening.size(), end - commentOpening.size());
            if (body.find("--") != std::string_view::npos || body.ends_with('-'))
                return Scan::Doubt;
            token.kind = TokenKind::Comment;
            if (const Scan scan = decode(body, Decoding::Literal, token.text, lines, blank); scan != Scan::Token)
                return scan;
            return finish(token, position_ + end + 3, lines);
        }
        if (rest.starts_with(cdataOpening)) {
            const std::size_t end = rest.find("]]>", cdataOpening.size());
            if (end == std::string_view::npos)
                return Scan::NeedMore;
            token.kind = TokenKind::CData;
            if (const Scan scan = decode(rest.substr(cdataOpening.size(), end - cdataOpening.size()),
                                         Decoding::Literal, token.text, lines, token.blank);
                scan != Scan::Token)
                return scan;
            return finish(token, position_ + end + 3, lines);
        }
        // A declaration (DOCTYPE and the like), or an opening not whole yet.
        if (commentOpening.starts_with(rest) || cdataOpening.starts_with(rest))
            return Scan::NeedMore;
        return Scan::Doubt;
    }

    Scan finish(Token& token, std::size_t end, std::size_t lines)
    {
        token.raw = bytes_.substr(tokenStart_, end - tokenStart_);
        token.verbatim = copying_ && writtenAsRead(token);
        position_ = end;
        line_ += lines;
        token.line = line_;
        return Scan::Token;
    }

    /// Whether the XML writer writes the token as it stands in the input
    /// (an element's start when it is not the start of an empty element,
    /// which the reader tells).
    bool writtenAsRead(const Token& token) const
    {
        const std::size_t nameSize = token.name.size();
        switch (token.kind) {
        case TokenKind::StartElement:
            return token.attributeCount == 0 && !endOfEmpty_ && token.raw.size() == nameSize + 2;
        case TokenKind::EndElement:
            return token.raw.size() == nameSize + 3;
        case TokenKind::Text:
            // The writer escapes '>' and '"' too.
            // (A loop: find_first_of looks each byte up with a library call.)
            return decodedAsIs_ && std::none_of(token.raw.begin(), token.raw.end(),
                                                [](char c) { return c == '>' || c == '"'; });
        case TokenKind::CData:
        case TokenKind::Comment:
            return decodedAsIs_;
        case TokenKind::Instruction:
            // One space between the target and the data, as the writer puts.
            return decodedAsIs_ &&
                   (token.hasData ? token.raw.size() == nameSize + 5 + token.text.size && token.raw[nameSize + 2] == ' '
                                  : token.raw.size() == nameSize + 4);
        }
        return false;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
    std::size_t tokenStart_ = 0;
    bool copying_ = false;
    bool decodedAsIs_ = true;  ///< the token's text is its bytes: no entity, reference or CR
    std::size_t line_ = 1;
    bool endOfEmpty_ = false;
    std::string_view emptyName_;
    std::string texts_;
    std::vector<Attribute> attributes_;
};

/// The copy as the XML writer writes it: a start tag's '>' waits until the
/// element is known not to be empty ("<a/>" otherwise), text is escaped as
/// the writer escapes it.
class CopyWriter {
public:
    explicit CopyWriter(QIODevice* device) : device_(device) {}

    bool active() const { return device_ != nullptr; }
    bool tagOpen() const { return tagOpen_; }

    void write(std::string_view bytes)
    {
        out_.append(bytes);
        if (out_.size() >= copyPiece)
            flush();
    }
    void flush()
    {
        if (!out_.empty())
            device_->write(out_.data(), static_cast<qint64>(out_.size()));
        out_.clear();
    }

    void startDocument() { write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"); }
    void startElement(std::string_view name)
    {
        finishStartTag();
        out_.push_back('<');
        write(name);
        tagOpen_ = true;
    }
    void attribute(std::string_view name, std::string_view value)
    {
        out_.push_back(' ');
        out_.append(name);
        out_.append("=\"");
        escaped(value, true);
        write("\"");
    }
    /// The end of the element last started and not ended, `name`, as the
    /// reader has checked its end tag to be.
    void endElement(std::string_view name)
    {
        if (tagOpen_) {
            write("/>");
            tagOpen_ = false;
        } else {
            out_.append("</");
            out_.append(name);
            write(">");
        }
    }
    /// Text as characters, a carriage return as "&#13;" (written raw, it would
    /// be read back as a line feed).
    void text(std::string_view text)
    {
        if (text.empty())
            return;
        finishStartTag();
        escaped(text, false);
        if (out_.size() >= copyPiece)
            flush();
    }
    /// Bytes that are their own copy.
    void raw(std::string_view bytes)
    {
        finishStartTag();
        write(bytes);
    }
    void cdata(std::string_view text)
    {
        finishStartTag();
        out_.append("<![CDATA[");
        out_.append(text);
        write("]]>");
    }
    void comment(std::string_view text)
    {
        finishStartTag();
        out_.append("<!--");
        out_.append(text);
        write("-->");
    }
    void instruction(std::string_view target, bool hasData, std::string_view data)
    {
        finishStartTag();
        out_.append("<?");
        out_.append(target);
        if (hasData) {
            out_.push_back(' ');
            out_.append(data);
        }
        write("?>");
    }

private:
    void finishStartTag()
    {
        if (tagOpen_) {
            out_.push_back('>');
            tagOpen_ = false;
        }
    }

    void escaped(std::string_view text, bool inAttribute)
    {
        std::size_t plainStart = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            std::string_view replacement;
            switch (c) {
            case '<':
                replacement = "&lt;";
                break;
            case '>':
                replacement = "&gt;";
                break;
            case '&':
                replacement = "&amp;";
                break;
            case '"':
                replacement = "&quot;";
                break;
            case '\r':
                replacement = "&#13;";
                break;
            case '\n':
                if (inAttribute)
                    replacement = "&#10;";
                break;
            case '\t':
                if (inAttribute)
                    replacement = "&#9;";
                break;
            default:
                break;
            }
            if (replacement.empty())
                continue;
            out_.append(text.data() + plainStart, i - plainStart);
            out_.append(replacement);
            plainStart = i + 1;
        }
        out_.append(text.data() + plainStart, text.size() - plainStart);
    }

    QIODevice* device_;
    std::string out_;
    bool tagOpen_ = false;
};

/// Whether bytes are UTF-8, fed in pieces of any size: the XML reader
/// decodes each piece of the input it is given whole before it reads on, and
/// ends the reading at a piece that is not UTF-8 before any record in it.
class Utf8Check {
public:
    bool take(std::string_view bytes)
    {
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (pending_ == 0) {
                // ASCII, most of a log, eight bytes at a time.
                while (i + 8 <= bytes.size()) {
                    std::uint64_t word;
                    std::memcpy(&word, bytes.data() + i, sizeof word);
                    if ((word & 0x8080808080808080u) != 0)
                        break;
                    i += 8;
                }
                if (i == bytes.size())
                    break;
            }
            const auto c = static_cast<unsigned char>(bytes[i++]);
            if (pending_ > 0) {
                if (c < lowest_ || c > highest_)
                    return false;
                lowest_ = 0x80;
                highest_ = 0xBF;
                --pending_;
            } else if (c < 0x80) {
            } else if (c >= 0xC2 && c <= 0xDF) {
                pending_ = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                pending_ = 2;
                if (c == 0xE0)
                    lowest_ = 0xA0;  // not overlong
                if (c == 0xED)
                    highest_ = 0x9F;  // no surrogate
            } else if (c >= 0xF0 && c <= 0xF4) {
                pending_ = 3;
                if (c == 0xF0)
                    lowest_ = 0x90;
                if (c == 0xF4)
                    highest_ = 0x8F;  // up to U+10FFFF
            } else {
                return false;
            }
        }
        return true;
    }
    /// Whether a character's bytes are cut off by the end so far.
    bool inCharacter() const { return pending_ > 0; }

private:
    int pending_ = 0;
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
};

class QuickAdxReader {
public:
    QuickAdxReader(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy)
        : input_(input), consumer_(consumer), copy_(copy)
    {
        tokens_.setCopying(copy_.active());
    }

    AdxHandover read()
    {
        if (startDocument())
            while (step()) {
            }
        if (copy_.active())
            copy_.flush();
        AdxHandover handover;
        handover.offset = carried_.empty() ? consumed_ : carriedOffset_;
        handover.line = carried_.empty() ? input_.line() : carriedLine_;
        handover.carried = carried_;
        handover.openElements = open_;
        handover.records = records_;
        handover.copyTagOpen = copy_.tagOpen();
        return handover;
    }

private:
    /// The input's bytes at hand that lie in pieces (as the XML reader is
    /// given them) that are whole and UTF-8, or at the input's end.
    std::string_view usable()
    {
        const std::string_view bytes = input_.available();
        const std::size_t end = consumed_ + bytes.size();
        while (!broken_ && checked_ < end) {
            const std::size_t pieceEnd = (checked_ / InputBuffer::capacity + 1) * InputBuffer::capacity;
            const std::size_t stop = std::min(pieceEnd, end);
            if (!utf8_.take(bytes.substr(checked_ - consumed_, stop - checked_))) {
                broken_ = true;
                break;
            }
            checked_ = stop;
            if (checked_ == pieceEnd)
                usableEnd_ = pieceEnd;
        }
        if (!broken_ && ended_ && checked_ == end && !utf8_.inCharacter())
            usableEnd_ = end;
        return bytes.substr(0, usableEnd_ - consumed_);
    }

    /// Makes more of the input usable; false when there is no more, or the
    /// buffer holds no more.
    bool more()
    {
        if (broken_ || !carried_.empty())
            return false;
        const std::size_t available = input_.available().size();
        const std::size_t usableSize = usable().size();
        if (usableSize > 0 && usableSize < available)
            return carry();
        if (ended_ || available >= InputBuffer::capacity)
            return false;
        if (input_.fill(available + 1) <= available)
            ended_ = true;
        return true;
    }

    /// A token or record cut at the end of a piece: the next piece can be
    /// checked whole only when the buffer starts where it does, so the
    /// bytes before it are carried, and the token or record is read from
    /// them and the next bytes.
    bool carry()
    {
        const std::string_view bytes = usable();
        carriedOffset_ = consumed_;
        carriedLine_ = input_.line();
        carried_.assign(bytes);
        input_.consume(bytes.size());
        consumed_ += bytes.size();
        if (input_.fill(InputBuffer::capacity) < InputBuffer::capacity)
            ended_ = true;
        const std::string_view next = usable();
        ahead_.assign(carried_);
        ahead_.append(next.substr(0, std::min(next.size(), maxCarriedAhead)));
        return true;
    }

    /// The bytes the next token or record is read from.
    std::string_view unitBytes() { return carried_.empty() ? usable() : std::string_view(ahead_); }
    std::size_t unitLine() const { return carried_.empty() ? input_.line() : carriedLine_; }

    /// The first `count` bytes of unitBytes() are read; the copy's XML
    /// declaration comes before the first of them.
    void commit(std::size_t count)
    {
        if (!documentStarted_ && count > 0 && copy_.active()) {
            copy_.startDocument();
            documentStarted_ = true;
        }
        // What is read takes in at least the carried bytes, as they end
        // within what was cut.
        const std::size_t fromInput = count - carried_.size();
        carried_.clear();
        // The tokenizer counted the lines: most records have no line break.
        if (tokens_.line() == input_.line())
            input_.consumeWithoutBreaks(fromInput);
        else
            input_.consume(fromInput);
        consumed_ += fromInput;
    }

    /// The byte order mark and the XML declaration, if any; false when the XML
    /// reader is to read the document from its start.
    bool startDocument()
    {
        while (true) {
            tokens_.start(unitBytes(), 0, unitLine());
            bool declared = false;
            const Scan scan = tokens_.declaration(declared);
            if (scan == Scan::Doubt)
                return false;
            if (scan == Scan::NeedMore) {
                if (!more())
                    return false;
                continue;
            }
            commit(tokens_.position());
            return true;
        }
    }

    /// One token outside the records, or a whole record; false at a stop.
    bool step()
    {
        Token token;
        tokens_.clearTexts();
        tokens_.start(unitBytes(), 0, unitLine());
        Scan scan = tokens_.next(token);
        if (scan == Scan::Token && token.kind == TokenKind::Text && open_.empty()) {
            // The XML reader gives no token for blanks before the root or
            // between it and comments or instructions, but does before others
            // (a DOCTYPE); they go with the token after them. There they are
            // blanks as written: a reference is no blank outside the root.
            if (!std::all_of(token.raw.begin(), token.raw.end(), isXmlBlank))
                return false;
            scan = tokens_.next(token);
            if (scan == Scan::Token && token.kind != TokenKind::StartElement && token.kind != TokenKind::Comment &&
                token.kind != TokenKind::Instruction)
                return false;
        }
        if (scan == Scan::Doubt)
            return false;
        if (scan == Scan::NeedMore)
            return more();
        switch (token.kind) {
        case TokenKind::StartElement:
            // A record as the root is left to the XML reader, which tells
            // what may follow the root.
            if (sameNameInAnyCase(token.name, "RECORD"))
                return !open_.empty() && record();
            if (open_.size() + 1 > MarkupLimits::maxDepth)
                return false;
            if (tokens_.emptyElementPending()) {
                // "<a/>": its end follows from no further bytes; the root's
                // end is the XML reader's.
                if (open_.empty())
                    return false;
                Token end;
                tokens_.next(end);
                commit(tokens_.position());
                if (copy_.active()) {
                    writeToken(token);
                    writeToken(end);
                }
                return true;
            }
            open_.emplace_back(token.name);
            break;
        case TokenKind::EndElement:
            // The root's end, and whatever follows, the XML reader reads.
            if (open_.size() <= 1 || token.name != open_.back())
                return false;
            open_.pop_back();
            break;
        case TokenKind::Text:
            break;
        case TokenKind::CData:
            if (open_.empty())
                return false;
            break;
        case TokenKind::Comment:
        case TokenKind::Instruction:
            break;
        }
        commit(tokens_.position());
        if (copy_.active())
            writeToken(token);
        return true;
    }

    /// A record read whole from the bytes at hand, its start tag first; false
    /// at a stop before it.
    bool record()
    {
        while (true) {
            const Scan scan = readRecord();
            if (scan == Scan::Doubt)
                return false;
            if (scan == Scan::Token)
                break;
            if (!more())
                return false;
        }
        const std::optional<std::int32_t> distance = builder_.handOver(consumer_, ++records_, recordLine_);
        // Consuming leaves the bytes where they are, for the copy to use.
        commit(tokens_.position());
        if (copy_.active())
            writeRecord(distance);
        return true;
    }

    Scan readRecord()
    {
        tokens_.clearTexts();
        tokens_.start(unitBytes(), 0, unitLine());
        held_.clear();
        builder_.clear();
        if (const Scan scan = tokens_.next(recordStart_); scan != Scan::Token)
            return scan;
        recordLine_ = recordStart_.line;
        std::size_t depth = open_.size() + 1;
        const std::size_t recordDepth = depth;
        if (depth > MarkupLimits::maxDepth)
            return Scan::Doubt;
        std::vector<std::string_view>& names = names_;
        names.clear();
        names.push_back(recordStart_.name);
        CappedText* field = nullptr;
        bool fieldIsDistance = false;
        std::size_t markup = 0;
        Token loose;
        while (true) {
            // The copy keeps the record's tokens, read in place.
            Token& token = copy_.active() ? held_.emplace_back() : loose;
            if (const Scan scan = tokens_.next(token); scan != Scan::Token)
                return scan;
            switch (token.kind) {
            case TokenKind::StartElement:
                if (++depth > MarkupLimits::maxDepth)
                    return Scan::Doubt;
                names.push_back(token.name);
                if (depth == recordDepth + 1) {
                    token.isField = true;
                    token.isDistance = fieldIsDistance = sameNameInAnyCase(token.name, "DISTANCE");
                    field = builder_.startField(wantedField(token.name), token.line);
                }
                break;
            case TokenKind::EndElement:
                if (token.name != names.back())
                    return Scan::Doubt;
                names.pop_back();
                if (copy_.active()) {
                    // An element without content is written "<a/>".
                    Token& before = held_.size() >= 2 ? held_[held_.size() - 2] : recordStart_;
                    if (before.kind == TokenKind::StartElement) {
                        before.verbatim = false;
                        token.verbatim = false;
                    }
                }
                if (depth == recordDepth) {
                    recordEnd_ = token;
                    if (copy_.active())
                        held_.pop_back();
                    return Scan::Token;
                }
                if (depth == recordDepth + 1) {
                    token.isField = true;
                    token.isDistance = fieldIsDistance;
                    builder_.endField();
                    field = nullptr;
                }
                --depth;
                break;
            case TokenKind::Text:
            case TokenKind::CData:
                if (field && depth == recordDepth + 1)
                    field->append(tokens_.text(token.text));
                break;
            case TokenKind::Comment:
            case TokenKind::Instruction:
                break;
            }
            if (token.kind != TokenKind::Text && token.kind != TokenKind::CData &&
                token.kind != TokenKind::EndElement && ++markup > maxQuickMarkup)
                return Scan::Doubt;
        }
    }

    void writeToken(const Token& token)
    {
        switch (token.kind) {
        case TokenKind::StartElement:
            copy_.startElement(token.name);
            for (std::size_t a = 0; a < token.attributeCount; ++a) {
                const Attribute& attribute = tokens_.attribute(token.firstAttribute + a);
                copy_.attribute(attribute.name, tokens_.text(attribute.value));
            }
            break;
        case TokenKind::EndElement:
            copy_.endElement(token.name);
            break;
        case TokenKind::Text:
            copy_.text(tokens_.text(token.text));
            break;
        case TokenKind::CData:
            copy_.cdata(tokens_.text(token.text));
            break;
        case TokenKind::Comment:
            copy_.comment(tokens_.text(token.text));
            break;
        case TokenKind::Instruction:
            copy_.instruction(token.name, token.hasData, tokens_.text(token.text));
            break;
        }
    }

    /// The record as the XML reader's way writes it: each DISTANCE element of
    /// a record with a distance holds the distance, and a record with one and
    /// no DISTANCE element gets one after its last field.
    void writeRecord(std::optional<std::int32_t> distance)
    {
        copyToken(recordStart_);
        const std::string digits = distance ? std::to_string(*distance) : std::string();
        const auto [hasDistanceElement, lastFieldStart, lastFieldEnd] =
            placeDistance(held_, [](const Token& token) { return token.kind == TokenKind::StartElement; });
        // The new element goes on a line of its own when the last field has one.
        std::string_view blanksBefore;
        if (lastFieldStart > 0 && lastFieldStart < held_.size()) {
            const Token& before = held_[lastFieldStart - 1];
            if ((before.kind == TokenKind::Text || before.kind == TokenKind::CData) && before.blank)
                blanksBefore = tokens_.text(before.text);
        }

        bool insideDistance = false;
        for (std::size_t i = 0; i < held_.size(); ++i) {
            const Token& token = held_[i];
            if (distance && token.isField && token.isDistance) {
                flushRun();
                if (token.kind == TokenKind::StartElement) {
                    writeToken(token);
                    copy_.text(digits);
                    insideDistance = true;
                } else {
                    copy_.endElement(token.name);
                    insideDistance = false;
                }
                continue;
            }
            if (!insideDistance)
                copyToken(token);
            if (distance && !hasDistanceElement && i == lastFieldEnd) {
                flushRun();
                copy_.text(blanksBefore);
                copy_.startElement("DISTANCE");
                copy_.text(digits);
                copy_.endElement("DISTANCE");
            }
        }
        copyToken(recordEnd_);
        flushRun();
    }

    /// A token of the record to the copy: one written as it was read joins
    /// the run of such tokens before it.
    void copyToken(const Token& token)
    {
        if (!token.verbatim) {
            flushRun();
            writeToken(token);
            return;
        }
        if (!run_.empty() && run_.data() + run_.size() == token.raw.data())
            run_ = std::string_view(run_.data(), run_.size() + token.raw.size());
        else {
            flushRun();
            run_ = token.raw;
        }
    }
    void flushRun()
    {
        if (!run_.empty())
            copy_.raw(run_);
        run_ = {};
    }

    InputBuffer& input_;
    ContactConsumer& consumer_;
    CopyWriter copy_;
    Tokenizer tokens_;
    std::size_t consumed_ = 0;
    bool documentStarted_ = false;
    std::string carried_;           ///< the bytes of a token or record before the end of a piece
    std::size_t carriedOffset_ = 0;
    std::size_t carriedLine_ = 0;
    std::string ahead_;             ///< those bytes and the next ones
    std::size_t checked_ = 0;    ///< the input's bytes looked at for UTF-8
    std::size_t usableEnd_ = 0;  ///< where the usable bytes end
    bool broken_ = false;        ///< a piece is not UTF-8
    bool ended_ = false;         ///< the input has no more bytes
    Utf8Check utf8_;
    std::vector<std::string> open_;
    std::size_t records_ = 0;

    RecordBuilder builder_;
    Token recordStart_;
    Token recordEnd_;
    std::size_t recordLine_ = 0;
    std::vector<Token> held_;
    std::string_view run_;  ///< the copy's bytes written as read, not written yet
    std::vector<std::string_view> names_;
};

}  // namespace

AdxHandover scanAdx(InputBuffer& input, ContactConsumer& consumer, QIODevice* copy)
{
    return QuickAdxReader(input, consumer, copy).read();
}

}  // namespace quorvel::cli
