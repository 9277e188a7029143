// SPDX-License-Identifier: GPL-3.0-or-later
// The contest points of a batch run (--points iaru-r1, --summary): each
// contact's band and points beside its row, and a summary per log section at
// the end.
//
// An ADIF or ADX log (and a list) is scored as it is read, one section per
// band in the order the bands first appear. An EDI log is scored whole before
// the run (contest/edi_claims.h), one section per [REG1TEST block, and its
// records are looked up by their line; its points are measured from each
// section's PWWLo, whatever --own says, as its claims are.
#pragma once

#include "cli/contact_record.h"
#include "contest/edi_claims.h"
#include "contest/log_score.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

/// A contact's contest columns.
struct ContestColumns {
    std::string band;  ///< ADIF band name, "" when unknown
    int points = 0;
};

class ContestScoring {
public:
    /// For ADIF, ADX and lists.
    ContestScoring() = default;
    /// For an EDI log: the scores of its check.
    explicit ContestScoring(const contest::ClaimReport& report);

    /// The columns of a record that gave a contact: its band (the record's,
    /// from ADIF BAND or FREQ; EDI: its section's PBand) and its points, measured (but for EDI)
    /// from `ownLocator`, the one the contact was measured from; "" when that
    /// was the standard position, which nobody chose, and no contest square.
    ContestColumns score(const ContactRecord& record, std::string_view ownLocator);

    /// The sections scored so far (EDI: all of them).
    std::vector<contest::SectionSummary> summaries() const;

private:
    const contest::ClaimReport* report_ = nullptr;
    std::map<std::size_t, std::size_t> recordOfLine_;
    std::vector<contest::SectionScore> sections_;
};

}  // namespace quorvel::cli
