// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/log_score.h"
#include "contest/summary_text.h"

#include <gtest/gtest.h>

namespace quorvel::contest {
namespace {

// Builds a contact with defaults for the common case, 2m worked from JO31IX. The parameters end
// with band and own locator, but the braces below take the own locator first; swapping them would
// still compile, as both are strings.
ContestContact contact(std::size_t line, const char* call, const char* locator, const char* band = "2m",
                       const char* own = "JO31IX")
{
    return {line, call, locator, own, band};
}

TEST(LogScore, ContactsScoreByTheirVerdict)
{
    SectionScore score("PA0XYZ JO31IX", "2m");
    struct Case {
        ContestContact contact;
        int points;
        Verdict verdict;
    };
    const Case cases[] = {
        {contact(1, "DL1ABC", "JO62QM"), 458, Verdict::Scored},
        {contact(2, "PA3ABC", "JO31IX"), 1, Verdict::Scored},
        {contact(3, "OK1KPA", "JN58"), 0, Verdict::ShortLocator},
        {contact(4, "G4XYZ", ""), 0, Verdict::NoLocator},
        {contact(5, "dl1abc", "JO62QM"), 0, Verdict::Duplicate},          // the same call again, other case
        {contact(6, "DL1ABC", "JO62QM", "70cm"), 458, Verdict::Scored},   // another band is no duplicate
        {contact(7, "ON4XX", "JO20AA", "2m", "JO32"), 0, Verdict::NoOwnSquare},
        {contact(8, "OK1KPA", "JN58QM"), 0, Verdict::Duplicate},          // a 0-point contact still counts as worked
    };
    for (const Case& c : cases) {
        const ScoredContact scored = score.add(c.contact);
        EXPECT_EQ(scored.points, c.points) << c.contact.line;
        EXPECT_EQ(scored.verdict, c.verdict) << c.contact.line;
    }
    const SectionSummary& s = score.summary();
    EXPECT_EQ(s.contacts, 8);
    EXPECT_EQ(s.scoredContacts, 3);
    EXPECT_EQ(s.points, 458 + 1 + 458);
    ASSERT_TRUE(s.odx);
    EXPECT_EQ(s.odx->call, "DL1ABC");
    // In kilometres, hence one less than the 458 points of the same contact.
    EXPECT_EQ(s.odx->kilometres, 457);
    // The first four characters of the locators that scored: JN58 and JO20 are missing because
    // their contacts gave no points.
    EXPECT_EQ(s.squares, (std::set<std::string>{"JO62", "JO31"}));
    EXPECT_EQ(s.fields, (std::set<std::string>{"JO"}));
    ASSERT_EQ(s.duplicates.size(), 2u);
    EXPECT_EQ(s.duplicates[0].line, 5u);
    EXPECT_EQ(s.duplicates[0].firstLine, 1u);
    EXPECT_EQ(s.duplicates[1].firstLine, 3u);
    EXPECT_EQ(s.unscored.size(), 3u);
    // 100 km classes up to the ODX: 1 km in the first, 457 km twice in the fifth.
    EXPECT_EQ(s.histogram, (std::vector<int>{1, 0, 0, 0, 2}));
}

TEST(LogScore, SummaryForms)
{
    SectionScore score("PA0XYZ JO31IX", "2m");
    score.add(contact(12, "DL1ABC", "JO62QM"));
    score.add(contact(13, "OK1KPA", "JN58"));
    score.add(contact(14, "DL1ABC", "JO62QM"));
    // The average is taken over all three contacts, the duplicate and the unscored one included:
    // 458 / 3 = 152.7.
    const std::vector<SectionSummary> sections{score.summary()};

    EXPECT_EQ(summaryText(sections),
              "Section 1: PA0XYZ JO31IX, 2m\n"
              "  contacts        3\n"
              "  points          458\n"
              "  average points  152.7\n"
              "  ODX             DL1ABC JO62QM 457 km\n"
              "  squares         1\n"
              "  fields          1\n"
              "  duplicates      1\n"
              "    line 14: DL1ABC (first on line 12)\n"
              "  not scored      1\n"
              "    line 13: OK1KPA JN58: a 4-character locator scores 0\n");
    // Empty classes below the ODX are printed too. The duplicate is left out, so the last class
    // holds 1, and its bar is a single '#', not stretched to full width.
    EXPECT_EQ(histogramText(sections),
              "Section 1: PA0XYZ JO31IX, 2m\n"
              "          0-99 km | 0\n"
              "       100-199 km | 0\n"
              "       200-299 km | 0\n"
              "       300-399 km | 0\n"
              "       400-499 km |# 1\n");
    const std::string json = summaryJson(sections);
    EXPECT_NE(json.find("\"points\":458,\"average_points\":152.7,\"odx\":{\"call\":\"DL1ABC\",\"locator\":\"JO62QM\",\"km\":457}"),
              std::string::npos) << json;
    EXPECT_NE(json.find("\"duplicates\":[{\"line\":14,\"call\":\"DL1ABC\",\"first_line\":12}]"), std::string::npos) << json;
    // The closing bracket in the pattern shows that the class of the ODX is the last one.
    EXPECT_NE(json.find("{\"from_km\":400,\"to_km\":499,\"contacts\":1}]"), std::string::npos) << json;
}

TEST(LogScore, HistogramBarsScaleToTheFullestClass)
{
    SectionScore score("", "2m");
    // Different calls keep the 120 contacts from being duplicates; all lie in the own square, at 0
    // km, and fill the first class.
    for (int i = 0; i < 120; ++i)
        score.add(contact(std::size_t(i + 1), ("C" + std::to_string(i)).c_str(), "JO31IX"));
    score.add(contact(500, "FAR", "JO62QM"));
    const std::string text = histogramText({score.summary()});
    EXPECT_NE(text.find("0-99 km |" + std::string(50, '#') + " 120\n"), std::string::npos) << text;
    // At 50 marks for 120 contacts, one contact is worth 0.42 of a mark, yet a class that is not
    // empty still shows one '#'.
    EXPECT_NE(text.find("400-499 km |# 1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvel::contest
