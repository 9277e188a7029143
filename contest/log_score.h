// SPDX-License-Identifier: GPL-3.0-or-later
// The score of a contest log, section by section: each contact's points by the
// IARU Region 1 rule (contest/iaru_points.h), duplicates (the same call again
// on the same band) at 0, and the section's summary.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvel::contest {

/// One contact as the log gives it.
struct ContestContact {
    std::size_t line = 0;     ///< where the contact stands in its file (line or record)
    std::string call;         ///< the worked station
    std::string locator;      ///< the received locator
    std::string ownLocator;   ///< the own locator at the time of the contact
    std::string band;         ///< ADIF band name, "" when unknown
};

/// Why a contact scores what it scores.
enum class Verdict {
    Scored,        ///< both locators name 6-character squares
    Duplicate,     ///< the same call was worked before on the same band in the section
    ShortLocator,  ///< the received locator has 4 characters
    NoLocator,     ///< the received locator is empty or not a locator
    NoOwnSquare,   ///< no own locator of a 6-character square (none chosen, or a shorter one)
};

struct ScoredContact {
    int points = 0;            ///< contest points (0 unless Scored)
    int kilometres = 0;        ///< whole contest kilometres (0 unless Scored)
    Verdict verdict = Verdict::NoLocator;
    std::size_t firstLine = 0; ///< for a duplicate: the line of the first contact
};

struct BestDistance {
    std::string call;
    std::string locator;
    int kilometres = 0;
};

/// A contact that does not count, with its reason.
struct ContactNote {
    std::size_t line = 0;
    std::string call;
    std::string locator;
    Verdict verdict = Verdict::NoLocator;
    std::size_t firstLine = 0;  ///< for a duplicate
};

/// The summary of one section (an EDI log, or one band of an ADIF log).
struct SectionSummary {
    std::string name;            ///< e.g. the EDI header's call and locator, or the band
    std::string band;
    int contacts = 0;            ///< every contact of the section
    int scoredContacts = 0;      ///< contacts with points (not duplicates, both squares known)
    long long points = 0;
    std::optional<BestDistance> odx;
    std::set<std::string> squares;  ///< 4-character squares of the scored contacts
    std::set<std::string> fields;   ///< 2-character fields of the scored contacts
    std::vector<ContactNote> duplicates;
    std::vector<ContactNote> unscored;  ///< not duplicates, but scoring 0
    std::vector<int> histogram;         ///< scored contacts per 100 km class, up to the ODX

    /// Points per contact over all contacts of the section (0 for none).
    double averagePoints() const { return contacts == 0 ? 0.0 : double(points) / contacts; }
};

/// Scores the contacts of one section in their order.
class SectionScore {
public:
    SectionScore(std::string name, std::string band);

    ScoredContact add(const ContestContact& contact);
    const SectionSummary& summary() const { return summary_; }

private:
    SectionSummary summary_;
    std::unordered_map<std::string, std::size_t> worked_;  // call and band, to the line of the first contact
};

/// The text a verdict is reported with ("a 4-character locator scores 0").
const char* verdictText(Verdict verdict);

}  // namespace quorvel::contest
