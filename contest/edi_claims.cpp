// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/edi_claims.h"

#include "contest/band.h"
#include "contest/edi_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace quorvel::contest {
namespace {

/// One line of the file: its text and the line break after it.
struct Line {
    // Recomputes the points and header figures of an EDI contest log, then either reports where
    // the claims differ or writes the recomputed values into a copy of the text. Both ways split
    // the log into lines, gather the lines into sections and score each section before they read
    // its summary. Lines are known throughout by their index from 0, which ties a header value or
    // record back to its place in the text. Lines, header values and fields are views into the
    // caller's log, which must therefore outlive them.
    std::string_view text;
    // "\n", "\r" or "\r\n", and empty for a last line without a break. Text and ending joined over
    // all lines give the log back byte for byte, which rewriteClaims builds on.
    std::string_view ending;
};

std::vector<Line> splitLines(std::string_view log)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = start;
        while (end < log.size() && log[end] != '\n' && log[end] != '\r')
            ++end;
        std::size_t next = end;
        // CR LF is one break of two characters, a lone CR or LF one of a single character. A break
        // at the very end starts no further, empty line.
        if (next < log.size())
            next += (log[next] == '\r' && next + 1 < log.size() && log[next + 1] == '\n') ? 2 : 1;
        lines.push_back({log.substr(start, end - start), log.substr(end, next - end)});
        start = next;
    }
    return lines;
}

std::string_view trimmed(std::string_view text)
{
    // The cast matters: isspace is undefined for a negative char, which a byte above 127 can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Keeps empty fields, so the positions stay true: "12;;1" gives "12", "" and "1". Even an empty
// text gives one field, so callers may take element 0 without a check.
std::vector<std::string_view> splitFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = text.find(';', start);
        fields.push_back(text.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
        if (semicolon == std::string_view::npos)
            return fields;
        start = semicolon + 1;
    }
}

std::optional<long long> wholeNumber(std::string_view text)
{
    text = trimmed(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the trimmed text, so "12a", an empty text and a value too large for the
    // type all give none. A minus sign is accepted, a plus sign is not.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

/// A header line "Key=value".
struct HeaderLine {
    std::size_t line = 0;  ///< index into the lines
    // Everything after the first equals sign, further semicolon fields included; blanks at its
    // start are kept, so readers trim it.
    std::string_view value;
};

struct Record {
    std::size_t line = 0;
    // At least 10 of them, as readSections sets shorter lines apart, so indexes 2 and 9 exist.
    // Index 10, the claimed points, may be missing and must be checked first.
    std::vector<std::string_view> fields;
    ScoredContact score;
    long long claimedPoints = 0;  ///< recomputed points times the multiplier
};

constexpr long long maxBandMultiplier = 10000;

/// Header lines whose bonuses or multipliers the file does not let us recompute.
constexpr std::string_view bonusKeys[] = {"CWWLB", "CExcs", "CExcB", "CDXCs", "CDXCB"};

struct Section {
    std::size_t startLine = 0;
    std::size_t headerEnd = 0;  ///< index of the line that ends the header (or the line count)
    std::vector<std::pair<std::string, HeaderLine>> header;
    std::vector<Record> records;
    std::vector<std::size_t> shortRecords;  ///< lines with fewer than 10 fields
    // Stays 1 when the header gives none or one that cannot be used.
    long long multiplier = 1;
    bool multiplierUnreadable = false;
    std::vector<std::string> bonuses;  ///< "CWWLs=12;500;1"-like claims we cannot recompute
    SectionSummary summary;
    // The sum of the records' claimedPoints, so the multiplier is already in it and must not be
    // applied again.
    long long qsoPoints = 0;

    // Ignores case and returns the first match, so of a repeated key only the first line is
    // checked and rewritten. The pointer leads into `header` and holds while that vector is left
    // unchanged.
    const HeaderLine* find(std::string_view key) const
    {
        for (const auto& [name, line] : header)
            if (upper(name) == upper(key))
                return &line;
        return nullptr;
    }
};

// Also true for a text that is no number: "0" and "" give false, "500" and "abc" both true. A
// claim that cannot be read must count as a claim, or the total would be compared without it.
bool nonZeroNumber(std::string_view text)
{
    const std::optional<long long> value = wholeNumber(text);
    return !trimmed(text).empty() && (!value || *value != 0);
}

// Walks the lines once and remembers which part of a section it is in; only a line that begins
// with "[" changes that. Lines before the first section, and those under a bracket line of another
// kind, are passed over. Only the structure is filled in here: scores and sums wait for
// scoreSection.
std::vector<Section> readSections(const std::vector<Line>& lines)
{
    std::vector<Section> sections;
    enum class Within { Nothing, Header, Records, Other } within = Within::Nothing;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = trimmed(lines[i].text);
        if (startsWithNoCase(text, "[")) {
            // Must come before a new section is added, since back() would then be the new one and
            // the header just finished would keep the line count as its end.
            if (within == Within::Header && !sections.empty())
                sections.back().headerEnd = i;
            if (startsEdiLog(text)) {
                sections.emplace_back();
                sections.back().startLine = i;
                sections.back().headerEnd = lines.size();
                within = Within::Header;
            } else if (!sections.empty() && startsWithNoCase(text, "[QSORecords")) {
                within = Within::Records;
            } else {
                within = Within::Other;
            }
            continue;
        }
        if (sections.empty() || text.empty())
            continue;
        Section& section = sections.back();
        if (within == Within::Header) {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos)
                section.header.emplace_back(std::string(trimmed(text.substr(0, equals))),
                                            HeaderLine{i, text.substr(equals + 1)});
        } else if (within == Within::Records) {
            std::vector<std::string_view> fields = splitFields(text);
            if (fields.size() < 10)
                section.shortRecords.push_back(i);
            else
                section.records.push_back({i, std::move(fields), {}, 0});
        }
    }
    return sections;
}

// Run this just once for a section: qsoPoints is added to and bonuses are appended, so a second
// run would double both. It fills in the multiplier, the bonus claims, the points of each record
// and the summary.
void scoreSection(Section& section)
{
    const HeaderLine* call = section.find("PCall");
    const HeaderLine* own = section.find("PWWLo");
    const HeaderLine* band = section.find("PBand");
    std::string name;
    if (call)
        name = std::string(trimmed(call->value));
    if (own)
        name += (name.empty() ? "" : " ") + std::string(trimmed(own->value));
    SectionScore score(name, band ? bandOfEdiBand(band->value) : std::string());

    if (const HeaderLine* qsos = section.find("CQSOs")) {
        const std::vector<std::string_view> parts = splitFields(qsos->value);
        if (parts.size() >= 2 && !trimmed(parts[1]).empty()) {
            // A band multiplier is a small whole number (1 for 144 MHz, up to a few hundred).
            const std::optional<long long> m = wholeNumber(parts[1]);
            // "57;1" gives multiplier 1. A zero, a negative number, one above the limit or a text
            // marks the multiplier unreadable, and the records are then scored with 1. An empty
            // field is no claim and marks nothing.
            if (m && *m > 0 && *m <= maxBandMultiplier)
                section.multiplier = *m;
            else
                section.multiplierUnreadable = true;
        }
    }
    for (const std::string_view key : bonusKeys)
        if (const HeaderLine* line = section.find(key)) {
            const std::vector<std::string_view> parts = splitFields(line->value);
            const bool counts = key == "CExcs" || key == "CDXCs";
            // CExcs and CDXCs: claimed count;bonus;multiplier; the others a bonus.
            const bool claims = counts ? std::any_of(parts.begin(), parts.end(), nonZeroNumber) : nonZeroNumber(line->value);
            if (claims)
                section.bonuses.push_back(std::string(key) + "=" + std::string(trimmed(line->value)));
        }
    if (const HeaderLine* squares = section.find("CWWLs")) {
        const std::vector<std::string_view> parts = splitFields(squares->value);
        const bool bonus = parts.size() >= 2 && nonZeroNumber(parts[1]);
        // A multiplier of 1 changes nothing and is no claim: "12;0;1" passes, while "12;500;1" is
        // kept as a bonus and "12;0;2" for its multiplier. The count in front is compared on its
        // own later.
        const bool multiplier = parts.size() >= 3 && nonZeroNumber(parts[2]) && wholeNumber(parts[2]) != 1;
        if (bonus || multiplier)
            section.bonuses.push_back("CWWLs=" + std::string(trimmed(squares->value)));
    }

    const std::string ownLocator = own ? std::string(trimmed(own->value)) : std::string();
    for (Record& record : section.records) {
        // The contact gets the line number counted from 1, and the third and tenth fields as call
        // and locator.
        ContestContact contact{record.line + 1, std::string(trimmed(record.fields[2])),
                               std::string(trimmed(record.fields[9])), ownLocator, score.summary().band};
        record.score = score.add(contact);
        record.claimedPoints = record.score.points * section.multiplier;
        section.qsoPoints += record.claimedPoints;
    }
    // Taken after the loop, so that it covers every contact of the section.
    section.summary = score.summary();
}

// When false, checkClaims writes a note instead of comparing CToSc, and rewriteClaims leaves that
// line as it stands and adds none.
bool totalRecomputable(const Section& section) { return section.bonuses.empty() && !section.multiplierUnreadable; }

std::string odxText(const SectionSummary& summary)
{
    if (!summary.odx)
        return {};
    return summary.odx->call + ";" + summary.odx->locator + ";" + std::to_string(summary.odx->kilometres);
}

std::string lineRef(std::size_t index) { return "line " + std::to_string(index + 1); }

}  // namespace

ClaimReport checkClaims(std::string_view log)
{
    const std::vector<Line> lines = splitLines(log);
    std::vector<Section> sections = readSections(lines);
    ClaimReport report;
    if (sections.empty())
        report.notes.push_back("no [REG1TEST section: nothing checked");
    for (std::size_t s = 0; s < sections.size(); ++s) {
        Section& section = sections[s];
        scoreSection(section);
        const std::string where = "section " + std::to_string(s + 1) + " (" + lineRef(section.startLine) + ")";
        for (const std::size_t line : section.shortRecords)
            report.notes.push_back(lineRef(line) + ": fewer than 10 fields, not a QSO record, not scored");
        for (const Record& record : section.records) {
            report.records.push_back({record.line + 1, s + 1, section.summary.band, record.score, record.claimedPoints});
            const std::string call(trimmed(record.fields[2]));
            const std::string locator(trimmed(record.fields[9]));
            const std::string who = call + (locator.empty() ? "" : " " + locator);
            // With exactly 10 fields there is no claim to read; the `continue` keeps the code
            // below from reaching for fields[10].
            if (record.fields.size() < 11) {
                report.recordDifferences.push_back(lineRef(record.line) + ": " + who + " claims no points, recomputed "
                                                   + std::to_string(record.claimedPoints));
                continue;
            }
            const std::optional<long long> claimed = wholeNumber(record.fields[10]);
            if (!claimed || *claimed != record.claimedPoints)
                report.recordDifferences.push_back(
                    lineRef(record.line) + ": " + who + " claims "
                    + (claimed ? std::to_string(*claimed) : "\"" + std::string(record.fields[10]) + "\"")
                    + " points, recomputed " + std::to_string(record.claimedPoints));
        }

        const SectionSummary& summary = section.summary;
        // A missing line becomes a note, a differing one a header difference. The comparison is
        // one of text without regard to case, so "057" differs from "57". Only `claimed` is
        // compared, but the message quotes the whole value of the line.
        auto compare = [&](std::string_view key, const std::string& claimed, const std::string& recomputed) {
            const HeaderLine* line = section.find(key);
            if (!line)
                report.notes.push_back(where + ": no " + std::string(key) + " line, recomputed " + recomputed);
            else if (upper(claimed) != upper(recomputed))
                report.headerDifferences.push_back(lineRef(line->line) + ": " + std::string(key) + " claims "
                                                   + std::string(trimmed(line->value)) + ", recomputed " + recomputed);
        };
        auto firstField = [&](std::string_view key) -> std::string {
            const HeaderLine* line = section.find(key);
            return line ? std::string(trimmed(splitFields(line->value)[0])) : std::string();
        };
        compare("CQSOs", firstField("CQSOs"), std::to_string(summary.scoredContacts));
        compare("CQSOP", firstField("CQSOP"), std::to_string(section.qsoPoints));
        compare("CWWLs", firstField("CWWLs"), std::to_string(summary.squares.size()));
        if (totalRecomputable(section)) {
            compare("CToSc", firstField("CToSc"), std::to_string(section.qsoPoints));
        } else {
            std::string why;
            for (const std::string& bonus : section.bonuses)
                why += (why.empty() ? "" : ", ") + bonus;
            if (section.multiplierUnreadable)
                why += std::string(why.empty() ? "" : ", ") + "an unreadable band multiplier";
            report.notes.push_back(where + ": CToSc not checked, the header claims " + why
                                   + ", which the log does not let us recompute; checked only the QSO points, QSOs, squares and ODX");
        }
        if (const HeaderLine* line = section.find("CODXC")) {
            const std::vector<std::string_view> parts = splitFields(line->value);
            std::string claimed;
            // With fewer than three fields the claim stays empty, which matches the empty text of
            // a section without a best contact. The distance passes through a number, so "0474"
            // equals 474; one that cannot be read becomes -1 and shows up as a difference.
            if (parts.size() >= 3)
                claimed = std::string(trimmed(parts[0])) + ";" + std::string(trimmed(parts[1])) + ";"
                        + std::to_string(wholeNumber(parts[2]).value_or(-1));
            const std::string recomputed = odxText(summary);
            if (upper(claimed) != upper(recomputed))
                report.headerDifferences.push_back(lineRef(line->line) + ": CODXC claims " + std::string(trimmed(line->value))
                                                   + ", recomputed " + (recomputed.empty() ? "none" : recomputed));
        } else {
            report.notes.push_back(where + ": no CODXC line, recomputed " + (summary.odx ? odxText(summary) : "none"));
        }
        report.sections.push_back(summary);
    }
    return report;
}

// Collects all changes by line index first and joins the text only at the end, so that the indexes
// found by readSections stay valid throughout. Lines without a change come out byte for byte.
std::string rewriteClaims(std::string_view log)
{
    const std::vector<Line> lines = splitLines(log);
    std::vector<Section> sections = readSections(lines);
    std::vector<std::string> replaced(lines.size());
    std::vector<bool> isReplaced(lines.size(), false);
    // One entry more than there are lines, because a header that runs to the end of the log has
    // the line count as its headerEnd.
    std::vector<std::string> insertedBefore(lines.size() + 1);
    const std::string_view fileEnding = !lines.empty() && !lines.front().ending.empty() ? lines.front().ending : "\r\n";

    for (std::size_t s = 0; s < sections.size(); ++s) {
        Section& section = sections[s];
        scoreSection(section);
        for (const Record& record : section.records) {
            // Field 11 replaced in place (added after the 10th when missing).
            const std::string_view raw = lines[record.line].text;
            const std::string points = std::to_string(record.claimedPoints);
            std::size_t start = 0;
            // After ten semicolons `start` is at the first character of field 11. A record of 10
            // fields has only nine, so the search ends at npos and the points are appended. This
            // works on the untrimmed line to keep its other characters.
            for (int semicolons = 0; semicolons < 10 && start != std::string_view::npos; ++semicolons) {
                start = raw.find(';', start);
                if (start != std::string_view::npos)
                    ++start;
            }
            std::string text;
            if (start == std::string_view::npos) {
                text = std::string(raw) + ";" + points;
            } else {
                const std::size_t end = raw.find(';', start);
                text = std::string(raw.substr(0, start)) + points
                     + (end == std::string_view::npos ? std::string() : std::string(raw.substr(end)));
            }
            replaced[record.line] = std::move(text);
            isReplaced[record.line] = true;
        }

        const SectionSummary& summary = section.summary;
        // Keeps the claims behind the first field: of "57;1" only the 57 is replaced and ";1"
        // stays. The default serves only for a line that is missing; one without a semicolon gets
        // nothing added.
        auto restAfterFirst = [&](std::string_view key, std::string_view otherwise) -> std::string {
            const HeaderLine* line = section.find(key);
            if (!line)
                return std::string(otherwise);
            const std::string_view value = trimmed(line->value);
            const std::size_t semicolon = value.find(';');
            return semicolon == std::string_view::npos ? std::string() : std::string(value.substr(semicolon));
        };
        std::vector<std::pair<std::string_view, std::string>> values{
            {"CQSOs", std::to_string(summary.scoredContacts) + restAfterFirst("CQSOs", ";1")},
            {"CQSOP", std::to_string(section.qsoPoints)},
            {"CWWLs", std::to_string(summary.squares.size()) + restAfterFirst("CWWLs", ";0;1")},
        };
        if (totalRecomputable(section))
            values.emplace_back("CToSc", std::to_string(section.qsoPoints));
        // Without a scoring contact there is no best DX: a CODXC line is emptied, none added.
        if (summary.odx || section.find("CODXC"))
            values.emplace_back("CODXC", odxText(summary));
        // Missing lines go after the last header line (before the line that ends the header).
        std::size_t insertAt = section.headerEnd;
        for (const auto& [key, value] : values) {
            if (const HeaderLine* line = section.find(key)) {
                const std::string_view raw = lines[line->line].text;
                const std::size_t equals = raw.find('=');
                // Keeps the key as it was written. The equals sign is there, since readSections
                // takes only lines that have one into the header.
                replaced[line->line] = std::string(raw.substr(0, equals + 1)) + value;
                isReplaced[line->line] = true;
            } else {
                // Several missing keys gather at the same place, in the order of `values`, each
                // with its own line break.
                insertedBefore[insertAt] += std::string(key) + "=" + value + std::string(fileEnding);
            }
        }
    }

    std::string out;
    out.reserve(log.size() + 256);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += insertedBefore[i];
        if (isReplaced[i])
            out += replaced[i];
        else
            out += lines[i].text;
        out += lines[i].ending;
    }
    if (!insertedBefore[lines.size()].empty()) {
        // When the last line has no break, one is needed first, or the first added key would run
        // on from that line's text.
        if (!lines.empty() && lines.back().ending.empty())
            out += fileEnding;
        out += insertedBefore[lines.size()];
    }
    return out;
}

}  // namespace quorvel::contest
