// SPDX-License-Identifier: GPL-3.0-or-later
// The quick ADX reader against the XML reader alone: the same records, copy,
// messages and lines on documents of every kind, and the quick one reading
// the usual ones itself.
#include "cli/adx_file.h"
#include "cli/adx_scanner.h"
#include "cli/fuzz/reader_checks.h"
#include "cli/input_buffer.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::cli {
namespace {

using test::RecordingConsumer;
using test::TemporaryFile;

// Checks that two ways of reading an ADX document give the same result, and how far the quick one
// gets before it hands over. A table of small documents feeds two tests: one compares the complete
// readings, the other runs scanAdx() alone and counts its records. The remaining tests look at the
// exact place of the handover and move records, tokens and faults across the ends of the input
// buffer. Inputs are put together from a few shared pieces of text, whose line breaks and lengths
// some expected values depend on.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string document(const std::string& records)
{
    return declaration + "<ADX>\n  <HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER>\n  <RECORDS>\n" + records +
           "  </RECORDS>\n</ADX>\n";
}

// One record on a line of its own, 108 bytes with its line break. The case truncated at 200 bytes
// after the declaration relies on this: 64 + 108 = 172, so the cut falls 28 bytes into the second
// record, inside its `</CALL>`.
const std::string plainRecord =
    "    <RECORD><CALL>DL1AB</CALL><GRIDSQUARE>JO31IX</GRIDSQUARE><MY_GRIDSQUARE>JO62QM</MY_GRIDSQUARE></RECORD>\n";

// A document together with how far the quick reader is expected to get in it.
struct Case {
    // Shown by SCOPED_TRACE when a check fails, so it should tell the cases apart.
    const char* name;
    std::string bytes;
    /// The records the quick reader reads itself before the XML reader goes on.
    std::size_t quickRecords;
};

std::vector<Case> cases()
{
    // The sizes go with the buffer's capacity: a record with the first is still read by the quick
    // reader (3 of 3 records), while at one with the second it stops after the record before it. A
    // change of the capacity may call for new sizes.
    const std::string large(300 * 1024, 'x');
    const std::string huge(600 * 1024, 'x');
    // A count is where the quick reader stops, not what the document holds: DOCTYPE has 0 although
    // a whole record follows. Where a fault is met only in the second record, the count is 1 for
    // the good one before it. A RECORD nested in another does not count, while an empty
    // `<Record/>` does.
    return {
        {"usual", document(plainRecord + plainRecord), 2},
        {"no declaration", "<ADX><RECORDS>" + plainRecord + "</RECORDS></ADX>", 1},
        {"byte order mark", "\xEF\xBB\xBF" + document(plainRecord), 1},
        {"single quotes, standalone",
         "<?xml version='1.0' encoding='utf-8' standalone='yes' ?><ADX><RECORDS>" + plainRecord + "</RECORDS></ADX>", 1},
        {"entities and references",
         document("<RECORD><CALL>D&#76;1&amp;&lt;&gt;&quot;&apos;</CALL><GRIDSQUARE>&#x4A;O31&#105;x</GRIDSQUARE>"
                  "<COMMENT>&#x1F600; &#233;</COMMENT></RECORD>\n"),
         1},
        {"CDATA splits a field",
         document("<RECORD><GRIDSQUARE>JO<![CDATA[31]]>I<![CDATA[]]>X</GRIDSQUARE><CALL><![CDATA[<&>]]></CALL></RECORD>\n"),
         1},
        {"comments and instructions inside a record",
         document("<RECORD><!-- a -->\n<GRIDSQUARE>JO<!--x-->31<?pi data?>IX</GRIDSQUARE><?pi?><?pi ?>"
                  "<CALL>DL<!-- < & -->1AB</CALL></RECORD>\n"),
         1},
        {"attributes",
         document("<RECORD id=\"7\" note='a&amp;b\tc&#10;\"d\"'><CALL type=\"S\" >DL1AB</CALL >"
                  "<GRIDSQUARE\nx = \"1\r\n2\">JO31IX</GRIDSQUARE><APP PROGRAMID='X' FIELDNAME=\"P\">3</APP></RECORD>\n"),
         1},
        {"nested unknown elements",
         document("<RECORD><GRIDSQUARE>JO<b>99</b>31<c><d/></c>IX</GRIDSQUARE><X><CALL>no</CALL></X>"
                  "<CALL>DL1AB</CALL><RECORD><CALL>inner</CALL></RECORD></RECORD>\n"),
         1},
        {"empty elements and names in any case",
         document("<record><gridsquare>jo31ix</gridsquare><Call/><DISTANCE/></record>\n<Record/>\n"), 2},
        // The copy writes some tokens as they were read, others not.
        {"written as read or not",
         document("<RECORD></RECORD>\n<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><CALL></CALL><X> </X>"
                  "<COMMENT>a>b \"c\" 'd'</COMMENT><?pi  two?><?pi\tx?><!--a\r\nb--><![CDATA[c\rd]]>"
                  "<NOTE >x</NOTE ><DISTANCE></DISTANCE></RECORD>\n<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE>"
                  "<DISTANCE >5</DISTANCE></RECORD>\n"),
         3},
        {"distance elements",
         document("<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE>\n<DISTANCE>1<b/>2</DISTANCE><distance>3</distance></RECORD>\n"
                  "<RECORD><GRIDSQUARE>JN58</GRIDSQUARE></RECORD>\n<RECORD>\n\t<GRIDSQUARE>JO</GRIDSQUARE>\n</RECORD>\n"),
         3},
        {"blanks before the last field", document("<RECORD> \t<GRIDSQUARE>JO31IX</GRIDSQUARE> &#13; <CALL>x</CALL></RECORD>\n"), 1},
        {"line breaks of every kind",
         document("<RECORD>\r\n<CALL>\rDL1AB\r\n</CALL>\r<GRIDSQUARE>JO31IX</GRIDSQUARE>\n\r</RECORD>\r\n"), 1},
        {"blanks around the grid", document("<RECORD><GRIDSQUARE>\t JO31IX \t</GRIDSQUARE></RECORD>\n"), 1},
        {"a field past the kept length", document("<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><CALL>" +
                                                  std::string(300, 'A') + "</CALL></RECORD>\n"), 1},
        {"comments and instructions around the root",
         declaration + "<!-- before -->\n<?style x?>\n<ADX><RECORDS>" + plainRecord + "</RECORDS></ADX>\n<!-- after -->\n", 1},
        // What the quick reader leaves to the XML reader.
        {"DOCTYPE", declaration + "<!DOCTYPE ADX>\n<ADX><RECORDS>" + plainRecord + "</RECORDS></ADX>", 0},
        {"another encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ADX><RECORDS><RECORD><CALL>\xE9</CALL></RECORD></RECORDS></ADX>", 0},
        {"XML 1.1", "<?xml version=\"1.1\"?><ADX/>", 0},
        // The XML reader refuses a piece of input that is not UTF-8 before
        // reading any record in it.
        {"bad UTF-8 in a record", document(plainRecord + "<RECORD><CALL>\xC3(</CALL></RECORD>\n" + plainRecord), 0},
        {"an encoded surrogate", document(plainRecord + "<RECORD><CALL>\xED\xA0\x80</CALL></RECORD>\n"), 0},
        {"UTF-8 cut at the end", document(plainRecord) + "\xE2\x82", 0},
        {"overlong UTF-8", document("<RECORD><CALL>\xC0\xAF</CALL></RECORD>\n"), 0},
        {"a non-character", document(plainRecord + "<RECORD><CALL>\xEF\xBF\xBE</CALL></RECORD>\n"), 1},
        {"a control character", document("<RECORD><CALL>\x01</CALL></RECORD>\n"), 0},
        {"a reference to no character", document(plainRecord + "<RECORD><CALL>&#1;</CALL></RECORD>\n"), 1},
        {"an undeclared entity", document("<RECORD><CALL>&nbsp;</CALL></RECORD>\n"), 0},
        {"mismatched tags", document(plainRecord + "<RECORD><CALL>x</call></RECORD>\n"), 1},
        {"a duplicate attribute", document("<RECORD a='1' a='2'><CALL>x</CALL></RECORD>\n"), 0},
        {"a namespace", document("<RECORD xmlns:q='urn:x'><q:CALL>x</q:CALL></RECORD>\n"), 0},
        {"]]> in text", document(plainRecord + "<RECORD><CALL>]]></CALL></RECORD>\n"), 1},
        {"-- in a comment", document("<RECORD><!-- a -- b --></RECORD>\n"), 0},
        {"text before the root", "x<ADX/>", 0},
        {"a reference to a blank before the root", "&#9;<ADX><RECORDS>" + plainRecord + "</RECORDS></ADX>", 0},
        {"a record as the root", "<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE></RECORD>", 0},
        {"non-breaking space only", document("<RECORD>\xC2\xA0<GRIDSQUARE>JO31IX</GRIDSQUARE></RECORD>\n"), 0},
        {"truncated in a record", document(plainRecord + plainRecord).substr(0, declaration.size() + 200), 1},
        {"truncated after the records", document(plainRecord).substr(0, document(plainRecord).size() - 8), 1},
        {"empty", "", 0},
        {"junk after the root", document(plainRecord) + "junk", 1},
        {"a record larger than the buffer, across a piece's end",
         document(plainRecord + "<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><COMMENT>" + large + "</COMMENT></RECORD>\n" +
                  plainRecord),
         3},
        {"a record larger than two buffers",
         document(plainRecord + "<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><COMMENT>" + huge + "</COMMENT></RECORD>\n" +
                  plainRecord),
         1},
        {"too deep", document("<RECORD>" + std::string(40 * 3, ' ') + [] {
             // Forty elements inside one another, all closed again: the tags balance, so only the
             // depth is unusual.
             std::string nested;
             for (int i = 0; i < 40; ++i)
                 nested += "<a>";
             for (int i = 0; i < 40; ++i)
                 nested += "</a>";
             return nested;
         }() + "</RECORD>\n"),
         0},
    };
}

TEST(AdxQuickReader, AgreesWithTheXmlReaderOnEveryKindOfDocument)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // An empty text means that the two ways agree; otherwise the text appears in the failure.
        EXPECT_EQ(fuzz::adxWaysDiffer(c.bytes), "");
        // The comparison must see records and a copy where there are some.
        const fuzz::AdxReading xml = fuzz::readAdxOneWay(c.bytes, false, true);
        // At least, not equal: the XML reader goes on where the quick one stops. Without this
        // check, two readings that both found nothing would pass as agreeing.
        EXPECT_GE(xml.records.size(), c.quickRecords);
    }
}

TEST(AdxQuickReader, ReadsTheUsualDocumentsItselfAndStepsAsideAtTheRest)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TemporaryFile file(c.bytes);
        InputBuffer input(file.descriptor());
        // Some input is already in the buffer when the scan starts. The later tests pass an
        // untouched buffer, so both ways of starting are covered.
        input.fill(1);
        RecordingConsumer consumer;
        const AdxHandover handover = scanAdx(input, consumer, nullptr);
        // The count that is handed over and the records that reached the consumer are checked
        // separately, as a difference would mean a record lost or counted twice.
        EXPECT_EQ(handover.records, c.quickRecords);
        EXPECT_EQ(consumer.records.size(), c.quickRecords);
    }
}

TEST(AdxQuickReader, StopsBeforeTheRootsEndWithTheOpenElements)
{
    const std::string bytes = document(plainRecord + plainRecord);
    TemporaryFile file(bytes);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    const AdxHandover handover = scanAdx(input, consumer, nullptr);
    // RECORDS is closed by then, so the root is the only element still open.
    EXPECT_EQ(handover.openElements, std::vector<std::string>{"ADX"});
    // The offset counts from the start of the input and points at the first byte of the end tag,
    // which is left unread.
    EXPECT_EQ(bytes.substr(handover.offset), "</ADX>\n");
    EXPECT_EQ(input.line(), 8u);
}

TEST(AdxQuickReader, AgreesWhereARecordCrossesTheEndOfABuffer)
{
    // The usual document of many buffers is read by the quick reader alone.
    // Records of every offset against the buffer's end, so that one of them
    // is read again after more of the input came in, and the XML reader's
    // pieces start where they do when it reads alone.
    std::string records;
    // The call grows from 0 to 96 letters and starts over, so records take 63 to 159 bytes and
    // meet the buffers' ends at shifting places.
    for (int i = 0; records.size() < 3 * InputBuffer::capacity; ++i)
        records += "<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><CALL>" + std::string(static_cast<std::size_t>(i % 97), 'A') +
                   "</CALL></RECORD>\r\n";
    const std::string bytes = document(records);
    EXPECT_EQ(fuzz::adxWaysDiffer(bytes), "");
    {
        TemporaryFile file(bytes);
        InputBuffer input(file.descriptor());
        RecordingConsumer consumer;
        const AdxHandover handover = scanAdx(input, consumer, nullptr);
        // Agreement alone would not show who did the reading; this shows that the quick reader got
        // through all the buffers by itself.
        EXPECT_EQ(bytes.substr(handover.offset), "</ADX>\n");
        EXPECT_EQ(handover.records, fuzz::readAdxOneWay(bytes, false, false).records.size());
    }
    // Broken in its third buffer: the XML reader goes on there with the same
    // records, message and line.
    for (const char* fault : {"<RECORD><CALL>a</b></RECORD>", "<RECORD><CALL>\xFF</CALL></RECORD>"}) {
        // One fault is a tag that closes the wrong element, the other a byte that UTF-8 never
        // uses.
        SCOPED_TRACE(fault);
        std::string broken = bytes;
        // The place is counted in bytes and may fall inside a record or a tag; the document is
        // broken either way. The records fill at least three buffers, so the place lies within the
        // text.
        broken.insert(2 * InputBuffer::capacity + 1000, fault);
        EXPECT_EQ(fuzz::adxWaysDiffer(broken), "");
        const fuzz::AdxReading quick = fuzz::readAdxOneWay(broken, true, false);
        // Two readings that both missed the fault would agree as well, so an error is asked for.
        EXPECT_NE(quick.error, "");
        // Records average 111 bytes, so 1000 of them take about 111 000; the number assumes that
        // two buffers hold more than that.
        EXPECT_GT(quick.records.size(), 1000u);
    }
}

TEST(AdxQuickReader, AgreesWhateverStandsAtTheEndOfAPiece)
{
    // The input is read, and given to the XML reader, in pieces of the
    // buffer's capacity: each of these stands across the first piece's end,
    // one byte of it before, then two, and so on.
    struct Feature {
        // Ends at its zero byte, so a feature cannot contain one. It must not occur earlier in the
        // record built below, where the first match is taken for its place.
        const char* bytes;
        bool quick;  ///< whether the quick reader reads up to the root's end
    };
    // The last two cannot be read to the end: 0xFF is never part of UTF-8, and `</b>` closes an
    // element that was not opened. The others leave the document well-formed; `</CALL><CALL>`
    // merely makes two fields, A and B.
    const Feature features[] = {
        {"\r\n", true},      {"\xE2\x82\xAC", true},  {"&amp;", true},      {"<![CDATA[ab]]>", true},
        {"<!--c-->", true},  {"</CALL><CALL>", true}, {"<b x='1'/>", true}, {"\xFF", false},
        {"</b>", false},
    };
    const std::string head = declaration + "<ADX>\n<RECORDS>\n";
    const std::string tail = plainRecord + plainRecord + "</RECORDS>\n</ADX>\n";
    for (const Feature& feature : features) {
        const std::string record =
            "<RECORD><GRIDSQUARE>JO31IX</GRIDSQUARE><CALL>A" + std::string(feature.bytes) + "B</CALL></RECORD>\n";
        const std::size_t featureAt = record.find(feature.bytes);
        const std::size_t featureSize = std::string_view(feature.bytes).size();
        // Both limits are included: at 0 the feature starts the second piece, at its full size it
        // ends the first. `&amp;` with its 5 bytes thus gives six documents.
        for (std::size_t before = 0; before <= featureSize; ++before) {
            SCOPED_TRACE(std::string(feature.bytes) + ", bytes before the end: " + std::to_string(before));
            std::string bytes = head;
            // Whole records fill most of the piece but leave more than 1000 bytes besides the room
            // for `record`, so the unsigned subtraction below cannot wrap round.
            while (bytes.size() + plainRecord.size() + record.size() < InputBuffer::capacity - 1000)
                bytes += plainRecord;
            // Blanks put the feature exactly `before` bytes ahead of the end. In `record` it
            // starts at byte 46, so for `before` = 2 the record begins 48 bytes before the end and
            // the feature 2.
            bytes += std::string(InputBuffer::capacity - before - featureAt - bytes.size(), ' ');
            bytes += record + tail;
            // Guards the arithmetic above: with the feature elsewhere, the checks that follow
            // would pass without testing the boundary.
            ASSERT_EQ(bytes.compare(InputBuffer::capacity - before, featureSize, feature.bytes), 0);
            EXPECT_EQ(fuzz::adxWaysDiffer(bytes), "");
            TemporaryFile file(bytes);
            InputBuffer input(file.descriptor());
            RecordingConsumer consumer;
            const AdxHandover handover = scanAdx(input, consumer, nullptr);
            // For a feature that is not quick, any other stopping place will do; that the results
            // still match is checked above.
            EXPECT_EQ(bytes.substr(handover.offset) == "</ADX>\n", feature.quick);
        }
    }
    // The root's start tag across the end, after blanks.
    for (std::size_t before = 1; before <= 5; ++before) {
        SCOPED_TRACE("the root's start tag, bytes before the end: " + std::to_string(before));
        // `<ADX>` has five bytes, so the last round has the whole tag in the first piece and the
        // earlier ones cut it. XML allows the blanks between the declaration and the root.
        const std::string bytes = declaration + std::string(InputBuffer::capacity - before - declaration.size(), ' ') +
                                  "<ADX>\n<RECORDS>" + plainRecord + "</RECORDS>\n</ADX>\n";
        EXPECT_EQ(fuzz::adxWaysDiffer(bytes), "");
        TemporaryFile file(bytes);
        InputBuffer input(file.descriptor());
        RecordingConsumer consumer;
        // Reaching the root's end shows that a start tag cut in two does not make the quick reader
        // step aside.
        EXPECT_EQ(bytes.substr(scanAdx(input, consumer, nullptr).offset), "</ADX>\n");
    }
}

}  // namespace
}  // namespace quorvel::cli
