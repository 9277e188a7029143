// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the four input forms, on inputs behind a file descriptor.
#include "cli/adif_file.h"
#include "cli/adx_file.h"
#include "cli/input_buffer.h"
#include "cli/record_builder.h"
#include "cli/text_lines.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace quorvel::cli {
namespace {

using test::RecordingConsumer;
using test::SeenRecord;
using test::TemporaryFile;

// Puts the bytes into a temporary file, runs the reader over an InputBuffer on that file's
// descriptor and returns the records a RecordingConsumer was handed; adif(), edi() and adx() below
// do the same for their forms, so the tests go through real reads and not through a string in
// memory. The file is declared before the input and is therefore destroyed after it, which keeps
// the descriptor open for as long as the input may read from it.
std::vector<SeenRecord> plainList(const std::string& bytes)
{
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    readPlainList(input, consumer);
    return consumer.records;
}

std::vector<SeenRecord> adif(const std::string& bytes)
{
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    readAdif(input, consumer, nullptr);
    return consumer.records;
}

std::vector<SeenRecord> edi(const std::string& bytes)
{
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    readEdi(input, consumer);
    return consumer.records;
}

std::vector<SeenRecord> adx(const std::string& bytes)
{
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    readAdx(input, consumer, nullptr);
    return consumer.records;
}

TEST(InputBuffer, LinesAreCountedAcrossEveryKindOfLineBreak)
{
    // LF, CR LF, a lone CR, and a CR LF split between two reads.
    const std::string bytes = "a\nb\r\nc\rd" + std::string(InputBuffer::capacity - 9, 'x') + "\r\ne";
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    // A fill for the whole capacity has to succeed in full, or the CR would not be the last byte
    // consumed and the split would not be tested.
    ASSERT_EQ(input.fill(InputBuffer::capacity), InputBuffer::capacity);
    input.consume(InputBuffer::capacity);  // up to and with the CR
    EXPECT_EQ(input.line(), 5u);
    ASSERT_EQ(input.fill(2), 2u);
    EXPECT_EQ(input.available(), "\ne");
    input.consume(2);
    EXPECT_EQ(input.line(), 5u) << "CR LF is one line break";
    EXPECT_TRUE(input.atEnd());
}

// Compares line() with a plain count kept beside it. Because line() is asked after about a quarter
// of the steps, the count must also hold over several consume calls of different kinds made in
// between.
TEST(InputBuffer, LinesCountedWhenAskedAgreeWithACountOfEveryByte)
{
    // Breaks of every kind at random places, CR LF split between reads among
    // them; consumed in pieces of random size by each of the three ways, the
    // line asked now and then.
    std::mt19937 random(23);
    std::string bytes;
    while (bytes.size() < 3 * InputBuffer::capacity) {
        const char kinds[] = {'x', 'x', 'x', '\n', '\r'};
        bytes += kinds[random() % 5];
    }
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    std::size_t consumed = 0;
    std::size_t expectedLine = 1;
    // fill(1) gives 0 once the input is used up, which ends the loop. Inside it at least one byte
    // is available, so front() below has something to read.
    while (input.fill(1) > 0) {
        const std::string_view available = input.available();
        std::size_t count = 0;
        switch (random() % 3) {
        case 0:
            // Takes at least one byte and so guarantees that the loop gets on. The other two ways
            // may take nothing: the second when a break is in front, the third when no LF is.
            count = std::min<std::size_t>(available.size(), 1 + random() % 4000);
            input.consume(count);
            break;
        case 1:
            // find_first_of gives npos where no break is left, and the minimum turns that into the
            // whole of what is available. The piece therefore holds no CR or LF, as
            // consumeWithoutBreaks needs.
            count = std::min(available.size(), available.find_first_of("\r\n"));
            input.consumeWithoutBreaks(count);
            break;
        case 2:
            // The LF may stand alone or follow a CR consumed in an earlier step. It begins a new
            // line in the first case and not in the second, so the input has to remember the byte
            // before it.
            if (available.front() == '\n') {
                count = 1;
                input.consumeLineFeed();
            }
            break;
        }
        // The reference count looks at the whole string, where reads cut nothing: a CR counts, and
        // an LF counts unless a CR stands right before it. For "\r\n\n" this gives two breaks.
        for (std::size_t i = consumed; i < consumed + count; ++i)
            if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
                ++expectedLine;
        consumed += count;
        if (random() % 4 == 0) {
            ASSERT_EQ(input.line(), expectedLine) << "after " << consumed << " bytes";
        }
        if (random() % 8 == 0)
            input.fill(InputBuffer::capacity);  // moves the bytes left to the front
    }
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(input.line(), expectedLine);
}

/// What clear(), append() and trim() leave of `bytes`: the way a text is
/// kept, which the quicker ways must agree with.
CappedText appendedAndTrimmed(std::string_view bytes)
{
    CappedText text;
    text.append(bytes);
    text.trim();
    return text;
}

// Runs 14 lengths with 3 leading and 4 trailing runs of blanks and 4 amounts of readable bytes,
// 672 cases in all, which is why the failure message spells out the four values.
TEST(CappedText, AWholeTextIsKeptAsAppendingAndTrimmingKeepIt)
{
    // Lengths on either side of the one- and two-word copies and of the
    // limit, with blanks around them and bytes after them that are not kept.
    const std::string body = "JO31ix23AB" + std::string(CappedText::limit, 'q');
    for (const std::size_t length : {0, 1, 4, 6, 7, 8, 9, 15, 16, 17, 255, 256, 257, 300}) {
        for (const std::string_view before : {"", " ", "\t  "}) {
            for (const std::string_view behind : {"", " ", " \t ", "          "}) {
                for (const std::size_t readableAfter : {0, 3, 8, 20}) {
                    std::string bytes = std::string(before) + body.substr(0, length) + std::string(behind);
                    // The size is taken before the '#' bytes are added, since they lie behind the
                    // text and do not belong to it. The views are made only after the addition,
                    // which may move the string's storage.
                    const std::size_t textSize = bytes.size();
                    bytes += std::string(readableAfter, '#');
                    CappedText text;
                    // assignWhole has to replace what the text held, where append would add to it.
                    // Without earlier content the two could not be told apart here.
                    text.append("stale text that must go");
                    text.assignWhole(std::string_view(bytes.data(), textSize), readableAfter);
                    // The cut flag is compared as well as the text, because blanks beyond the
                    // limit and letters beyond it can leave the same text but must not leave the
                    // same flag.
                    const CappedText expected = appendedAndTrimmed(std::string_view(bytes.data(), textSize));
                    const std::string what = "length " + std::to_string(length) + ", " +
                                             std::to_string(before.size()) + " blanks before, " +
                                             std::to_string(behind.size()) + " behind, " +
                                             std::to_string(readableAfter) + " readable after";
                    EXPECT_EQ(text.text(), expected.text()) << what;
                    EXPECT_EQ(text.cut(), expected.cut()) << what;
                }
            }
        }
    }
}

// Appending one CappedText to another is checked against appending its text(), which is bounded by
// the text's length. The 40 z's are longer than the longest text of either list, so a copy that
// takes too many bytes, or a length that is wrong, brings a z into the result.
TEST(CappedText, AKeptTextAppendedKeepsItsBytesAndCutWhateverLiesBeyondThem)
{
    // The texts are left behind longer ones, whose bytes past their end
    // must not show up in what they are appended to.
    const std::string longer(40, 'z');
    for (const std::string_view first : {"", "JO31", "JO31IX", "JO31IX23", "JO31IX23AB", "JO31IX23ABCDEFGHIJ"}) {
        for (const std::string_view second : {"", "AB", " AB", "ABCDEFGH", "ABCDEFGHIJK", "ABCDEFGHIJKLMNOPQR"}) {
            // The head is shortened by assignWhole and the tail by clear and append, the two ways
            // in which a text here comes to lie over longer old content.
            CappedText head;
            head.append(longer);
            head.assignWhole(first, 0);
            CappedText tail;
            tail.append(longer);
            tail.clear();
            tail.append(second);
            CappedText joined;
            joined.append(head);
            joined.append(tail);
            const std::string what = "'" + std::string(first) + "' + '" + std::string(second) + "'";
            CappedText byTheirTexts;
            byTheirTexts.append(head.text());
            byTheirTexts.append(tail.text());
            EXPECT_EQ(joined.text(), byTheirTexts.text()) << what;
            EXPECT_EQ(joined.text().substr(0, first.size()), first) << what;
            // The longest pair joins 18 + 18 = 36 bytes, which is below the limit, so the flag
            // must stay unset.
            EXPECT_FALSE(joined.cut()) << what;
        }
    }
    // Past the limit the join is cut, as is a cut text appended.
    CappedText full;
    // Three places are left and five bytes come, so "bcd" is kept, "ef" is dropped and the flag is
    // set.
    full.assignWhole(std::string(CappedText::limit - 3, 'a'), 0);
    CappedText more;
    more.append("bcdef");
    full.append(more);
    EXPECT_EQ(full.text(), std::string(CappedText::limit - 3, 'a') + "bcd");
    EXPECT_TRUE(full.cut());
    CappedText cut;
    // One byte past the limit makes a cut text of exactly limit bytes. Appended to an empty text
    // it fits without loss, so the flag can come only from the text appended and must be carried
    // over.
    cut.assignWhole(std::string(CappedText::limit + 1, 'c'), 0);
    CappedText empty;
    empty.append(cut);
    EXPECT_TRUE(empty.cut());
    EXPECT_EQ(empty.text(), std::string(CappedText::limit, 'c'));
}

TEST(PlainList, OneRecordPerLineThatIsNotBlankNumberedByItsLine)
{
    const std::vector<SeenRecord> records = plainList("\xEF\xBB\xBF  io91wm \n\n\tJN58TD\r\n \t \rKP20LE\r\rJO\n\nJO31");
    // A wrong number of records ends the test here, before the loop below indexes the expected
    // values and the records side by side.
    ASSERT_EQ(records.size(), 5u);
    const std::pair<std::size_t, const char*> expected[] = {
        {1, "io91wm"}, {3, "JN58TD"}, {5, "KP20LE"}, {7, "JO"}, {9, "JO31"}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].number, expected[i].first);
        EXPECT_EQ(records[i].line, expected[i].first);
        EXPECT_EQ(records[i].grid, expected[i].second);
        EXPECT_FALSE(records[i].ownGrid);
        EXPECT_FALSE(records[i].call);
    }
}

// Blanks around a locator must neither use up the limit nor set the cut flag, even 100000 of them;
// 300000 letters do both. The third line shows that the part dropped from the second is still read
// past and its break counted.
TEST(PlainList, AVeryLongLineIsKeptInPartAndMarkedCut)
{
    const std::string blanks(100000, ' ');
    const std::vector<SeenRecord> records =
        plainList("IO91WM" + blanks + "\n" + std::string(300000, 'Q') + "\n" + blanks + "JN58TD" + blanks + "\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].grid, "IO91WM") << "blanks around a locator are no part of it";
    EXPECT_FALSE(records[0].gridCut);
    EXPECT_EQ(records[1].grid, std::string(CappedText::limit, 'Q'));
    EXPECT_TRUE(records[1].gridCut);
    EXPECT_EQ(records[2].grid, "JN58TD");
    EXPECT_FALSE(records[2].gridCut);
    EXPECT_EQ(records[2].line, 3u);
}

// Covers the header, names in mixed case, a type letter after the length, data next to a tag
// without a blank, and a last record without <EOR>. A record's line is that of its grid field if
// it has one, and otherwise the line where the record begins.
TEST(Adif, RecordsGiveTheirGridOwnGridCallDateAndTime)
{
    // The COMMENT of length 19 is "no " with 3 bytes, "<GRIDSQUARE:2>" with 14 and "AA" with 2, so
    // its data ends right before <EOR>. A reader that looked for tags inside it would give the
    // third record a grid.
    const std::vector<SeenRecord> records = adif(
        "Header text <with a bracket>\n<ADIF_VER:5>3.1.4 <GRIDSQUARE:4>AA00\n<EOH>\n"
        "<call:5>K1ABC <gridsquare:4>FN42 <qso_date:8:D>20240512 <time_on:4>1845 <my_gridsquare:6>io91wm <eor>\n"
        "<CALL:6>OK1KPA<GRIDSQUARE:8>JO62QM11<GRIDSQUARE_EXT:2>ab<MY_GRIDSQUARE:4>IO91<MY_GRIDSQUARE_EXT:2>12"
        "<GRIDSQUARE:6>AA00AA<EOR>\n"
        "<CALL:4>W1AW<COMMENT:19>no <GRIDSQUARE:2>AA<EOR>\n"
        "<EOR>\n"
        "<GridSquare:8> KP20LE \n<CALL:5>OH2XX\n");
    ASSERT_EQ(records.size(), 5u);

    EXPECT_EQ(records[0].number, 1u);
    EXPECT_EQ(records[0].line, 4u);
    EXPECT_EQ(records[0].grid, "FN42");
    EXPECT_EQ(records[0].ownGrid, "io91wm");
    EXPECT_EQ(records[0].call, "K1ABC");
    EXPECT_EQ(records[0].qsoDate, "20240512");
    EXPECT_EQ(records[0].timeOn, "1845");

    // The extensions are appended; the first GRIDSQUARE counts.
    EXPECT_EQ(records[1].grid, "JO62QM11ab");
    EXPECT_EQ(records[1].ownGrid, "IO9112");
    EXPECT_EQ(records[1].line, 5u);

    // A grid tag inside another field's data is data.
    EXPECT_FALSE(records[2].grid);
    EXPECT_EQ(records[2].call, "W1AW");
    EXPECT_EQ(records[2].line, 6u) << "without a grid, where the record begins";

    // A bare <EOR> still makes a record and takes a number, so the numbers stay in step with the
    // <EOR> tags of the input.
    EXPECT_FALSE(records[3].grid);
    EXPECT_EQ(records[3].number, 4u);
    EXPECT_EQ(records[3].line, 7u);

    // Fields after the last <EOR> form a last record.
    EXPECT_EQ(records[4].number, 5u);
    EXPECT_EQ(records[4].grid, "KP20LE");
    EXPECT_EQ(records[4].line, 8u);
    EXPECT_EQ(records[4].call, "OH2XX");
    EXPECT_FALSE(records[4].qsoDate);
    for (const SeenRecord& record : records)
        EXPECT_EQ(record.problem, "");
}

// The first of each field counts in a record, so a header CALL that was kept would hide G0ABC. The
// date and own grid that only the header has must be missing from the first record, and the first
// record's call from the second.
TEST(Adif, FieldsOfTheHeaderGoIntoNoRecord)
{
    const std::vector<SeenRecord> records =
        adif("<CALL:4>XXXX <QSO_DATE:8>20240101 <GRIDSQUARE:4>JO31 <MY_GRIDSQUARE:4>JO32 <EOH>\n"
             "<GRIDSQUARE:6>IO91WM <CALL:5>G0ABC <EOR>\n"
             "<GRIDSQUARE:6>JN58TD <EOR>\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].call, "G0ABC");
    EXPECT_FALSE(records[0].qsoDate);
    EXPECT_FALSE(records[0].ownGrid);
    EXPECT_FALSE(records[1].call);
    EXPECT_EQ(records[1].grid, "JN58TD");
}

// The three ways to have no grid are data of length zero, data of blanks only, and an extension
// without a grid to extend.
TEST(Adif, AGridThatIsBlankIsNoGrid)
{
    const std::vector<SeenRecord> records = adif("<GRIDSQUARE:0><EOR><GRIDSQUARE:3>   <EOR><GRIDSQUARE_EXT:2>AB<EOR>");
    ASSERT_EQ(records.size(), 3u);
    for (const SeenRecord& record : records)
        EXPECT_FALSE(record.grid);
}

// The comment repeats text that looks like whole records, so a reader that lost count of the
// length at a refill would find extra grids or extra records.
TEST(Adif, DataIsReadByItsLengthAcrossReads)
{
    // A comment larger than the input buffer, holding line breaks and tags.
    std::string comment;
    while (comment.size() < 3 * InputBuffer::capacity)
        comment += "<GRIDSQUARE:6>AA00AA<EOR>\n";
    const std::vector<SeenRecord> records =
        adif("<EOH>\n<COMMENT:" + std::to_string(comment.size()) + ">" + comment + "<GRIDSQUARE:6>IO91WM<EOR>\n" +
             "<GRIDSQUARE:6>JN58TD<EOR>\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].grid, "IO91WM");
    const std::size_t commentLines = static_cast<std::size_t>(std::count(comment.begin(), comment.end(), '\n'));
    EXPECT_EQ(records[0].line, 2 + commentLines);
    EXPECT_EQ(records[1].grid, "JN58TD");
    EXPECT_EQ(records[1].line, 3 + commentLines);
}

TEST(Adif, AFieldThatRunsPastTheEndGivesItsRecordAProblem)
{
    struct Case {
        std::string input;
        std::string problem;
        std::size_t line;
    };
    // After the first GRIDSQUARE tag come IO91WM, <EOR> and a line feed, 6 + 5 + 1 = 12 bytes. The
    // second length does not fit into 64 bits, yet the message has to give its digits as they were
    // written.
    const Case cases[] = {
        {"<CALL:4>W1AW<EOR>\n<CALL:5>K1ABC\n<GRIDSQUARE:99999>IO91WM<EOR>\n",
         "field \"GRIDSQUARE\" of length 99999 runs past the end of the input, which ends 12 bytes after its tag", 3},
        {"<EOH><COMMENT:99999999999999999999999>x",
         "field \"COMMENT\" of length 99999999999999999999999 runs past the end of the input, which ends 1 bytes "
         "after its tag",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::vector<SeenRecord> records = adif(c.input);
        // back() on an empty vector is undefined, so the test has to stop here if no record came.
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().problem, c.problem);
        EXPECT_EQ(records.back().line, c.line);
    }
}

// <CALL:a> has a known name but no number for its length, so it must not count as the first CALL
// and hide W1AW. In the run of 2000 brackets each is followed by another one, and the tag that
// comes right after the run must still be found.
TEST(Adif, AnAngleBracketThatStartsNoTagIsText)
{
    const std::vector<SeenRecord> records =
        adif("<EOH> a < b <x:y> <:3> <CALL:a>\n<CALL:4>W1AW <GRIDSQUARE:4>FN31 <EOR>" + std::string(2000, '<') +
             "<GRIDSQUARE:4>JO31<EOR>");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].call, "W1AW");
    EXPECT_EQ(records[0].grid, "FN31");
    EXPECT_EQ(records[1].grid, "JO31");
}

// Each name is put into a one-record input and the field read back; a taken name shows the data
// and another name leaves what the record had without it.
TEST(Adif, AFieldIsKnownByItsNameInAnyCaseAndByNoOtherName)
{
    // Each wanted name, and the names one byte away from it: every letter in
    // the other case (the same name), and each byte changed into one that
    // differs from it in the bit that tells a small letter, or into the next
    // byte, or the name one byte shorter or longer (other names). The names are
    // compared a word at a time, so every place in the name counts.
    struct Case {
        std::string name;
        std::string before;  ///< fields ahead of the one named
        std::string data;
        std::function<std::string(const SeenRecord&)> seen;
        std::string whenTaken;
        std::string whenNot;
    };
    // Makes a getter from a pointer to one of the optional members. "(none)" stands for a missing
    // field, so that it differs from a field that is present and empty.
    const auto value = [](const std::optional<std::string> SeenRecord::*field) {
        return [field](const SeenRecord& record) { return (record.*field).value_or("(none)"); };
    };
    // An extension shows only behind a grid, hence the field put ahead of it: JO31AB when the
    // extension is taken, JO31 when not. BAND and FREQ both end in the record's band, a plain
    // string that is empty when neither is known; the frequency 14.074 has to come out as 20m.
    const Case cases[] = {
        {"GRIDSQUARE", "", "JO31", value(&SeenRecord::grid), "JO31", "(none)"},
        {"GRIDSQUARE_EXT", "<GRIDSQUARE:4>JO31", "AB", value(&SeenRecord::grid), "JO31AB", "JO31"},
        {"MY_GRIDSQUARE", "", "JO32", value(&SeenRecord::ownGrid), "JO32", "(none)"},
        {"MY_GRIDSQUARE_EXT", "<MY_GRIDSQUARE:4>JO32", "CD", value(&SeenRecord::ownGrid), "JO32CD", "JO32"},
        {"CALL", "", "abc", value(&SeenRecord::call), "abc", "(none)"},
        {"QSO_DATE", "", "abc", value(&SeenRecord::qsoDate), "abc", "(none)"},
        {"TIME_ON", "", "abc", value(&SeenRecord::timeOn), "abc", "(none)"},
        {"BAND", "", "20m", [](const SeenRecord& record) { return record.band; }, "20m", ""},
        {"FREQ", "", "14.074", [](const SeenRecord& record) { return record.band; }, "20m", ""},
    };
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, bool>> names = {
            {c.name, true}, {c.name.substr(0, c.name.size() - 1), false}, {c.name + "S", false}};
        for (std::size_t i = 0; i < c.name.size(); ++i) {
            std::string name = c.name;
            // Flipping 0x20 turns 'G' into 'g', the same name, but '_' (0x5F) into 0x7F, which is
            // another name. A comparison that ignored this bit in all bytes would take both.
            name[i] = static_cast<char>(c.name[i] ^ 0x20);
            names.emplace_back(name, isLetter(c.name[i]));
            // Starts again from the byte in c.name, not from the flipped one, so that this name
            // too differs from the wanted one in a single byte.
            name[i] = static_cast<char>(c.name[i] + 1);
            names.emplace_back(name, false);
        }
        for (const auto& [name, taken] : names) {
            SCOPED_TRACE(name);
            const std::vector<SeenRecord> records =
                adif(c.before + "<" + name + ":" + std::to_string(c.data.size()) + ">" + c.data + "<EOR>");
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(c.seen(records[0]), taken ? c.whenTaken : c.whenNot);
        }
    }
    // The tags without a length, which end a header and a record.
    const auto calls = [](const std::string& input) {
        std::vector<std::string> seen;
        for (const SeenRecord& record : adif(input))
            seen.push_back(record.call.value_or("(none)"));
        return seen;
    };
    // The header's call a is dropped at <eOh>, and the two record ends in mixed case give b and c.
    EXPECT_EQ(calls("<CALL:1>a<eOh><CALL:1>b<EoR><CALL:1>c<EOr>"), (std::vector<std::string>{"b", "c"}));
    // Here 0x0F differs from 'O' in the bit 0x40, and the last tag is "EOr" with one more byte.
    // None of them ends anything, so the input is one record without a header, and of its three
    // calls the first counts.
    EXPECT_EQ(calls("<CALL:1>a<E\x0fH><CALL:1>b<E\x0fR><CALL:1>c<EO\x72\x01>"), std::vector<std::string>{"a"});
}

// Drives the builder without a reader. The field at index i is given line i + 1, and 99 is the
// line handed over for a record without a grid, so the expected line tells which of the two was
// used.
TEST(RecordBuilder, TheFirstOfEachFieldCountsAndTheLocatorsTakeTheirExtensions)
{
    struct Field {
        std::optional<RecordField> field;
        const char* data;
    };
    struct Case {
        const char* name;
        std::vector<Field> fields;
        const char* grid;  ///< null: none
        const char* ownGrid;
        std::size_t line;
    };
    const Case cases[] = {
        {"grid and extension, in either order",
         {{RecordField::GridExtension, "ab "}, {RecordField::Grid, " JO62QM11"}},
         "JO62QM11ab", nullptr, 2},
        {"a second grid and other fields are passed over",
         {{std::nullopt, "x"}, {RecordField::Grid, "FN42"}, {RecordField::Grid, "AA00"}},
         "FN42", nullptr, 2},
        {"own grid with its extension",
         {{RecordField::OwnGridExtension, "wm"}, {RecordField::OwnGrid, "IO91"}, {RecordField::Grid, "JO31"}},
         "JO31", "IO91wm", 3},
        {"an extension alone is no grid", {{RecordField::GridExtension, "AB"}, {RecordField::OwnGridExtension, "12"}},
         nullptr, nullptr, 99},
        {"a blank grid is no grid", {{RecordField::Grid, "  "}, {RecordField::OwnGrid, "\t"}}, nullptr, nullptr, 99},
    };
    // One builder serves all the cases, so anything that handOver left behind would show in the
    // next one.
    RecordBuilder builder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            // A null pointer means that the field's data is not wanted, as for a field of no known
            // name. endField() is called in that case too, so that starts and ends stay paired.
            if (CappedText* text = builder.startField(c.fields[i].field, i + 1))
                text->append(c.fields[i].data);
            builder.endField();
        }
        RecordingConsumer consumer;
        builder.handOver(consumer, 7, 99);
        ASSERT_EQ(consumer.records.size(), 1u);
        const SeenRecord& record = consumer.records[0];
        EXPECT_EQ(record.number, 7u);
        EXPECT_EQ(record.grid, c.grid ? std::optional<std::string>(c.grid) : std::nullopt);
        EXPECT_EQ(record.ownGrid, c.ownGrid ? std::optional<std::string>(c.ownGrid) : std::nullopt);
        EXPECT_EQ(record.line, c.line);
        EXPECT_FALSE(record.call);
    }
}

TEST(RecordBuilder, TheFirstReasonToRefuseCountsAndTheNextRecordStartsClear)
{
    RecordBuilder builder;
    builder.startField(RecordField::Call, 1)->append("G0ABC");
    builder.endField();
    builder.startField(RecordField::Grid, 2)->append("IO91WM");
    builder.endField();
    builder.refuse("first", 5);
    builder.refuse("second", 6);
    RecordingConsumer consumer;
    builder.handOver(consumer, 1, 1);
    builder.startField(RecordField::Grid, 8)->append("JN58TD");
    builder.endField();
    builder.handOver(consumer, 2, 7);
    ASSERT_EQ(consumer.records.size(), 2u);
    EXPECT_EQ(consumer.records[0].problem, "first");
    EXPECT_EQ(consumer.records[0].line, 5u);
    EXPECT_EQ(consumer.records[0].call, "G0ABC");
    EXPECT_EQ(consumer.records[1].problem, "");
    EXPECT_EQ(consumer.records[1].line, 8u);
    EXPECT_FALSE(consumer.records[1].call);
}

// Contacts are numbered by their line, as in a plain list. PWWLo counts in the log's head and not
// under [Remarks], its name is taken in any case, and [END ends the contacts, so the last line
// gives no record.
TEST(Edi, ContactsOfEachLogAreMeasuredFromItsOwnLocator)
{
    const std::vector<SeenRecord> records = edi(
        "[REG1TEST;1]\r\nTName=Test\r\nPWWLo=JO31IX\r\n[Remarks]\r\nPWWLo=in a remark\r\n"
        "[QSORecords;3]\r\n"
        "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM;459;;N;N;\r\n"
        "\r\n"
        "240504;1420;G4XYZ;1;59;003;59;005;; ;0;;N;N;\r\n"
        "240504;1425;G4XYZ;1;59\r\n"
        "[REG1TEST;1]\r\n"
        "[QSORecords;1]\r\n"
        "240505;0800;PA3ABC;1;59;006;59;020;;JO02\r\n"
        "[REG1TEST;1]\r\npwwlo= JO32 \r\n[QSORecords;1]\r\n"
        "240505;0900;PA3ABC;1;59;006;59;020;;KO02;;;;\r\n"
        "[END;Test]\r\n"
        "240505;0900;PA3ABC;1;59;006;59;020;;KO02;;;;\r\n");
    ASSERT_EQ(records.size(), 5u);

    EXPECT_EQ(records[0].number, 7u);
    EXPECT_EQ(records[0].line, 7u);
    EXPECT_EQ(records[0].grid, "JO62QM");
    EXPECT_EQ(records[0].ownGrid, "JO31IX");
    EXPECT_EQ(records[0].call, "DL1ABC");
    EXPECT_EQ(records[0].qsoDate, "240504");
    EXPECT_EQ(records[0].timeOn, "1405");

    EXPECT_FALSE(records[1].grid) << "an empty locator field";
    EXPECT_EQ(records[1].line, 9u);

    EXPECT_EQ(records[2].line, 10u);
    // A contact needs its tenth field. The line with five is handed over with a problem, whereas a
    // tenth field that is blank is just a contact without a grid; the JO02 line, which ends with
    // its tenth field, is complete.
    EXPECT_EQ(records[2].problem, "\"240504;1425;G4XYZ;1;59\" is not a QSO record: 5 fields, the locator is field 10");

    // A new log starts without an own locator.
    EXPECT_EQ(records[3].grid, "JO02");
    EXPECT_FALSE(records[3].ownGrid);

    EXPECT_EQ(records[4].grid, "KO02");
    EXPECT_EQ(records[4].ownGrid, "JO32");
}

TEST(Edi, ALineThatBeginsWithABracketEndsTheContactsWhateverItsFields)
{
    const std::vector<SeenRecord> records = edi(
        "[REG1TEST;1]\r\nPWWLo=JO31IX\r\n[QSORecords;2]\r\n"
        "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM\r\n"
        " \t[Remarks;1;2;3;4;5;6;7;8;9;10]\r\n"
        "240504;1406;DL1ABD;1;59;001;59;012;;JO62QN\r\n"
        "[QSORecords;1]\r\n"
        "240504;1407;DL1ABE;1;59;001;59;012;;JO62QO\r\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].grid, "JO62QM");
    EXPECT_EQ(records[0].line, 4u);
    EXPECT_EQ(records[1].grid, "JO62QO");
    EXPECT_EQ(records[1].line, 8u);
    EXPECT_EQ(records[1].ownGrid, "JO31IX");
}

// A contest log's lines split into the same fields whatever ends them, however
// long they are and wherever a read of the input cuts them.
TEST(Edi, EveryLineGivesTheSameFieldsWhateverItsBreakLengthAndPlace)
{
    const std::string longField(300000, 'x');  // longer than the input's buffer
    struct Case {
        const char* name;
        const char* lineBreak;
        std::size_t headerLength;  ///< of the TName line, to move the contacts across a read
    };
    // With CR LF the four lines ahead of the contacts take 52 bytes plus the header length, so
    // capacity - 60 starts the first contact 8 bytes before the end of a full buffer. With a lone
    // CR they take 48, and it starts 12 bytes before.
    const Case cases[] = {
        {"CR LF", "\r\n", 10},
        {"LF", "\n", 10},
        {"lone CR", "\r", 10},
        {"CR LF across a read", "\r\n", InputBuffer::capacity - 60},
        {"CR LF split by a read", "\r\n", InputBuffer::capacity - 80},
        {"lone CR across a read", "\r", InputBuffer::capacity - 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The long field stands in turn before the locator, in a line with too few fields, and as
        // the call. The first must be passed over without losing count of the semicolons, the
        // second refused, and the third kept up to the limit. Blanks around a field are dropped.
        const std::string lines[] = {
            "[REG1TEST;1]",
            "TName=" + std::string(c.headerLength, 'n'),
            "PWWLo=JO31IX",
            "[QSORecords;4]",
            "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM;459;;N;N;",
            " 240504 ;\t1406 ; G4XYZ\t;1;59;002;59;013;; jo62qn ",
            "240504;1407;PA3ABC;1;59;" + longField + ";59;014;;JO62QO;459",
            "240504;1408;OK1ABC;1;" + longField + ";59",
            "240504;1409;" + longField + ";1;59;003;59;015;;JO62QP",
        };
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + c.lineBreak;
        const std::vector<SeenRecord> records = edi(bytes);
        ASSERT_EQ(records.size(), 5u);
        struct Expected {
            std::size_t line;
            const char* grid;
            const char* call;
            const char* time;
        };
        const Expected expected[] = {
            {5, "JO62QM", "DL1ABC", "1405"},
            {6, "jo62qn", "G4XYZ", "1406"},
            {7, "JO62QO", "PA3ABC", "1407"},
        };
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(records[i].line, expected[i].line);
            EXPECT_EQ(records[i].grid, expected[i].grid);
            EXPECT_EQ(records[i].call, expected[i].call);
            EXPECT_EQ(records[i].timeOn, expected[i].time);
            EXPECT_EQ(records[i].qsoDate, "240504");
            EXPECT_EQ(records[i].ownGrid, "JO31IX");
            EXPECT_EQ(records[i].problem, "");
        }
        EXPECT_EQ(records[3].line, 8u);
        EXPECT_FALSE(records[3].grid);
        // Searches for the end of the message only, since the message quotes the line and this
        // line is 300000 characters long.
        EXPECT_NE(records[3].problem.find("6 fields, the locator is field 10"), std::string::npos) << records[3].problem;
        EXPECT_EQ(records[4].line, 9u);
        EXPECT_EQ(records[4].grid, "JO62QP");
        EXPECT_EQ(records[4].call, std::string(CappedText::limit, 'x')) << "a field is capped";
        EXPECT_EQ(records[4].ownGrid, "JO31IX");
    }
}

// The blanks ahead move the lines across the buffer's end. With LF and capacity - 20 the third
// locator is split as KP20 and LE; with CR LF and capacity - 17 the second break ends exactly at
// the capacity.
TEST(PlainList, EveryLineGivesItsLocatorWhateverItsBreakAndPlace)
{
    for (const std::string lineBreak : {"\n", "\r\n", "\r"}) {
        for (const std::size_t filler : {std::size_t{10}, InputBuffer::capacity - 20, InputBuffer::capacity - 17}) {
            SCOPED_TRACE(lineBreak.size() + 10 * filler);
            const std::string bytes = std::string(filler, ' ') + "IO91WM" + lineBreak + "JN58TD " + lineBreak +
                                      "\tKP20LE" + lineBreak + std::string(300, 'Q') + lineBreak + "JO31";
            const std::vector<SeenRecord> records = plainList(bytes);
            ASSERT_EQ(records.size(), 5u);
            // The null marks the line of 300 letters: it is longer than the limit, so its cut flag
            // is checked and its text is not.
            const char* const grids[] = {"IO91WM", "JN58TD", "KP20LE", nullptr, "JO31"};
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].line, i + 1);
                if (grids[i]) {
                    EXPECT_EQ(records[i].grid, grids[i]);
                }
                EXPECT_EQ(records[i].gridCut, i == 3);
            }
        }
    }
}

// Tag names count in either case, a predefined entity such as &amp; arrives as its character, and
// an APP element is no grid although its FIELDNAME says GRIDSQUARE. The record's line follows the
// same rule as in ADIF: 8 and 11 are the lines of the grids, 12 that of a record without one.
TEST(Adx, RecordsGiveTheSameFieldsAsAdif)
{
    const std::vector<SeenRecord> records = adx(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ADX>\n"
        "<HEADER><ADIF_VER>3.1.4</ADIF_VER><GRIDSQUARE>AA00</GRIDSQUARE></HEADER>\n"
        "<RECORDS>\n"
        "<RECORD>\n"
        "  <CALL>K1ABC</CALL>\n"
        "  <QSO_DATE>20240512</QSO_DATE><TIME_ON>1845</TIME_ON>\n"
        "  <GRIDSQUARE> FN42 </GRIDSQUARE>\n"
        "  <MY_GRIDSQUARE>IO91</MY_GRIDSQUARE><MY_GRIDSQUARE_EXT>wm</MY_GRIDSQUARE_EXT>\n"
        "</RECORD>\n"
        "<record><gridsquare>JO62QM11</gridsquare><gridsquare_ext>AB</gridsquare_ext>"
        "<GRIDSQUARE>AA00</GRIDSQUARE><APP PROGRAMID=\"X\" FIELDNAME=\"GRIDSQUARE\">BB11</APP></record>\n"
        "<RECORD><CALL>W1&amp;AW</CALL></RECORD>\n"
        "</RECORDS>\n"
        "</ADX>\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].number, 1u);
    EXPECT_EQ(records[0].grid, "FN42");
    EXPECT_EQ(records[0].line, 8u);
    EXPECT_EQ(records[0].ownGrid, "IO91wm");
    EXPECT_EQ(records[0].call, "K1ABC");
    EXPECT_EQ(records[0].qsoDate, "20240512");
    EXPECT_EQ(records[0].timeOn, "1845");
    EXPECT_EQ(records[1].grid, "JO62QM11AB");
    EXPECT_EQ(records[1].line, 11u);
    EXPECT_FALSE(records[2].grid);
    EXPECT_EQ(records[2].call, "W1&AW");
    EXPECT_EQ(records[2].line, 12u);
}

// Records completed before the error have already been handed over and stay with the consumer, so
// a caller sees them as well as the exception. An open record is not handed over.
TEST(Adx, ADocumentThatIsNotWellFormedOrTooLargeToReadStops)
{
    struct Case {
        const char* name;
        std::string input;
        std::size_t records;
        std::string message;
    };
    // The third text is 5 << 20 = 5242880 bytes against a limit of 4194304. It is also left
    // unclosed, so the expected message shows that the limit stops the reading before the end of
    // the input is reached.
    const Case cases[] = {
        {"a tag left open", "<ADX><RECORDS><RECORD><GRIDSQUARE>FN42</GRIDSQUARE></RECORD>\n<RECORD>\n</RECORDS></ADX>",
         1, "not well-formed ADX: Opening and ending tag mismatch."},
        {"cut short", "<ADX><RECORDS><RECORD><GRIDSQUARE>FN42</GRIDSQUARE></RECORD>\n<RECORD>", 1,
         "not well-formed ADX: Premature end of document."},
        {"a text of 5 MiB", "<ADX><RECORDS><RECORD><COMMENT>" + std::string(5 << 20, 'x'), 0,
         "an XML element or text of more than 4 MiB, which quorvel-calc does not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFile file(c.input);
        InputBuffer input(file.descriptor());
        // The consumer is declared outside the try block so that its records can still be counted
        // after the exception.
        RecordingConsumer consumer;
        try {
            readAdx(input, consumer, nullptr);
            ADD_FAILURE() << "the document was read to its end";
        } catch (const AdxError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_EQ(consumer.records.size(), c.records);
    }
}

}  // namespace
}  // namespace quorvel::cli
