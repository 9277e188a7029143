// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/window_log_file.h"

#include "test_streams.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quorvel::cli {
namespace {

using test::RecordingConsumer;
using test::TemporaryFile;
using Kind = WindowLogLine::Kind;

// Checks the reading of a window log at three levels: one line sorted into its kind, a text's head
// recognised as such a log, and whole logs read through a temporary file. In the whole-log tests a
// RecordingConsumer collects the contacts and a RecordingChecks the disagreements. The consumer's
// distances are set before readWindowLog() runs, as they stand for the recomputed figures against
// which the log's stated ones are held.
TEST(WindowLog, EachLineOfTheWindowsLogIsToldApart)
{
    struct Case {
        const char* line;
        Kind kind;
        const char* locator;
        std::int64_t km;
    };
    // Many of the Other rows differ from an accepted line in one detail, such as the missing full
    // stop, the lower-case locator or the minus sign. "Own loc.:" with a small l counts with
    // ZO31VO but not with JN58TD, so both the spelling and the locator matter there.
    const Case cases[] = {
        {"IO91WM    474 km.", Kind::Result, "IO91WM", 474},
        {"JO31IX      0 km.", Kind::Result, "JO31IX", 0},
        {"AA00AA  12345 km.", Kind::Result, "AA00AA", 12345},
        {"IO91WM123456 km.", Kind::Result, "IO91WM", 123456},  // six digits follow without a blank
        {"JO31    12 km.", Kind::Result, "JO31", 12},
        {"Own Loc.: JN58TD", Kind::OwnLocator, "JN58TD", 0},
        {"Own loc.: ZO31VO", Kind::StandardOwnLocator, "ZO31VO", 0},
        {"Total  :   1368 km.", Kind::Total, "", 1368},
        {"Total  : 123456 km.", Kind::Total, "", 123456},
        {"Best   :    789 km.", Kind::Best, "", 789},
        {"Average:    456 km.", Kind::Average, "", 456},
        {"", Kind::Blank, "", 0},
        // An edited log, or no window log at all.
        {"IO91WM", Kind::Other, "", 0},
        {"IO91WM    474 km", Kind::Other, "", 0},
        {"IO91WM    474 mi.", Kind::Other, "", 0},
        {"io91wm    474 km.", Kind::Other, "", 0},
        {"IO91WM    -4 km.", Kind::Other, "", 0},
        {"IO91WM     km.", Kind::Other, "", 0},
        {"IO91WMX   474 km.", Kind::Other, "", 0},
        {"Own loc.: JN58TD", Kind::Other, "", 0},
        {"Own Loc.: JN58TD extra", Kind::Other, "", 0},
        {"Total: 5 km.", Kind::Other, "", 0},
        {"Average:    4.5 km.", Kind::Other, "", 0},
        {"<EOH>", Kind::Other, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const WindowLogLine line = classifyWindowLogLine(c.line);
        EXPECT_EQ(line.kind, c.kind);
        // Locator and km are compared only once the kind is right, so a wrong kind gives one
        // failure instead of three, and the "" and 0 in the Other rows are mere fillers.
        if (line.kind == c.kind && c.kind != Kind::Other) {
            EXPECT_EQ(line.locator, c.locator);
            EXPECT_EQ(line.km, c.km);
        }
    }
}

TEST(WindowLog, RecognisedByItsFirstLineThatIsNotBlank)
{
    // The first line with text decides alone: in the second row an empty line and one of two
    // blanks are passed over before "Own Loc.:" settles it. Heads with no text at all are refused.
    const std::pair<const char*, bool> cases[] = {
        {"IO91WM    474 km.\r\n", true},
        {"\r\n  \r\nOwn Loc.: JN58TD\r\nIO91WM    918 km.\r\n", true},
        {"Own loc.: ZO31VO\n", true},
        {"\nTotal  :      0 km.\n", true},
        {"IO91WM\nJO31IX\n", false},               // a plain list
        {"Exported\n<EOH>\n<GRIDSQUARE:4>IO91<EOR>\n", false},
        {"[REG1TEST;1]\r\n", false},
        {"", false},
        {" \r\n\r\n", false},
    };
    for (const auto& [head, expected] : cases)
        EXPECT_EQ(looksLikeWindowLog(head), expected) << head;
}

class RecordingChecks : public WindowLogChecks {
public:
    // Line number and message in the order they were reported, so that a test can compare the
    // whole list at once.
    std::vector<std::pair<std::size_t, std::string>> seen;
    void mismatch(std::size_t line, const std::string& what) override { seen.emplace_back(line, what); }
};

TEST(WindowLog, ContactsFromTheirOwnLocatorAndTheStatedFiguresChecked)
{
    const std::string log =
        "IO91WM    474 km.\r\n"        // 1: before any own locator
        "Own loc.: ZO31VO\r\n"         // 2
        "JO31IX    100 km.\n"          // 3: LF alone
        "\r\n"                         // 4
        "Own Loc.: JN58TD\r\n"         // 5
        "IO91WM    918 km.\r\n"        // 6: recomputed 919
        "a line typed into the log\r\n"  // 7
        "KP20      500 km.\r\n"        // 8: refused by the consumer
        "\r\n"                         // 9
        "Total  :   1493 km.\r\n"      // 10: 474 + 100 + 919
        "Best   :    918 km.\r\n"      // 11: 919
        "Average:    498 km.\r\n"      // 12: 1493 / 3 = 497.67 -> 498
        "AA00AA      0 km.";           // 13: no line break at the end
    // Declared before the input buffer and therefore destroyed after it, so the descriptor
    // outlasts its reader.
    TemporaryFile file(log);
    InputBuffer input(file.descriptor());
    RecordingConsumer consumer;
    consumer.distances = {474, 100, 919, std::nullopt, std::nullopt, 0};
    RecordingChecks checks;
    readWindowLog(input, consumer, checks);

    const auto& records = consumer.records;
    // ASSERT rather than EXPECT, as the indexing below would run past the end of a shorter list.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].line, 1u);
    EXPECT_EQ(records[0].grid, "IO91WM");
    EXPECT_FALSE(records[0].ownGrid.has_value());
    EXPECT_EQ(records[1].line, 3u);
    EXPECT_FALSE(records[1].ownGrid.has_value());  // the standard position
    EXPECT_EQ(records[2].line, 6u);
    EXPECT_EQ(records[2].ownGrid, "JN58TD");
    // A line that cannot be read still reaches the consumer, as a record with a problem and no
    // grid.
    EXPECT_EQ(records[3].line, 7u);
    EXPECT_EQ(records[3].problem, "not a line of the window's log");
    EXPECT_FALSE(records[3].grid.has_value());
    EXPECT_EQ(records[4].line, 8u);
    EXPECT_EQ(records[4].grid, "KP20");
    // The totals do not end the log: a contact below them is still delivered.
    EXPECT_EQ(records[5].line, 13u);
    EXPECT_EQ(records[5].grid, "AA00AA");

    // Total 1493 and average 498 agree with the recomputed distances, so they add no entry. Nor
    // does KP20's stated 500 km, which has no recomputed figure to be held against.
    const std::vector<std::pair<std::size_t, std::string>> expected{
        {6, "the log says 918 km, recomputed 919 km"},
        {11, "the log says a best of 918 km, recomputed 919 km"},
    };
    EXPECT_EQ(checks.seen, expected);
}

TEST(WindowLog, TotalsFollowTheWindowsRounding)
{
    // 201 and 203 km average 202; 100 and 101 give 100.5, the even 100; with
    // no contact above them the totals are 0.
    struct Case {
        std::string log;
        std::vector<std::optional<std::int32_t>> distances;
        std::size_t mismatches;
    };
    // Two halves are needed to show rounding to even: 100.5 goes down to 100 and 101.5 up to 102,
    // which neither plain rounding up nor cutting off would give. In the rows that expect a
    // mismatch the contact lines agree with their distances, so the one report comes from the
    // average or the total.
    const Case cases[] = {
        {"Total  :      0 km.\nBest   :      0 km.\nAverage:      0 km.\n", {}, 0},
        {"AA00AA    100 km.\nAA00AB    101 km.\nAverage:    100 km.\n", {100, 101}, 0},
        {"AA00AA    100 km.\nAA00AB    101 km.\nAverage:    101 km.\n", {100, 101}, 1},
        {"AA00AA    101 km.\nAA00AB    102 km.\nAverage:    102 km.\n", {101, 102}, 0},
        {"AA00AA    201 km.\nAA00AB    203 km.\nTotal  :    404 km.\nAverage:    202 km.\n", {201, 203}, 0},
        {"AA00AA 123456 km.\nTotal  : 123456 km.\n", {123456}, 0},
        {"AA00AA 123456 km.\nTotal  : 123457 km.\n", {123456}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // File, consumer and checks are made anew for each row, so no sum or mismatch carries over
        // to the next.
        TemporaryFile file(c.log);
        InputBuffer input(file.descriptor());
        RecordingConsumer consumer;
        consumer.distances = c.distances;
        RecordingChecks checks;
        readWindowLog(input, consumer, checks);
        EXPECT_EQ(checks.seen.size(), c.mismatches);
    }
}

}  // namespace
}  // namespace quorvel::cli
