/*
 * Checks how the text of an input becomes numbered items, each with the text as written and the
 * locator taken from it. A plain list gives items by line and an ADIF log by record, and
 * inputItems chooses between the two after passing over a byte order mark. Whether a locator is
 * valid is not decided here: doubtful texts stay in the items for the calculation to refuse.
 */
#include "cli/locator_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::cli {

// Has to stay outside the unnamed namespace: comparing two vectors finds this operator through the
// namespace of InputItem, and that lookup does not enter an unnamed one.
bool operator==(const InputItem& a, const InputItem& b)
{
    return a.number == b.number && a.written == b.written && a.locator == b.locator;
}

// GoogleTest finds this by the same lookup and prints readable items when a comparison fails,
// instead of raw bytes.
void PrintTo(const InputItem& item, std::ostream* out)
{
    *out << "{" << item.number << ", \"" << item.written << "\", \"" << item.locator << "\"}";
}

namespace {

/// An item whose locator is its text as written.
InputItem line(std::size_t number, const char* text) { return {number, text, text}; }

// The name goes into the failure trace. The items are compared as a whole, so a missing, extra or
// reordered one fails the case.
struct InputCase {
    const char* name;
    std::string text;
    std::vector<InputItem> items;
};

TEST(LocatorInput, TrimBlanksRemovesSpacesAndTabsAtBothEndsOnly)
{
    // A blank inside the text is kept, so a broken locator is not joined into a valid one.
    EXPECT_EQ(trimBlanks("  JO31IX\t "), "JO31IX");
    EXPECT_EQ(trimBlanks("JO31 IX"), "JO31 IX");
    EXPECT_EQ(trimBlanks(" \t "), "");
    EXPECT_EQ(trimBlanks(""), "");
}

TEST(LocatorInput, PlainListsGiveOneItemPerNonEmptyLineNumberedFromOne)
{
    const InputCase cases[] = {
        {"line feeds", "IO91WM\nJN58TD\n", {line(1, "IO91WM"), line(2, "JN58TD")}},
        {"no final line end", "IO91WM\nJN58TD", {line(1, "IO91WM"), line(2, "JN58TD")}},
        {"CR LF", "IO91WM\r\nJN58TD\r\n", {line(1, "IO91WM"), line(2, "JN58TD")}},
        {"lone CR", "IO91WM\rJN58TD\r", {line(1, "IO91WM"), line(2, "JN58TD")}},
        {"empty lines are counted", "\n\nIO91WM\r\n\r\nJN58TD\n\n", {line(3, "IO91WM"), line(5, "JN58TD")}},
        {"blank lines are empty", " \t \nIO91WM\n\t\n", {line(2, "IO91WM")}},
        {"blanks around are dropped, small letters kept as written", "  io91wm\t\n\tJN58TD  ",
         {line(1, "io91wm"), line(2, "JN58TD")}},
        {"blanks inside stay", "IO91 WM\n", {line(1, "IO91 WM")}},
        {"anything else is kept for the calculation to refuse", "JO31\nZO31VO\n",
         {line(1, "JO31"), line(2, "ZO31VO")}},
        {"empty input", "", {}},
        {"only line ends", "\r\n\n\r", {}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainListItems(c.text), c.items);
    }
}

TEST(LocatorInput, AdifIsRecognisedByItsHeaderEndOrAGridField)
{
    struct Case {
        const char* text;
        bool adif;
    };
    // A grid field counts only with a numeric length, whatever its letter case or type indicator.
    // The own station's grid is not enough, and neither is a header end without its closing
    // bracket.
    const Case cases[] = {
        {"header\n<EOH>\n", true},
        {"<eoh>", true},
        {"<GRIDSQUARE:6>JO31IX<EOR>", true},
        {"<GridSquare:6:S>JO31IX", true},
        {"<GRIDSQUARE>JO31IX", false},
        {"<GRIDSQUARE:x>JO31IX", false},
        {"<MY_GRIDSQUARE:6>JO31IX<EOR>", false},
        {"JO31IX\nIO91WM\n", false},
        {"<EOH", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isAdif(c.text), c.adif);
    }
}

TEST(LocatorInput, AdifRecordsGiveTheirGridByFieldLengths)
{
    // Numbers count records after the header, not lines, and a record without a grid still gives
    // an item, with empty texts. Data is skipped by its stated length: the 24 bytes of the comment
    // case are 4 for "see ", 14 for the tag and 6 for AA00AA, so the next tag read is the real
    // grid. Only an 8-character grid is cut to six; one of 10 stays whole and is refused later.
    const InputCase cases[] = {
        {"header text and fields, then records",
         "Written by hand\n<ADIF_VER:5>3.1.4\n<EOH>\n<CALL:4>PA3X <GRIDSQUARE:6>JO31IX <EOR>\n"
         "<GRIDSQUARE:6>io91wm<EOR>\n",
         {line(1, "JO31IX"), line(2, "io91wm")}},
        {"no header", "<CALL:4>PA3X<GRIDSQUARE:6>JN58TD<EOR><GRIDSQUARE:6>IO91WM<EOR>",
         {line(1, "JN58TD"), line(2, "IO91WM")}},
        {"tags in small letters, a type indicator", "<eoh><gridsquare:6:s>JN58TD<eor>", {line(1, "JN58TD")}},
        {"an 8-character grid gives its first six", "<GRIDSQUARE:8>JO31IX45<EOR>", {{1, "JO31IX45", "JO31IX"}}},
        {"a record without a grid keeps its number",
         "<GRIDSQUARE:6>JO31IX<EOR><CALL:2>AB<EOR><GRIDSQUARE:6>IO91WM<EOR>",
         {line(1, "JO31IX"), line(2, ""), line(3, "IO91WM")}},
        {"grids of other lengths are kept to be refused", "<GRIDSQUARE:4>JO31<EOR><GRIDSQUARE:10>JO31IX45AB<EOR>",
         {line(1, "JO31"), line(2, "JO31IX45AB")}},
        {"tags inside a field's data are data",
         "<COMMENT:24>see <GRIDSQUARE:6>AA00AA<GRIDSQUARE:6>JO31IX<EOR>", {line(1, "JO31IX")}},
        {"an end of record inside data is data", "<COMMENT:5><EOR><GRIDSQUARE:6>JO31IX<EOR>", {line(1, "JO31IX")}},
        {"the own station's grid is another field", "<MY_GRIDSQUARE:6>JO31IX<GRIDSQUARE:6>IO91WM<EOR>",
         {line(1, "IO91WM")}},
        {"the first grid of a record counts", "<GRIDSQUARE:6>JO31IX<GRIDSQUARE:6>IO91WM<EOR>", {line(1, "JO31IX")}},
        {"fields before the header's end are the header's",
         "<ADIF_VER:5>3.1.4<GRIDSQUARE:6>AA00AA<EOH><GRIDSQUARE:6>IO91WM<EOR>", {line(1, "IO91WM")}},
        {"a '<' in the header text starts no tag", "a < b, <not a tag> and <x:y>\n<EOH><GRIDSQUARE:6>IO91WM<EOR>",
         {line(1, "IO91WM")}},
        {"blanks inside the data are dropped around the grid", "<GRIDSQUARE:9> jo31ix\t <EOR>",
         {line(1, "jo31ix")}},
        {"a last record without its end", "<GRIDSQUARE:6>JO31IX<EOR>\n<GRIDSQUARE:6>IO91WM\n",
         {line(1, "JO31IX"), line(2, "IO91WM")}},
        {"data cut short by the end of the file", "<GRIDSQUARE:6>JO31IX<EOR><GRIDSQUARE:8>IO91",
         {line(1, "JO31IX"), line(2, "IO91")}},
        {"text after the last record is no record", "<GRIDSQUARE:6>JO31IX<EOR>\r\n\r\n", {line(1, "JO31IX")}},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(adifItems(c.text), c.items);
    }
}

TEST(LocatorInput, InputItemsPicksTheFormatAndIgnoresAByteOrderMark)
{
    // The mark has to go before the format is chosen and the lines are split, or it would become
    // part of the first locator's text.
    EXPECT_EQ(inputItems("\xEF\xBB\xBFJO31IX\n"), std::vector<InputItem>{line(1, "JO31IX")});
    EXPECT_EQ(inputItems("\xEF\xBB\xBF<GRIDSQUARE:6>JO31IX<EOR>"), std::vector<InputItem>{line(1, "JO31IX")});
    // A plain list line that merely looks like a tag is a bad line, not ADIF.
    EXPECT_EQ(inputItems("<GRIDSQUARE>JO31IX\n"), std::vector<InputItem>{line(1, "<GRIDSQUARE>JO31IX")});
}

}  // namespace
}  // namespace quorvel::cli
