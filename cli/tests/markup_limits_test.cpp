// SPDX-License-Identifier: GPL-3.0-or-later
// The pass that finds too many attributes or too deep a nesting before the
// XML reader meets them.
#include "cli/markup_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::cli {
namespace {

using Excess = MarkupLimits::Excess;

// Builds markup strings at and past two limits and feeds them to MarkupLimits::scan, to check that
// the excess found and the offset where scanning stops do not depend on how the input is cut. Two
// generators make long attribute lists and deep nesting, scanned() drives one scanner through a
// document piece by piece, and the test compares the result for the whole document with those for
// pieces of 1, 2 and 7 bytes.
std::string attributes(std::size_t count)
{
    std::string text;
    // The names differ (a0, a1, ...) and each value holds an '=' of its own, so counting every '='
    // would reach the limit at half the attributes.
    for (std::size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='x=y'";
    return text;
}

std::string nested(std::size_t depth)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += "<e>";
    for (std::size_t i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

struct Scanned {
    Excess excess;
    std::size_t at;  ///< the offset of the excess, or the size when there is none
};

/// The document scanned whole, and in pieces of `piece` bytes.
Scanned scanned(const std::string& document, std::size_t piece)
{
    // The scanner carries its state from piece to piece, so each run starts with a new one.
    MarkupLimits limits;
    std::size_t at = 0;
    while (at < document.size()) {
        const std::string_view next = std::string_view(document).substr(at, piece);
        const std::size_t taken = limits.scan(next);
        at += taken;
        // Taking less than it was given means that scan() stopped at an excess; `at` then stays on
        // that byte.
        if (taken < next.size())
            break;
    }
    return {limits.excess(), at};
}

TEST(MarkupLimits, FindsTheFirstExcessWhereverThePiecesEnd)
{
    const std::size_t maxDepth = MarkupLimits::maxDepth;
    const std::size_t maxAttributes = MarkupLimits::maxAttributes;
    struct Case {
        const char* what;
        std::string document;
        Excess excess;
    };
    const std::string tooDeep = nested(maxDepth + 1);
    const Case cases[] = {
        {"attributes at the limit", "<a" + attributes(maxAttributes) + "/>", Excess::None},
        {"one attribute more", "<a\n" + attributes(maxAttributes + 1) + ">", Excess::Attributes},
        {"nesting at the limit", nested(maxDepth), Excess::None},
        {"one level more", "\r\n<a>\r" + nested(maxDepth), Excess::Depth},
        {"empty elements do not nest", std::string(2000, ' ') + [] {
             std::string text;
             for (int i = 0; i < 100; ++i)
                 text += "<e a='/'/> <f/>";
             return text;
         }(), Excess::None},
        {"'>' and '=' in attribute values", "<a b='>=<' c=\"'>\"/>" + nested(maxDepth), Excess::None},
        {"markup inside comments, CDATA, instructions and a DOCTYPE is text",
         "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e '<x>'>]><r><!-- " + tooDeep + " --><![CDATA[" + tooDeep +
             "]]><?pi " + tooDeep + " ?>" + nested(maxDepth - 1) + "</r>",
         Excess::None},
        {"after a comment ending in dashes, markup counts again", "<!-- a --->" + tooDeep, Excess::Depth},
        {"after a CDATA section ending in brackets", "<r><![CDATA[ ]]]]>" + nested(maxDepth), Excess::Depth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Scanned whole = scanned(c.document, c.document.size());
        EXPECT_EQ(whole.excess, c.excess);
        // The offset names the offending byte itself: the '>' of the tag one level too deep, or
        // the '=' of the attribute too many.
        if (c.excess == Excess::None)
            EXPECT_EQ(whole.at, c.document.size());
        else
            EXPECT_EQ(c.document[whole.at], c.excess == Excess::Depth ? '>' : '=');
        // Pieces of one byte split delimiters such as "<!--" and "]]>" at each possible place.
        for (const std::size_t piece : {1, 2, 7}) {
            const Scanned pieces = scanned(c.document, piece);
            EXPECT_EQ(pieces.excess, whole.excess) << "in pieces of " << piece;
            EXPECT_EQ(pieces.at, whole.at) << "in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace quorvel::cli
