// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/contest_scoring.h"

#include <algorithm>

namespace quorvel::cli {

// Keeps a pointer to the report, not a copy, so the report must outlive this object; once set, it
// makes score() and summaries() read the finished results.
ContestScoring::ContestScoring(const contest::ClaimReport& report) : report_(&report)
{
    // emplace leaves an existing key alone, so if two records share a line, the earlier one is
    // found.
    for (std::size_t i = 0; i < report.records.size(); ++i)
        recordOfLine_.emplace(report.records[i].line, i);
}

ContestColumns ContestScoring::score(const ContactRecord& record, std::string_view ownLocator)
{
    if (report_) {
        const auto found = recordOfLine_.find(record.line);
        // A line the report does not hold gets an empty band and 0 points.
        if (found == recordOfLine_.end())
            return {};
        const contest::RecordScore& scored = report_->records[found->second];
        return {scored.band, scored.score.points};
    }
    const std::string& band = record.band;
    auto section = std::find_if(sections_.begin(), sections_.end(),
                                [&](const contest::SectionScore& s) { return s.summary().band == band; });
    if (section == sections_.end()) {
        sections_.emplace_back(std::string(), std::string(band));
        // emplace_back may reallocate and invalidate iterators, so the new section is fetched
        // afresh.
        section = sections_.end() - 1;
    }
    const contest::ContestContact contact{record.line,
                                          std::string(record.call.text()), std::string(record.grid.text()), std::string(ownLocator),
                                          std::string(band)};
    // This also enters the contact in the section that summaries() reads, so call it once per
    // contact.
    return {std::string(band), section->add(contact).points};
}

std::vector<contest::SectionSummary> ContestScoring::summaries() const
{
    if (report_)
        return report_->sections;
    std::vector<contest::SectionSummary> summaries;
    for (const contest::SectionScore& section : sections_)
        summaries.push_back(section.summary());
    return summaries;
}

}  // namespace quorvel::cli
