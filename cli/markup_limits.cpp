// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/markup_limits.h"

#include <cstring>

namespace quorvel::cli {

namespace {

// Walks XML bytes through a small state machine that finds where tags begin and end, and stops at
// the byte where a start tag gets too many attributes or elements nest too deep. All progress
// lives in the object, so a piece may end anywhere, even inside a tag or a comment opening. Pieces
// must come in document order, with one object per document. The first excess is final: later
// calls pass no bytes.
constexpr std::string_view cdataOpening = "[CDATA[";

}  // namespace

std::size_t MarkupLimits::scan(std::string_view bytes)
{
    if (excess_ != Excess::None)
        return 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (state_ == State::Text) {
            // Most bytes of a log are text between tags, passed at once.
            const void* next = std::memchr(bytes.data() + i, '<', bytes.size() - i);
            if (!next)
                break;
            i = static_cast<std::size_t>(static_cast<const char*>(next) - bytes.data());
            state_ = State::TagOpen;
            continue;
        }
        const char c = bytes[i];
        switch (state_) {
        case State::Text:
            break;
        case State::TagOpen:
            if (c == '!') {
                state_ = State::Bang;
                bangMatched_ = 0;
            } else if (c == '?') {
                state_ = State::Instruction;
                // Starting from 0 keeps the '?' of "<?" from also serving as the closing one:
                // "<?>" stays open.
                previous_ = 0;
            } else if (c == '/') {
                state_ = State::EndTag;
            } else {
                state_ = State::StartTag;
                attributes_ = 0;
                quote_ = 0;
                previous_ = c;
            }
            break;
        case State::Bang:
            if (bangMatched_ == 0) {
                bangIsComment_ = c == '-';
                if (c == '-' || c == '[') {
                    bangMatched_ = 1;
                    break;
                }
            } else if (bangIsComment_ ? c == '-' : c == cdataOpening[bangMatched_]) {
                ++bangMatched_;
                if (bangIsComment_ || bangMatched_ == cdataOpening.size()) {
                    state_ = bangIsComment_ ? State::Comment : State::CData;
                    // The opening's own dashes do not count towards the closing, so after "<!-->"
                    // the comment is still open.
                    repeats_ = 0;
                }
                break;
            }
            // The byte that broke the match belongs to the declaration, so it falls through: the
            // '>' of "<!>" must still end it.
            state_ = State::Declaration;
            quote_ = 0;
            brackets_ = 0;
            [[fallthrough]];
        case State::Declaration:
            if (quote_ != 0) {
                if (c == quote_)
                    quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '[') {
                ++brackets_;
            } else if (c == ']' && brackets_ > 0) {
                --brackets_;
            } else if (c == '>' && brackets_ == 0) {
                // In "<!DOCTYPE a [<!ELEMENT b ANY>]>" the first '>' meets brackets_ at 1 and is
                // passed over; the last, at 0, ends the declaration.
                state_ = State::Text;
            }
            break;
        case State::Comment:
        case State::CData: {
            const char closing = state_ == State::Comment ? '-' : ']';
            // At least two, not exactly two: "]]]>" closes as well, with repeats_ at 3.
            if (c == '>' && repeats_ >= 2)
                state_ = State::Text;
            repeats_ = c == closing ? repeats_ + 1 : 0;
            break;
        }
        case State::Instruction:
            if (c == '>' && previous_ == '?')
                state_ = State::Text;
            previous_ = c;
            break;
        case State::StartTag:
            // The tag's bytes up to its '>' at once; only quotes, '=' and '>' count.
            for (; i < bytes.size(); ++i) {
                const char d = bytes[i];
                if (quote_ != 0) {
                    if (d == quote_)
                        quote_ = 0;
                } else if (d == '"' || d == '\'') {
                    quote_ = d;
                } else if (d == '=') {
                    // An '=' outside quotes stands for one attribute; the 257th in a tag is the
                    // excess, and its index is returned.
                    if (++attributes_ > maxAttributes) {
                        excess_ = Excess::Attributes;
                        return i;
                    }
                } else if (d == '>') {
                    state_ = State::Text;
                    // "<a/>" is empty; XML allows no blank between '/' and '>'.
                    const char before = i > 0 ? bytes[i - 1] : previous_;
                    // The '/' test comes first, so an empty element leaves depth_ alone; otherwise
                    // the 33rd open element is the excess.
                    if (before != '/' && ++depth_ > maxDepth) {
                        excess_ = Excess::Depth;
                        return i;
                    }
                    break;
                }
            }
            // The piece ended inside the tag: its last byte is kept, as the next piece may begin
            // with the '>' of "/>".
            if (i == bytes.size())
                previous_ = bytes.back();
            break;
        case State::EndTag: {
            const void* close = std::memchr(bytes.data() + i, '>', bytes.size() - i);
            if (!close)
                return bytes.size();
            i = static_cast<std::size_t>(static_cast<const char*>(close) - bytes.data());
            state_ = State::Text;
            // depth_ is unsigned, so a stray end tag at 0 would wrap it.
            if (depth_ > 0)
                --depth_;
            break;
        }
        }
    }
    return bytes.size();
}

}  // namespace quorvel::cli
