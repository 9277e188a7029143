// SPDX-License-Identifier: GPL-3.0-or-later
// An ADIF log written again with the distances set, every other byte as it was.
#include "cli/adif_file.h"
#include "cli/adif_rewriter.h"
#include "cli/atomic_file_output.h"
#include "cli/input_buffer.h"
#include "test_streams.h"
#include "testing/file_contents.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorvel::cli {
namespace {

using test::RecordingConsumer;
using test::TemporaryFile;

/// The input read with a rewriter; the consumer answers the records with `distances`.
std::string rewritten(const std::string& input, const std::vector<std::optional<std::int32_t>>& distances)
{
    // The directory and what it holds are deleted when this object goes out of scope, so the
    // result is copied into a string first.
    QTemporaryDir directory;
    EXPECT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("out.adi"));
    TemporaryFile file(input);
    InputBuffer buffer(file.descriptor());
    RecordingConsumer consumer;
    consumer.distances = distances;
    // The output has to be open before the rewriter writes to it, and committed before the file at
    // path is read back.
    AtomicFileOutput output(path);
    EXPECT_TRUE(output.open());
    AdifRewriter rewriter(output);
    readAdif(buffer, consumer, &rewriter);
    EXPECT_TRUE(output.commit());
    return test_support::fileBytes(path).toStdString();
}

TEST(AdifRewriter, DistancesAreReplacedOrAddedAndEverythingElseStays)
{
    // Each record uses up one answer, in order. The empty record does too: its 0 writes nothing,
    // and 1448 still reaches the sixth record.
    const std::string input =
        "Made by hand <DISTANCE:2>10\r\n<EOH>\r\n"
        "<DISTANCE:5>12345 <CALL:5>K1ABC <GRIDSQUARE:4>FN42 <EOR>\r\n"                 // replaced
        "<call:5>DL1AB\r\n<gridsquare:6>JO62QM\r\n<eor>\r\n"                           // added after the last field
        "<CALL:4>W1AW <distance:1:N>7 <EOR>\r\n"                                       // no contact: kept
        "<GRIDSQUARE:4>JO31<DISTANCE:0><COMMENT:3>a<b<DISTANCE:3>999<EOR>"            // both replaced
        "<EOR>"                                                                         // empty: nothing added
        "<CALL:5>OH2XX <GRIDSQUARE:6>KP20LE\r\n";                                      // after the last <EOR>
    // The length follows the new value: 12345 with length 5 becomes 5257 with length 4. An added
    // field goes directly behind the last field's data, before the line end there.
    const std::string expected =
        "Made by hand <DISTANCE:2>10\r\n<EOH>\r\n"
        "<DISTANCE:4>5257 <CALL:5>K1ABC <GRIDSQUARE:4>FN42 <EOR>\r\n"
        "<call:5>DL1AB\r\n<gridsquare:6>JO62QM<DISTANCE:3>931\r\n<eor>\r\n"
        "<CALL:4>W1AW <distance:1:N>7 <EOR>\r\n"
        "<GRIDSQUARE:4>JO31<DISTANCE:2>58<COMMENT:3>a<b<DISTANCE:2>58<EOR>"
        "<EOR>"
        "<CALL:5>OH2XX <GRIDSQUARE:6>KP20LE<DISTANCE:4>1448\r\n";
    EXPECT_EQ(rewritten(input, {5257, 931, std::nullopt, 58, 0, 1448}), expected);
}

TEST(AdifRewriter, ALogWithoutContactsIsCopiedByteForByte)
{
    using namespace std::string_literals;
    // The literal is split after the byte order mark because the hex escape would otherwise take
    // the A and D of ADIF as digits. The s suffix keeps the zero byte, where a plain C string
    // would end.
    const std::string input = "\xEF\xBB\xBF" "ADIF export\n<EOH>\n<CALL:4>W1AW<DISTANCE:3>abc<EOR>\n<x <EOR\n\x00\xFF"s;
    EXPECT_EQ(rewritten(input, {}), input);
    EXPECT_EQ(rewritten("", {}), "");
}

TEST(AdifRewriter, RecordsAcrossTheReadsOfTheInputAreWrittenAsWhole)
{
    // Many records, so that the input's buffer is read again at every kind of
    // place: in the text after a record's last field (where a distance goes
    // before it), in a record that waits for its distance from a DISTANCE
    // field on, in a field's data. Each record is built with its expected copy.
    std::string input = "<EOH>\n";
    std::string expected = input;
    std::vector<std::optional<std::int32_t>> distances;
    for (std::size_t i = 0; input.size() < 4 * InputBuffer::capacity; ++i) {
        const std::optional<std::int32_t> distance =
            i % 7 == 3 ? std::nullopt : std::optional<std::int32_t>(static_cast<std::int32_t>(i));
        distances.push_back(distance);
        const std::string newField = distance ? "<DISTANCE:" + std::to_string(std::to_string(*distance).size()) +
                                                    ">" + std::to_string(*distance)
                                              : "";
        const std::string comment(i * 37 % 5000, i % 2 ? ' ' : '\n');
        const std::string fields = "<CALL:5>K1ABC <GRIDSQUARE:4>FN42<COMMENT:" + std::to_string(comment.size()) +
                                   ">" + comment;
        const std::string after = std::string(i * 101 % 3000, ' ') + "x<y\r\n";
        if (i % 3 == 0) {
            // With DISTANCE fields, which the distance replaces.
            const std::string old = "<distance:3:N>999";
            const std::string kept = distance ? newField : old;
            input += old + fields + old + after + "<EOR>\n";
            expected += kept + fields + kept + after + "<EOR>\n";
        } else {
            input += fields + after + "<EOR>\n";
            expected += fields + newField + after + "<EOR>\n";
        }
    }
    const std::string output = rewritten(input, distances);
    ASSERT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected) << "first difference at byte "
                                    << std::mismatch(output.begin(), output.end(), expected.begin()).first -
                                           output.begin();
}

TEST(AdifRewriter, ARecordLargerThanMemoryHoldsGoesThroughATemporaryFile)
{
    std::string comment;
    while (comment.size() < SpillBuffer::memoryLimit + 3 * InputBuffer::capacity)
        comment += "<DISTANCE:1>9 is data\n";
    const std::string field = "<COMMENT:" + std::to_string(comment.size()) + ">" + comment;
    // The distance field comes before the long comment, so the record must be held until its
    // answer is known.
    const std::string input = "<EOH>\n<DISTANCE:1>1\n" + field + "\n<GRIDSQUARE:6>IO91WM\n<EOR>\n<GRIDSQUARE:4>JO31<EOR>\n";
    const std::string expected =
        "<EOH>\n<DISTANCE:3>474\n" + field + "\n<GRIDSQUARE:6>IO91WM\n<EOR>\n<GRIDSQUARE:4>JO31<DISTANCE:2>58<EOR>\n";
    const std::string output = rewritten(input, {474, 58});
    // The output is 16 bytes longer than the input: 2 for 1 becoming 474, 14 for the added field.
    // Comparing with == below keeps a failure from printing both long texts.
    EXPECT_EQ(output.size(), expected.size());
    EXPECT_TRUE(output == expected);
}

}  // namespace
}  // namespace quorvel::cli
