#include "cli/batch_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

TEST(BatchRun, CsvFieldsAreQuotedByRfc4180)
{
    struct Case {
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {"IO91WM", "IO91WM"},
        {"264\xBA", "264\xBA"},
        {"", ""},
        {"51\xBA" "58'45\" N", "\"51\xBA" "58'45\"\" N\""},
        {"a,b", "\"a,b\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"it's", "it's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string row = "before,";
        appendCsvField(row, c.text);
        EXPECT_EQ(row, "before," + c.field);
    }
}

TEST(BatchRun, LogCsvAndRefusalsOfAMixedRun)
{
    const std::vector<InputItem> items = {
        {1, "JN58TD", "JN58TD"},  {2, "ZO31VO", "ZO31VO"}, {4, "io91wm", "io91wm"},
        {5, "", ""},              {6, "JO31IX45", "JO31IX"}, {7, "IO91 WM", "IO91 WM"},
    };
    const BatchOutput output = runBatch(items, {.ownLocator = "JN58TD", .csv = true});
    EXPECT_EQ(output.log,
              "Own Loc.: JN58TD\n"
              "JN58TD      0 km.\n"
              "IO91WM    923 km.\n"
              "JO31IX    553 km.\n"
              "\n"
              "Total  :    1476 km.\n"
              "Best   :     923 km.\n"
              "Average:     492 km.\n");
    EXPECT_EQ(output.csv,
              "locator,latitude,longitude,direction,distance_km\n"
              "JN58TD,\"48\xBA" "8'45\"\" N\",\"11\xBA" "37'30\"\" E\",,0\n"
              "IO91WM,\"51\xBA" "31'15\"\" N\",\"0\xBA" "7'30\"\" W\",294\xBA,923\n"
              "JO31IX,\"51\xBA" "58'45\"\" N\",\"6\xBA" "42'30\"\" E\",321\xBA,553\n");
    EXPECT_EQ(output.refusals,
              "quorvel-calc: line 2: \"ZO31VO\" is not a valid locator\n"
              "quorvel-calc: line 5: \"\" is not a valid locator\n"
              "quorvel-calc: line 7: \"IO91 WM\" is not a valid locator\n");
    EXPECT_FALSE(output.everyItemTaken);
}

TEST(BatchRun, EveryItemTakenWithoutRefusals)
{
    const BatchOutput output = runBatch({{1, "IO91WM", "IO91WM"}}, {});
    EXPECT_TRUE(output.everyItemTaken);
    EXPECT_EQ(output.refusals, "");
    EXPECT_EQ(output.log, "IO91WM    474 km.\n\nTotal  :     474 km.\nBest   :     474 km.\nAverage:     474 km.\n");
    EXPECT_EQ(output.csv, "") << "no CSV unless asked for";
}

TEST(BatchRun, ContactsBeyondTheCounterAreRefusedEachWithIntegerOverflow)
{
    std::vector<InputItem> items(32767, InputItem{0, "IO91WM", "IO91WM"});
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].number = i + 1;
    items.push_back({32768, "JN58TD", "JN58TD"});
    items.push_back({32769, "JN58T", "JN58T"});
    items.push_back({32771, "KP20LE", "KP20LE"});

    const BatchOutput output = runBatch(items, {.ownLocator = "JO31IX"});
    EXPECT_EQ(output.refusals,
              "quorvel-calc: line 32768: Integer overflow\n"
              "quorvel-calc: line 32769: \"JN58T\" is not a valid locator\n"
              "quorvel-calc: line 32771: Integer overflow\n");
    EXPECT_FALSE(output.everyItemTaken);
    // The own locator's confirmation takes no place from the contacts.
    EXPECT_TRUE(output.log.starts_with("Own Loc.: JO31IX\nIO91WM    474 km.\n"));
    EXPECT_TRUE(output.log.ends_with("IO91WM    474 km.\n\nTotal  : 15531558 km.\nBest   :     474 km.\n"
                                     "Average:     474 km.\n"));
}

}  // namespace
}  // namespace quorvel::cli
