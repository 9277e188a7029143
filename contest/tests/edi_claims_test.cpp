// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/edi_claims.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvel::contest {
namespace {

// Reads a fixture in binary mode, so that its CR LF line ends reach the code under test unchanged.
// A file that cannot be opened gives an empty text, which is reported here by name; the calling
// test still goes on.
std::string fixture(const char* name)
{
    std::ifstream in(std::string(CONTEST_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// Splits a text into lines that keep their line break, so that comparing two lines also compares
// CR LF with LF. "a\nb" gives "a\n" and "b"; a final line break adds no empty line after it.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a further '\n' the rest of the text is the last line; npos has to be handled
        // apart, since npos + 1 would wrap to 0.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(EdiClaims, RightClaimsAgree)
{
    const ClaimReport report = checkClaims(fixture("right-claims.edi"));
    EXPECT_FALSE(report.differs());
    EXPECT_TRUE(report.recordDifferences.empty());
    EXPECT_TRUE(report.headerDifferences.empty());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.notes.empty()) << report.notes.front();
    ASSERT_EQ(report.sections.size(), 1u);
    const SectionSummary& s = report.sections[0];
    EXPECT_EQ(s.band, "2m");
    EXPECT_EQ(s.points, 1220);
    // The duplicate is among the 6 contacts, though it adds no points.
    EXPECT_EQ(s.contacts, 6);
    EXPECT_EQ(s.duplicates.size(), 1u);
}

// Logs as contest robots receive them: "[REGITEST" is a typing error of the
// header, which the contact reader takes as well.
TEST(EdiClaims, AMistypedHeaderStartsALogAsTheRightOne)
{
    std::string log = fixture("right-claims.edi");
    const std::size_t header = log.find("[REG1TEST");
    ASSERT_NE(header, std::string::npos);
    // Both spellings are 9 characters long, so nothing else in the log moves. The replacement is
    // in small letters too, so the header has to be recognised in either case.
    log.replace(header, 9, "[regitest");
    const ClaimReport report = checkClaims(log);
    EXPECT_FALSE(report.differs());
    ASSERT_EQ(report.sections.size(), 1u);
    EXPECT_EQ(report.sections[0].points, 1220);
    EXPECT_EQ(report.sections[0].contacts, 6);
}

TEST(EdiClaims, WrongClaimsAreReportedWithTheirLines)
{
    const ClaimReport report = checkClaims(fixture("wrong-claims.edi"));
    EXPECT_TRUE(report.differs());
    // Points are the whole kilometres plus 1, while CODXC claims kilometres: the same G4XYZ
    // contact stands as 474 points here and as 473 in the header difference below.
    EXPECT_EQ(report.recordDifferences, (std::vector<std::string>{"line 19: G4XYZ IO91WM claims 475 points, recomputed 474"}));
    EXPECT_EQ(report.headerDifferences, (std::vector<std::string>{
                                            "line 8: CQSOP claims 1234, recomputed 1220",
                                            "line 12: CODXC claims DL1ABC;JO62QM;458, recomputed G4XYZ;IO91WM;473",
                                        }));
}

TEST(EdiClaims, RoverSectionsScoreApart)
{
    const ClaimReport report = checkClaims(fixture("rover.edi"));
    ASSERT_EQ(report.sections.size(), 2u);
    EXPECT_EQ(report.sections[0].name, "PA0XYZ/P JO31IX");
    EXPECT_EQ(report.sections[0].points, 458);
    EXPECT_EQ(report.sections[0].band, "70cm");
    // The same call in the next section, from another square, is no duplicate;
    // twice in that section, the second scores 0.
    EXPECT_EQ(report.sections[1].points, 558 + 372);
    ASSERT_EQ(report.sections[1].duplicates.size(), 1u);
    EXPECT_EQ(report.sections[1].duplicates[0].line, 17u);
    ASSERT_EQ(report.records.size(), 5u);
    // Records are listed across sections in file order: two belong to section 1, so index 3 is the
    // second record of section 2. Section numbers count from 1, unlike the index into sections.
    EXPECT_EQ(report.records[3].line, 17u);
    EXPECT_EQ(report.records[3].section, 2u);
    EXPECT_EQ(report.records[3].score.verdict, Verdict::Duplicate);
    EXPECT_EQ(report.records[4].score.points, 372);
    EXPECT_EQ(report.recordDifferences, (std::vector<std::string>{"line 17: DL1ABC JO62QM claims 558 points, recomputed 0"}));
    // Section 1 holds two records, but the one with the 4-character locator JN58 scores 0 and is
    // not counted, which leaves 1.
    EXPECT_EQ(report.headerDifferences, (std::vector<std::string>{"line 6: CQSOs claims 2;1, recomputed 1"}));
    // Missing claim lines are said, not passed over.
    EXPECT_FALSE(report.notes.empty());
    EXPECT_NE(report.notes[0].find("no CQSOP line, recomputed 458"), std::string::npos) << report.notes[0];
}

TEST(EdiClaims, BandMultiplierAndBonuses)
{
    // The second value of CQSOs is the band multiplier: 458 points times 2 make the 916 of CQSOP.
    // CToSc adds the bonus of 500 for one square, 916 + 500 = 1416.
    const std::string log =
        "[REG1TEST;1]\n"
        "PWWLo=JO31IX\n"
        "CQSOs=1;2\n"
        "CQSOP=916\n"
        "CWWLs=1;500;1\n"
        "CToSc=1416\n"
        "[QSORecords;1]\n"
        "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM;458;;N;N;\n";
    const ClaimReport report = checkClaims(log);
    // Field 11 carries the points times the band multiplier.
    EXPECT_EQ(report.recordDifferences, (std::vector<std::string>{"line 8: DL1ABC JO62QM claims 458 points, recomputed 916"}));
    EXPECT_TRUE(report.headerDifferences.empty());
    // A bonus per square: the total is not checked, and the report says so.
    ASSERT_FALSE(report.notes.empty());
    // The wanted note may stand among others, so the whole list is searched instead of one
    // position.
    bool said = false;
    for (const std::string& note : report.notes)
        said = said || note.find("CToSc not checked, the header claims CWWLs=1;500;1") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(EdiClaims, RewrittenLogChangesOnlyTheClaims)
{
    const std::string input = fixture("wrong-claims.edi");
    const std::string output = rewriteClaims(input);
    const std::vector<std::string> before = linesOf(input), after = linesOf(output);
    // The header already has its claim lines, so none is added and equal indexes mean the same
    // line. The loop relies on this, hence ASSERT.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::size_t line = i + 1;
        if (line == 8)
            EXPECT_EQ(after[i], "CQSOP=1220\r\n");
        else if (line == 12)
            EXPECT_EQ(after[i], "CODXC=G4XYZ;IO91WM;473\r\n");
        else if (line == 19)
            EXPECT_EQ(after[i], "240504;1420;G4XYZ;1;59;004;59;005;;IO91WM;474;;N;N;\r\n");
        else
            EXPECT_EQ(after[i], before[i]) << "line " << line;
    }
    // Checking the output again shows that the written claims are the ones the checker computes.
    const ClaimReport again = checkClaims(output);
    EXPECT_FALSE(again.differs());
    EXPECT_EQ(again.sections[0].points, 1220);
    // A right log is its own rewriting.
    EXPECT_EQ(rewriteClaims(fixture("right-claims.edi")), fixture("right-claims.edi"));
}

TEST(EdiClaims, MissingClaimLinesAreAddedAtTheEndOfTheHeader)
{
    const std::string input = fixture("rover.edi");
    const std::string output = rewriteClaims(input);
    const std::vector<std::string> after = linesOf(output);
    // Section 1 keeps its CQSOs line (set) and gains the others before [QSORecords.
    EXPECT_EQ(after[5], "CQSOs=1;1\r\n");
    EXPECT_EQ(after[6], "CQSOP=458\r\n");
    // One square, no bonus, multiplier 1: the total in CToSc therefore equals the 458 points. The
    // square of JN58 is not counted, as its contact scores nothing.
    EXPECT_EQ(after[7], "CWWLs=1;0;1\r\n");
    EXPECT_EQ(after[8], "CToSc=458\r\n");
    EXPECT_EQ(after[9], "CODXC=DL1ABC;JO62QM;457\r\n");
    EXPECT_EQ(after[10], "[QSORecords;2]\r\n");
    // The record that scores 0 keeps its claim of 0 and its 4-character locator.
    EXPECT_EQ(after[12], "240504;1412;OK1KPA;1;59;002;59;034;;JN58;0;;N;N;\r\n");
    const ClaimReport again = checkClaims(output);
    EXPECT_FALSE(again.differs());
    EXPECT_TRUE(again.notes.empty()) << again.notes.front();
    EXPECT_EQ(again.sections[1].points, 558 + 372);
}

TEST(EdiClaims, RecordsWithoutAPointsFieldGainOne)
{
    // The first record stops after the locator, its tenth field, so the points have to be appended
    // as an eleventh. The second has only four fields: it gives no difference and is written back
    // as it was.
    const std::string log = "[REG1TEST;1]\nPWWLo=JO31IX\n[QSORecords;2]\n"
                            "240504;1405;DL1ABC;1;59;001;59;012;;JO62QM\n"
                            "240504;1405;G4;1\n";
    const ClaimReport report = checkClaims(log);
    EXPECT_EQ(report.recordDifferences, (std::vector<std::string>{"line 4: DL1ABC JO62QM claims no points, recomputed 458"}));
    const std::string output = rewriteClaims(log);
    // The leading '\n' ties the match to the start of a line, and the two records are matched
    // together to show that nothing comes between them.
    EXPECT_NE(output.find("\n240504;1405;DL1ABC;1;59;001;59;012;;JO62QM;458\n240504;1405;G4;1\n"), std::string::npos) << output;
    // LF kept as the file's line break for the added lines.
    EXPECT_NE(output.find("PWWLo=JO31IX\nCQSOs=1;1\nCQSOP=458\n"), std::string::npos) << output;
}

}  // namespace
}  // namespace quorvel::contest
