// SPDX-License-Identifier: GPL-3.0-or-later
// The claimed score of a REG1TEST (EDI) contest log checked against the score
// recomputed by the IARU Region 1 rule, and the log rewritten with the
// recomputed values.
//
// A "[REG1TEST" line starts a log section. Its header (up to the next line that
// begins with "[") gives PWWLo (own locator), PBand (band) and the claims:
//   CQSOs=QSOs;band multiplier   CQSOP=QSO points   CWWLs=squares;bonus;multiplier
//   CToSc=total                  CODXC=call;locator;kilometres of the best DX
// In its "[QSORecords" section each line is a record whose 11th ';'-separated
// field claims the contact's points times the band multiplier.
//
// The recomputed claims: QSOs counts the contacts that score (not duplicates,
// both locators 6-character squares); QSO points are the sum of the records'
// points times the band multiplier; squares are the distinct 4-character
// squares of the scoring contacts; the total equals the QSO points when the
// header claims no bonus and no other multiplier (else it is not checked, and
// the report says so); the best DX gives whole contest kilometres.
#pragma once

#include "contest/log_score.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::contest {

/// A QSO record as recomputed.
struct RecordScore {
    std::size_t line = 0;      ///< from 1
    std::size_t section = 0;   ///< from 1
    std::string band;
    ScoredContact score;       ///< the contact's points, without the band multiplier
    long long claimPoints = 0; ///< what its 11th field should say: points times the band multiplier
};

/// The outcome of a check.
struct ClaimReport {
    std::vector<std::string> recordDifferences;  ///< "line 57: DL1ABC JO62QM claims 512 points, recomputed 513"
    std::vector<std::string> headerDifferences;  ///< "line 9: CQSOP claims 1234, recomputed 1240"
    std::vector<std::string> notes;              ///< what could not be checked, and why
    std::vector<SectionSummary> sections;
    std::vector<RecordScore> records;  ///< every QSO record, in file order

    bool differs() const { return !recordDifferences.empty() || !headerDifferences.empty(); }
};

/// Checks every claim of an EDI log (the whole file's bytes).
ClaimReport checkClaims(std::string_view log);

/// The log with each record's 11th field and the header claims set to the
/// recomputed values (missing claim lines added at the end of the header, with
/// the file's line break); every other byte as it was. A total that cannot be
/// recomputed is left as it stands. The rewritten log checks without a
/// difference, and rewriting it again changes nothing.
std::string rewriteClaims(std::string_view log);

}  // namespace quorvel::contest
