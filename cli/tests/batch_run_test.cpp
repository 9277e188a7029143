// SPDX-License-Identifier: GPL-3.0-or-later
// One calculation over the records of an input: own locators, the log and its
// limit, the rows and the messages.
#include "cli/batch_run.h"
#include "cli/output_stream.h"
#include "geometry/grid_cell.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::cli {
namespace {

using test::TemporaryFile;

/// What a record says, for building one by hand.
struct Given {
    std::size_t number;
    std::optional<std::string> grid;
    std::optional<std::string> ownGrid = std::nullopt;
    std::optional<std::string> call = std::nullopt;
    /// The record states that it was measured from the standard position.
    bool ownIsStandard = false;
};

ContactRecord recordOf(const Given& given)
{
    ContactRecord record;
    record.number = given.number;
    record.line = given.number * 10;
    record.hasGrid = given.grid.has_value();
    record.grid.append(given.grid.value_or(""));
    record.hasOwnGrid = given.ownGrid.has_value();
    record.ownGrid.append(given.ownGrid.value_or(""));
    record.ownGridName = "MY_GRIDSQUARE";
    record.hasCall = given.call.has_value();
    record.call.append(given.call.value_or(""));
    record.ownIsStandard = given.ownIsStandard;
    return record;
}

/// The closing line that counts the contacts measured from the standard position.
std::string fromStandardPosition(const std::string& count)
{
    return "quorvel-calc: " + count +
           " measured from the standard position, the centre of JO31IX, as no own locator was given: give it "
           "with --own LOCATOR, or keep it with quorvel-calc --set-own LOCATOR\n";
}

struct Outcome {
    std::string output;
    std::string errors;
    std::string log;
    bool everyContactTaken = false;
    std::vector<std::optional<std::int32_t>> distances;
};

/// The bytes a log file would get.
struct CollectedBytes : ByteSink {
    std::string bytes;
    void write(std::string_view more) override { bytes += more; }
};

/// With keepLog, the log file that streams the log gets it too, with CR LF.
Outcome runOf(InputFormat format, const BatchOptions& options, const std::vector<Given>& records)
{
    TemporaryFile outputFile;
    TemporaryFile errorsFile;
    Outcome outcome;
    CollectedBytes logFile;
    BatchOptions withLogFile = options;
    if (options.keepLog)
        withLogFile.logFile = &logFile;
    {
        DescriptorOutput output(outputFile.descriptor());
        DescriptorOutput errors(errorsFile.descriptor());
        BatchRun run(format, withLogFile, output, errors);
        for (const Given& given : records)
            outcome.distances.push_back(run.take(recordOf(given)));
        run.finish();
        outcome.log = run.log();
        std::string withCrLf;
        for (const char c : outcome.log)
            withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(logFile.bytes, withCrLf);
        outcome.everyContactTaken = run.everyContactTaken();
    }
    outcome.output = outputFile.contents();
    outcome.errors = errorsFile.contents();
    return outcome;
}

TEST(CapitalGridLocator, EveryByteInEveryPlaceIsJudgedAsTheGridCheckJudgesIt)
{
    // Each byte value in each of the six places of a locator, and of a
    // four-character one, against the capitals made one by one and isGridLocator.
    for (const std::string valid : {"jo31ix", "RR99XX", "aa00aa", "IO91"}) {
        for (std::size_t place = 0; place < valid.size(); ++place) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = valid;
                text[place] = static_cast<char>(byte);
                std::string expected = text;
                for (char& c : expected)
                    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
                char capitals[16] = {};
                SCOPED_TRACE(valid + " with byte " + std::to_string(byte) + " at " + std::to_string(place));
                const bool allowed = isCapitalGridLocator(text, capitals);
                EXPECT_EQ(allowed, isGridLocator(expected));
                EXPECT_EQ(std::string(capitals, text.size()), expected);
            }
        }
    }
}

TEST(BatchRun, EachRecordsOwnLocatorIsTakenWheneverItChanges)
{
    const Outcome outcome = runOf(InputFormat::Adif, {.ownLocator = {}, .keepLog = true},
                                  {
                                      {1, "JN58TD"},                     // from the default
                                      {2, "io91wm", "jn58td"},           // a new own locator
                                      {3, "JN58TD", "JN58TD"},           // the own locator's own text
                                      {4, "KP20LE", "IO91"},             // another one, of 4 characters
                                      {5, "JO31", "IO91YY"},             // not a locator: refused
                                      {6, std::nullopt, "JO31IX"},       // no grid: skipped, no change
                                      {7, "IO91WM"},                     // back to the default
                                      {8, "JN58T", "KP20LE"},            // no locator: refused before any change
                                  });
    EXPECT_EQ(outcome.output,
              "JN58TD    553 km.\n"
              "Own Loc.: JN58TD\n"
              "IO91WM    923 km.\n"
              "JN58TD      0 km.\n"
              "Own Loc.: IO91\n"
              "KP20LE   1871 km.\n"  // 1870.58 km from the centre of IO91
              "Own loc.: ZO31VO\n"
              "IO91WM    474 km.\n"
              "\n"
              "Total  :    3821 km.\n"
              "Best   :    1871 km.\n"
              "Average:     764 km.\n");
    EXPECT_EQ(outcome.log, outcome.output);
    EXPECT_EQ(outcome.errors,
              "quorvel-calc: record 5 (line 50): the own locator MY_GRIDSQUARE \"IO91YY\" is not a valid locator\n"
              "quorvel-calc: record 8 (line 80): \"JN58T\" is not a valid locator\n"
              "quorvel-calc: 1 record without a grid skipped\n" +
                  fromStandardPosition("2 contacts"));  // records 1 and 7
    EXPECT_FALSE(outcome.everyContactTaken);
    EXPECT_EQ(outcome.distances, (std::vector<std::optional<std::int32_t>>{553, 923, 0, 1871, std::nullopt,
                                                                           std::nullopt, 474, std::nullopt}));
}

TEST(BatchRun, AGivenOwnLocatorMeasuresEveryRecordThatNamesNone)
{
    const Outcome outcome = runOf(InputFormat::Edi, {.ownLocator = "JN58TD"},
                                  {{1, "IO91WM", "KP20LE"}, {2, "JN58TD"}, {3, std::nullopt}, {4, std::nullopt}});
    EXPECT_EQ(outcome.output,
              "Own Loc.: JN58TD\n"
              "Own Loc.: KP20LE\n"  // the record's own locator comes first
              "IO91WM   1824 km.\n"
              "Own Loc.: JN58TD\n"  // then the given one again
              "JN58TD      0 km.\n"
              "\n"
              "Total  :    1824 km.\n"
              "Best   :    1824 km.\n"
              "Average:     912 km.\n");
    EXPECT_EQ(outcome.errors, "quorvel-calc: 2 QSO lines without a locator skipped\n");
    EXPECT_TRUE(outcome.everyContactTaken) << "records without a grid are no error";
    EXPECT_EQ(outcome.log, "") << "kept only for a log file";
}

TEST(BatchRun, TheStandardPositionAskedForStartsTheLogWithItsLineAndNeedsNoClosingLine)
{
    const Outcome outcome = runOf(InputFormat::PlainList, {.ownLocator = {}, .standardPositionChosen = true},
                                  {{1, "IO91WM"}, {2, "IO91WM", "JN58TD"}, {3, "JN58TD"}});
    EXPECT_EQ(outcome.output,
              "Own loc.: ZO31VO\n"
              "IO91WM    474 km.\n"
              "Own Loc.: JN58TD\n"
              "IO91WM    923 km.\n"
              "Own loc.: ZO31VO\n"
              "JN58TD    553 km.\n"
              "\n"
              "Total  :    1950 km.\n"
              "Best   :     923 km.\n"
              "Average:     650 km.\n");
    EXPECT_EQ(outcome.errors, "");
}

TEST(BatchRun, CsvAndJsonRowsHoldTheContactAndItsGreatCircle)
{
    const std::vector<Given> records = {{3, "FN31PR", std::nullopt, "W1AW"}, {4, "JO31", "JO31", std::nullopt}};
    const Outcome csv = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Csv}, records);
    EXPECT_EQ(csv.output,
              std::string(CsvHeader) + "\n" +
                  "FN31PR,\"41\xC2\xBA" "43'45\"\" N\",\"72\xC2\xBA" "42'30\"\" W\",259\xC2\xBA,5845,3,W1AW,,,JO31IX,"
                  "41.729167,-72.708333,292,112,34232,short\n"
                  "JO31,\"51\xC2\xBA" "30'0\"\" N\",\"7\xC2\xBA" "0'0\"\" E\",,0,4,,,,JO31,51.500000,7.000000,,,,short\n");
    EXPECT_TRUE(csv.everyContactTaken);

    const Outcome json = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Json}, records);
    EXPECT_EQ(json.output,
              "{\"locator\":\"FN31PR\",\"latitude\":\"41\xC2\xBA" "43'45\\\" N\",\"longitude\":\"72\xC2\xBA"
              "42'30\\\" W\",\"direction\":259,\"distance_km\":5845,\"record\":3,\"call\":\"W1AW\",\"qso_date\":null,"
              "\"time_on\":null,\"own_locator\":\"JO31IX\",\"latitude_deg\":41.729167,\"longitude_deg\":-72.708333,"
              "\"course_deg\":292,\"long_path_course_deg\":112,\"long_path_km\":34232,\"path\":\"short\"}\n"
              "{\"locator\":\"JO31\",\"latitude\":\"51\xC2\xBA" "30'0\\\" N\",\"longitude\":\"7\xC2\xBA" "0'0\\\" E\","
              "\"direction\":null,\"distance_km\":0,\"record\":4,\"call\":null,\"qso_date\":null,\"time_on\":null,"
              "\"own_locator\":\"JO31\",\"latitude_deg\":51.500000,\"longitude_deg\":7.000000,\"course_deg\":null,"
              "\"long_path_course_deg\":null,\"long_path_km\":null,\"path\":\"short\"}\n");
    EXPECT_EQ(json.errors, fromStandardPosition("1 contact"));
}

/// The own-locator column of each CSV row below the header.
std::vector<std::string> ownLocatorColumn(const std::string& csv)
{
    std::vector<std::string> column;
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        // Past the coordinate texts, whose quotes hold commas: record,call,qso_date,time_on,own_locator.
        const std::size_t afterDistance = row.find(',', row.find("\xC2\xBA,") + 3);
        std::size_t start = afterDistance;
        for (int field = 0; field < 5; ++field)
            start = row.find(',', start) + 1;
        column.push_back(row.substr(start, row.find(',', start) - start));
    }
    return column;
}

// The rows keep the own-locator field from one row to the next: every change
// of the own locator, whoever makes it, shows in the next row, and the log
// gets an own-locator line only for a change.
TEST(BatchRun, CsvRowsNameTheOwnLocatorOfEachContact)
{
    const Given standardStated{7, "IO91WM", std::nullopt, std::nullopt, true};
    const std::vector<Given> records = {
        {1, "IO91WM"},                 // the given one
        {2, "IO91WM", "kp20le"},       // the record's own
        {3, "IO91WM", "KP20LE"},       // the same again
        {4, "IO91WM"},                 // the given one again
        {5, "IO91WM", "JN58TD"},       // the record names the given one
        {6, "IO91WM"},                 // no change
        standardStated,                // the standard position
        {8, "IO91WM", "IO91"},         // a square
        {9, "IO91WM"},                 // the given one again
    };
    const Outcome given = runOf(InputFormat::Adif,
                                {.ownLocator = "JN58TD", .standardOutput = StandardOutputKind::Csv, .keepLog = true},
                                records);
    EXPECT_EQ(ownLocatorColumn(given.output),
              (std::vector<std::string>{"JN58TD", "KP20LE", "KP20LE", "JN58TD", "JN58TD", "JN58TD", "JO31IX", "IO91",
                                        "JN58TD"}));
    std::vector<std::string> ownLines;
    std::istringstream log(given.log);
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("Own "))
            ownLines.push_back(line);
    EXPECT_EQ(ownLines, (std::vector<std::string>{"Own Loc.: JN58TD", "Own Loc.: KP20LE", "Own Loc.: JN58TD",
                                                  "Own loc.: ZO31VO", "Own Loc.: IO91", "Own Loc.: JN58TD"}));

    const Outcome none = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Csv},
                               {{1, "IO91WM"}, {2, "IO91WM", "io91"}, {3, "IO91WM"}, standardStated});
    EXPECT_EQ(ownLocatorColumn(none.output), (std::vector<std::string>{"JO31IX", "IO91", "JO31IX", "JO31IX"}));
}

// A usual CSV row is put together from texts kept per centre; a row with a
// text that needs quotes is written field by field. The same contact gives the
// same columns either way, and again once its texts are kept.
TEST(BatchRun, CsvRowsOfOneContactAgreeHoweverTheyAreMade)
{
    const std::vector<Given> records = {
        {1, "FN31PR", std::nullopt, "W1AW"},    // texts made and kept
        {2, "fn31pr", std::nullopt, "A,B"},     // field by field
        {3, "FN31PR", std::nullopt, "W1AW"},    // texts taken from what is kept
        {4, "FN31", std::nullopt, "W1AW"},      // a square: texts of its own
        {5, "FN31PR", "FN31PR", "W1AW"},        // its own locator: no direction, no great circle
        {6, "FN31PR", std::nullopt, "W1AW"},    // the own locator changed back to the default
    };
    const Outcome csv = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Csv}, records);
    const std::vector<std::string> rows = [&] {
        std::vector<std::string> lines;
        std::size_t start = csv.output.find('\n') + 1;
        for (std::size_t end; (end = csv.output.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(csv.output.substr(start, end - start));
        return lines;
    }();
    ASSERT_EQ(rows.size(), records.size());
    const std::string first = rows[0];
    const auto withRecordAndCall = [&](const std::string& number, const std::string& call) {
        std::string row = first;
        row.replace(row.find(",1,W1AW,"), 8, "," + number + "," + call + ",");
        return row;
    };
    EXPECT_EQ(first, "FN31PR,\"41\xC2\xBA" "43'45\"\" N\",\"72\xC2\xBA" "42'30\"\" W\",259\xC2\xBA,5845,1,W1AW,,,JO31IX,"
                     "41.729167,-72.708333,292,112,34232,short");
    EXPECT_EQ(rows[1], withRecordAndCall("2", "\"A,B\""));
    EXPECT_EQ(rows[2], withRecordAndCall("3", "W1AW"));
    EXPECT_EQ(rows[3].substr(0, rows[3].find(",\"")), "FN31");
    EXPECT_EQ(rows[3].find("43'45"), std::string::npos) << "a square's centre, not the subsquare's";
    EXPECT_EQ(rows[4], "FN31PR,\"41\xC2\xBA" "43'45\"\" N\",\"72\xC2\xBA" "42'30\"\" W\",,0,5,W1AW,,,FN31PR,"
                       "41.729167,-72.708333,,,,short");
    EXPECT_EQ(rows[5], withRecordAndCall("6", "W1AW"));
}

// Whatever the cell, its row is the same whether it is put together from kept
// texts or written field by field (a call that needs quotes in CSV, or the
// library's escapes in JSON), the first time and again once cells that share
// one of its axes, or none, came between.
TEST(BatchRun, RowsOfEveryCellAgreeHoweverTheyAreMade)
{
    const std::vector<std::string> cells = {"FN31", "FN32", "GN31", "NF13", "QF56", "AA00", "RR99", "JO31",
                                            "fn31", "FN31PR", "FN31PS", "QF56AX", "RR99XX", "FN31PR05",
                                            "QF56AX99KL", "JJ", "FN31PR05KX00", "JJ00AA00", "IJ99XX99XX",
                                            "AA00AA00AA", "RR99XX99XX", "AR09AX09"};
    struct Format {
        StandardOutputKind kind;
        std::string odd;        ///< a call written field by field
        std::string oddText;    ///< as the row gives it
        std::string fields;     ///< record and call in the row, `#` for the number, `@` for the call
        bool header;
    };
    const Format formats[] = {
        {StandardOutputKind::Csv, "A,B", "\"A,B\"", ",#,@,", true},
        {StandardOutputKind::Json, "X\x01", "\"X\\u0001\"", "\"record\":#,\"call\":@,", false},
    };
    for (const Format& format : formats) {
        SCOPED_TRACE(format.header ? "CSV" : "JSON");
        std::vector<Given> records;
        std::size_t number = 0;
        for (const std::string& call : {std::string("W1AW"), format.odd, std::string("W1AW")})
            for (const std::string& cell : cells)
                records.push_back({++number, cell, std::nullopt, call});
        const Outcome outcome = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = format.kind}, records);
        std::vector<std::string> rows;
        std::istringstream lines(outcome.output);
        std::string line;
        if (format.header)
            std::getline(lines, line);
        while (std::getline(lines, line))
            rows.push_back(line);
        ASSERT_EQ(rows.size(), records.size());
        const auto fieldsOf = [&](std::size_t record, const std::string& call) {
            std::string fields = format.fields;
            fields.replace(fields.find('#'), 1, std::to_string(record));
            fields.replace(fields.find('@'), 1, call);
            return fields;
        };
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(cells[i]);
            const std::string first = rows[i];
            const std::string firstFields = fieldsOf(i + 1, format.kind == StandardOutputKind::Csv ? "W1AW" : "\"W1AW\"");
            const std::size_t at = first.find(firstFields);
            ASSERT_NE(at, std::string::npos) << first;
            const auto withRecordAndCall = [&](std::size_t record, const std::string& call) {
                return std::string(first).replace(at, firstFields.size(), fieldsOf(record, call));
            };
            const std::string plainCall = format.kind == StandardOutputKind::Csv ? "W1AW" : "\"W1AW\"";
            EXPECT_EQ(rows[cells.size() + i], withRecordAndCall(cells.size() + i + 1, format.oddText));
            EXPECT_EQ(rows[2 * cells.size() + i], withRecordAndCall(2 * cells.size() + i + 1, plainCall));
        }
    }
}

// A usual JSON row goes straight into the output; a call with a byte above
// ASCII or a control character is written by the library's steps. The same
// contact gives the same row either way, whatever the call's escapes.
TEST(BatchRun, JsonRowsOfOneContactAgreeHoweverTheyAreMade)
{
    const std::vector<Given> records = {
        {1, "FN31PR", std::nullopt, "W1AW"},
        {2, "fn31pr", std::nullopt, "A\"B\\C"},     // quote and backslash escaped
        {3, "FN31PR", std::nullopt, "DL\xC3\xA4"},  // UTF-8 kept
        {4, "FN31PR", std::nullopt, "X\x01\xFF"},   // a control character, a byte that is no UTF-8
        {5, "FN31", std::nullopt, std::nullopt},    // a square, no call
        {6, "FN31PR05KX", "FN31PR", "W1AW"},        // an extended subsquare inside the own one
    };
    const Outcome json = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Json}, records);
    const std::string rest =
        ",\"qso_date\":null,\"time_on\":null,\"own_locator\":\"JO31IX\",\"latitude_deg\":41.729167,"
        "\"longitude_deg\":-72.708333,\"course_deg\":292,\"long_path_course_deg\":112,\"long_path_km\":34232,\"path\":\"short\"}\n";
    const auto rowOf = [&](const std::string& number, const std::string& call) {
        return "{\"locator\":\"FN31PR\",\"latitude\":\"41\xC2\xBA" "43'45\\\" N\",\"longitude\":\"72\xC2\xBA"
               "42'30\\\" W\",\"direction\":259,\"distance_km\":5845,\"record\":" + number + ",\"call\":" + call + rest;
    };
    std::istringstream rows(json.output);
    std::string row;
    const auto next = [&] {
        std::getline(rows, row);
        return row + "\n";
    };
    EXPECT_EQ(next(), rowOf("1", "\"W1AW\""));
    EXPECT_EQ(next(), rowOf("2", "\"A\\\"B\\\\C\""));
    EXPECT_EQ(next(), rowOf("3", "\"DL\xC3\xA4\""));
    EXPECT_EQ(next(), rowOf("4", "\"X\\u0001\xEF\xBF\xBD\""));
    // The square's centre: 73 W, 41.5 N.
    EXPECT_EQ(next(), "{\"locator\":\"FN31\",\"latitude\":\"41\xC2\xBA" "30'0\\\" N\",\"longitude\":\"73\xC2\xBA"
                      "0'0\\\" W\",\"direction\":259,\"distance_km\":5880,\"record\":5,\"call\":null,\"qso_date\":null,"
                      "\"time_on\":null,\"own_locator\":\"JO31IX\",\"latitude_deg\":41.500000,\"longitude_deg\":-73.000000,"
                      "\"course_deg\":292,\"long_path_course_deg\":112,\"long_path_km\":34197,\"path\":\"short\"}\n");
    EXPECT_EQ(next().find("{\"locator\":\"FN31PR05KX\","), 0u);
    EXPECT_EQ(row.find("\"own_locator\":\"FN31PR\""), row.find(",\"own_locator\"") + 1);
}

TEST(BatchRun, JsonRowsGiveBothCoursesOrNone)
{
    // Courses 180 degrees apart take the texts kept per course; a contact in
    // the own locator has no course at all. The own locator's text, kept too,
    // follows each change of it.
    const std::vector<Given> records = {
        {1, "JO31IX55", std::nullopt, "W1AW"},
        {2, "JO31IX", std::nullopt, "W1AW"},
        {3, "RR99XX", "AA00AA", "W1AW"},
        {4, "JO31IX55", "JO31IX", "W1AW"},
    };
    const Outcome json = runOf(InputFormat::Adif, {.ownLocator = {}, .standardOutput = StandardOutputKind::Json}, records);
    std::istringstream rows(json.output);
    const std::pair<std::string, std::string> expected[] = {
        {"JO31IX", ",\"course_deg\":51,\"long_path_course_deg\":231,\"long_path_km\":40076,"},
        {"JO31IX", ",\"course_deg\":null,\"long_path_course_deg\":null,\"long_path_km\":null,"},
        {"AA00AA", ",\"course_deg\":0,\"long_path_course_deg\":180,\"long_path_km\":20043,"},
        {"JO31IX", ",\"course_deg\":51,\"long_path_course_deg\":231,\"long_path_km\":40076,"},
    };
    for (const auto& [own, columns] : expected) {
        std::string row;
        ASSERT_TRUE(std::getline(rows, row));
        EXPECT_NE(row.find(",\"own_locator\":\"" + own + "\",\"latitude_deg\":"), std::string::npos) << row;
        EXPECT_NE(row.find(",\"longitude_deg\":"), std::string::npos) << row;
        EXPECT_EQ(row.find(columns), row.find(",\"course_deg\":")) << row;
        EXPECT_NE(row.find(columns + "\"path\":\"short\"}"), std::string::npos) << row;
    }
}

TEST(BatchRun, TheLogStopsAtItsLimitWhileRowsGoOn)
{
    std::vector<Given> records;
    for (std::size_t i = 1; i <= 32767 + 3; ++i)
        records.push_back({i, i % 2 ? "IO91WM" : "JN58TD"});

    // Only the log: the window's counter refuses every contact after the
    // limit, which one line tells, naming the first.
    const Outcome logOnly = runOf(InputFormat::PlainList, {}, records);
    EXPECT_EQ(logOnly.errors, "quorvel-calc: line 327680: Integer overflow: the log holds the window's 32767 "
                              "contacts and refuses this one and the 2 contacts after it\n" +
                                  fromStandardPosition("32767 contacts"));
    EXPECT_FALSE(logOnly.everyContactTaken);
    EXPECT_FALSE(logOnly.distances.back());

    // Rows and a log file: every contact gets its row, the log the first 32767.
    const Outcome both =
        runOf(InputFormat::PlainList, {.ownLocator = {}, .standardOutput = StandardOutputKind::Csv, .keepLog = true}, records);
    EXPECT_EQ(both.errors, "quorvel-calc: the log holds the window's 32767 contacts; the 3 contacts after them are "
                           "left out of it\n" +
                               fromStandardPosition("32770 contacts"));
    EXPECT_TRUE(both.everyContactTaken) << "the rows are whole";
    EXPECT_EQ(std::count(both.output.begin(), both.output.end(), '\n'), 1 + 32767 + 3);
    EXPECT_EQ(both.distances.back(), 553);
    EXPECT_EQ(std::count(both.log.begin(), both.log.end(), '\n'), 32767 + 4);
    // 16384 x 474 + 16383 x 553 km: the statistics of the first 32767 contacts.
    EXPECT_TRUE(both.log.ends_with("\nTotal  : 16825815 km.\nBest   :     553 km.\nAverage:     513 km.\n"))
        << both.log.substr(both.log.size() - 80);
    EXPECT_EQ(logOnly.output.substr(logOnly.output.size() - 60), both.log.substr(both.log.size() - 60));

    // Rows alone have no limit and no message.
    const Outcome rows = runOf(InputFormat::PlainList, {.ownLocator = {}, .standardOutput = StandardOutputKind::Json}, records);
    EXPECT_EQ(rows.errors, fromStandardPosition("32770 contacts"));
    EXPECT_TRUE(rows.everyContactTaken);
    EXPECT_EQ(std::count(rows.output.begin(), rows.output.end(), '\n'), 32767 + 3);
}

TEST(BatchRun, AReaderProblemIsReportedWithTheRecordsPlace)
{
    ContactRecord record = recordOf({2, "IO91WM"});
    record.problem = "something is wrong";
    for (const InputFormat format : {InputFormat::Adx, InputFormat::Edi}) {
        TemporaryFile outputFile;
        TemporaryFile errorsFile;
        {
            DescriptorOutput output(outputFile.descriptor());
            DescriptorOutput errors(errorsFile.descriptor());
            BatchRun run(format, {}, output, errors);
            EXPECT_FALSE(run.take(record));
            EXPECT_FALSE(run.everyContactTaken());
        }
        EXPECT_EQ(errorsFile.contents(), format == InputFormat::Adx
                                             ? "quorvel-calc: record 2 (line 20): something is wrong\n"
                                             : "quorvel-calc: line 20: something is wrong\n");
    }
}

}  // namespace
}  // namespace quorvel::cli
