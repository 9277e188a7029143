// SPDX-License-Identifier: GPL-3.0-or-later
// A quick pass over XML bytes before the XML reader gets them, which finds an
// element with too many attributes or nesting too deep while they cost
// nothing yet: the reader's own cost grows faster than their size there.
#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel::cli {

/// Follows the markup of a document fed in pieces of any size: start and end
/// tags, and the comments, CDATA sections, processing instructions and
/// declarations whose content is no markup. It does not check that the
/// document is well-formed (the XML reader does); a document it cannot follow
/// reads on as far as the limits go.
class MarkupLimits {
public:
    static constexpr std::size_t maxAttributes = 256;
    static constexpr std::size_t maxDepth = 32;

    enum class Excess { None, Attributes, Depth };

    /// Scans the next bytes; returns how many of them lie before the first
    /// excess (all of them when there is none). After an excess, excess() says
    /// which, and scanning is over.
    std::size_t scan(std::string_view bytes);

    Excess excess() const { return excess_; }

private:
    enum class State {
        Text,
        TagOpen,        ///< after '<'
        Bang,           ///< after "<!", telling a comment or CDATA from a declaration
        Comment,
        CData,
        Instruction,
        Declaration,
        StartTag,
        EndTag,
    };

    State state_ = State::Text;
    std::size_t depth_ = 0;
    std::size_t attributes_ = 0;
    std::size_t bangMatched_ = 0;  ///< bytes after "<!" that match "--" or "[CDATA["
    bool bangIsComment_ = false;
    std::size_t repeats_ = 0;      ///< '-' or ']' in a row, to find "-->" and "]]>"
    char quote_ = 0;               ///< the quote of an attribute value or literal, or 0
    char previous_ = 0;            ///< the byte before the next, within a tag or instruction
    std::size_t brackets_ = 0;     ///< '[' depth in a declaration
    Excess excess_ = Excess::None;
};

}  // namespace quorvel::cli
