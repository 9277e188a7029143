// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_format.h"
#include "cli/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::cli {
namespace {

// Two helpers are held apart here. quoted() wraps its input in double quotes and limits its
// length, while controlsEscaped() only replaces control characters and leaves the length alone.
TEST(TextEscape, QuotedInputShowsControlCharactersAndStopsAtFortyCharacters)
{
    struct Case {
        std::string text;
        // Passed on as the second argument of quoted(): the text was already shortened before the
        // call. The dots then appear however short the text is, so "IO91WM" with true gives
        // "IO91WM..." inside the quotes.
        bool cut;
        std::string quote;
    };
    // The limit counts input characters, not output width. With 39 letters and then \x01\x02, the
    // first control is the fortieth character and is written as four, the second is dropped for
    // the dots, and 39 + 4 + 3 = 46 characters stand between the quotes. Exactly forty characters
    // get no dots.
    const Case cases[] = {
        {"IO91WM", false, "\"IO91WM\""},
        {"", false, "\"\""},
        {"jo31i\xC3\xA4", false, "\"jo31i\xC3\xA4\""},  // UTF-8 is shown as it is
        {"IO\x1B[2J", false, "\"IO\\x1B[2J\""},       // an escape sequence is not obeyed
        {"a\tb\r\n\x7F", false, "\"a\\x09b\\x0D\\x0A\\x7F\""},
        {"x\xC2\x9By", false, "\"x\\xC2\\x9By\""},    // a C1 control, encoded in UTF-8
        {"\xE4\xFF", false, "\"\\xE4\\xFF\""},         // bytes that are no UTF-8
        {"\xC3", false, "\"\\xC3\""},                  // a sequence cut short
        {"IO91WM", true, "\"IO91WM...\""},
        {std::string(40, 'A'), false, "\"" + std::string(40, 'A') + "\""},
        {std::string(41, 'A'), false, "\"" + std::string(40, 'A') + "...\""},
        // Forty characters, not bytes: each escape and each UTF-8 letter is one.
        {std::string(39, 'A') + "\xC3\xA4" + "B", false, "\"" + std::string(39, 'A') + "\xC3\xA4...\""},
        {std::string(39, 'A') + "\x01\x02", false, "\"" + std::string(39, 'A') + "\\x01...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quoted(c.text, c.cut), c.quote);
    }
    // A whole message is longer than forty characters and must survive complete: all fifty x stay,
    // no outer quotes are added, and the apostrophes already in it are untouched.
    EXPECT_EQ(controlsEscaped("Unexpected '\x1B[2J" + std::string(50, 'x') + "'."),
              "Unexpected '\\x1B[2J" + std::string(50, 'x') + "'.");
}

TEST(TextEscape, Utf8SequencesAreTakenOnlyWhenValid)
{
    struct Case {
        std::string text;
        // Bytes in the sequence at the start of the text, or 0 when no valid one starts there.
        std::size_t length;
    };
    // The invalid cases each break a different rule: \xC0\x80 would spell U+0000 in two bytes,
    // \xED\xA0\x80 would be U+D800, \xF4\x90\x80\x80 would be U+110000, \xE2\x82 ends before its
    // third byte, and \xE2\x28\xA1 has an ASCII byte where a continuation byte belongs.
    const Case cases[] = {
        {"A", 1},          {"\xC3\xA4", 2},     {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x93\xA1", 4},
        {"\x80", 0},       {"\xC0\x80", 0},     {"\xC1\xBF", 0},     {"\xE0\x80\x80", 0},  // overlong
        {"\xED\xA0\x80", 0},                     // a surrogate
        {"\xF4\x90\x80\x80", 0},                 // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0},  {"\xE2\x82", 0}, {"\xE2\x28\xA1", 0},
    };
    for (const Case& c : cases) {
        // Several inputs are not valid UTF-8, so the trace shows them escaped to keep a failure
        // message readable.
        SCOPED_TRACE(quoted(c.text));
        EXPECT_EQ(utf8SequenceLength(c.text), c.length);
    }
}

TEST(TextEscape, CsvFieldsAreQuotedByRfc4180)
{
    struct Case {
        std::string text;
        std::string field;
    };
    // A comma, a double quote, CR or LF forces quoting; an apostrophe or a non-ASCII letter does
    // not. Inner quotes are doubled, so a lone quote becomes four. The literals are split after
    // \xBA because a hex escape would otherwise swallow the digits 58.
    const Case cases[] = {
        {"IO91WM", "IO91WM"},
        {"264\xC2\xBA", "264\xC2\xBA"},
        {"", ""},
        {"51\xC2\xBA" "58'45\" N", "\"51\xC2\xBA" "58'45\"\" N\""},
        {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"it's", "it's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The existing text shows that the field is appended, with no separator added.
        std::string row = "before,";
        appendCsvField(row, c.text);
        EXPECT_EQ(row, "before," + c.field);
    }
}

TEST(TextEscape, InputTextsBecomeValidUtf8AndJsonStrings)
{
    struct Case {
        std::string text;
        std::string utf8;
        std::string json;
    };
    const Case cases[] = {
        {"PA3XYZ", "PA3XYZ", "\"PA3XYZ\""},
        {"", "", "\"\""},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e", "\"Gr\xC3\xBC\xC3\x9F" "e\""},
        {"M\xFCller", "M\xEF\xBF\xBDller", "\"M\xEF\xBF\xBDller\""},  // Latin-1 is no UTF-8
        {"a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\t\n\x01", "\t\n\x01", "\"\\u0009\\u000a\\u0001\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(quoted(c.text));
        std::string utf8 = "<";
        appendUtf8(utf8, c.text);
        EXPECT_EQ(utf8, "<" + c.utf8);
        std::string json = "[";
        appendJsonString(json, c.text);
        EXPECT_EQ(json, "[" + c.json);
    }
    // Here the single byte \xBA is read as a character of its own and becomes \xC2\xBA, although
    // as UTF-8 it would be a stray continuation byte.
    std::string degrees;
    appendAnsiAsUtf8(degrees, "51\xBA" "31'15\" N");
    EXPECT_EQ(degrees, "51\xC2\xBA" "31'15\" N");
}

TEST(InputFormat, TheFormIsToldFromTheFirstBytes)
{
    struct Case {
        const char* name;
        std::string start;
        InputFormat format;
    };
    // PlainList is the answer when nothing else matches, including for empty input. An EDI section
    // name counts only at the start of a line, after optional spaces: "  [REG1TEST;1]" matches
    // below mail headers, "IO91WM [REG1TEST;1]" does not. Letter case is ignored, and a byte order
    // mark does not hide the tag behind it.
    const Case cases[] = {
        {"a list", "IO91WM\nJN58TD\n", InputFormat::PlainList},
        {"an empty input", "", InputFormat::PlainList},
        {"a list with a stray tag", "IO91WM\n<b>\n", InputFormat::PlainList},
        {"a list with a stray angle bracket", "IO91WM <call: 5>\n", InputFormat::PlainList},
        {"ADIF with a header", "Log\n<ADIF_VER:5>3.1.4\n<EOH>\n", InputFormat::Adif},
        {"ADIF, header text only", "WSJT-X ADIF Export<eoh>\n", InputFormat::Adif},
        {"ADIF without a header", "<call:5>K1ABC <gridsquare:4>FN42 <eor>", InputFormat::Adif},
        {"ADIF with a type indicator", "<GRIDSQUARE:6:S>IO91WM<EOR>", InputFormat::Adif},
        {"ADIF after a byte order mark", "\xEF\xBB\xBF<CALL:4>W1AW<EOR>", InputFormat::Adif},
        {"ADX", "<?xml version=\"1.0\"?>\n<ADX>", InputFormat::Adx},
        {"ADX without a declaration", "\n  <adx><HEADER>", InputFormat::Adx},
        {"ADX after a byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", InputFormat::Adx},
        {"EDI", "[REG1TEST;1]\r\nTName=Test\r\n", InputFormat::Edi},
        {"EDI in small letters", "\r\n[reg1test;1]\r\n", InputFormat::Edi},
        {"EDI after the lines of a mail", "From: robot@contest\r\nSubject: log\r\n\r\n  [REG1TEST;1]\r\n", InputFormat::Edi},
        {"EDI's header mistyped", "[RegITest;1]\r\n", InputFormat::Edi},
        {"EDI's QSO section without a header", "x\n[QSORecords;12]\n", InputFormat::Edi},
        {"EDI's name within a line is no EDI", "IO91WM [REG1TEST;1]\n", InputFormat::PlainList},
        {"a section of another name is no EDI", "IO91WM\n[QSO;1]\n[REG1TES]\n", InputFormat::PlainList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectFormat(c.start), c.format);
    }
}

}  // namespace
}  // namespace quorvel::cli
