// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/log_score.h"

#include "contest/iaru_points.h"

#include <cctype>

namespace quorvel::contest {
namespace {

// Scores one log section contact by contact. Each contact is first looked up among those already
// worked, then its locators are turned into squares, and only one that passes both steps changes
// the points, squares, fields, best distance and histogram. The summary and the table of worked
// keys grow with each call, so contacts must be added in log order.
std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SectionScore::SectionScore(std::string name, std::string band)
{
    summary_.name = std::move(name);
    summary_.band = std::move(band);
}

ScoredContact SectionScore::add(const ContestContact& contact)
{
    ++summary_.contacts;
    ScoredContact result;
    const std::string call = upper(contact.call);
    const std::string key = call + '\n' + contact.band;
    // Contacts without a call are not compared or stored, so two of them can both score.
    if (!call.empty()) {
        // The key is stored before the locators are judged, so a first contact that scores 0 still
        // makes a later one a duplicate. A third contact also refers to the first line, since
        // try_emplace keeps the old entry.
        const auto [earlier, first] = worked_.try_emplace(key, contact.line);
        if (!first) {
            result.verdict = Verdict::Duplicate;
            result.firstLine = earlier->second;
            summary_.duplicates.push_back({contact.line, contact.call, contact.locator,
                                           Verdict::Duplicate, earlier->second});
            return result;
        }
    }

    const std::optional<Square> own = squareOf(contact.ownLocator);
    const LocatorClass received = classifyLocator(contact.locator);
    const std::optional<Square> other = squareOf(contact.locator);
    // The received locator is judged first: when both squares are missing, the verdict names the
    // received one.
    if (!other)
        result.verdict = received == LocatorClass::Square4 ? Verdict::ShortLocator : Verdict::NoLocator;
    else if (!own)
        result.verdict = Verdict::NoOwnSquare;
    if (!own || !other) {
        summary_.unscored.push_back({contact.line, contact.call, contact.locator, result.verdict, 0});
        return result;
    }

    result.verdict = Verdict::Scored;
    result.kilometres = contestKilometres(*own, *other);
    result.points = result.kilometres + 1;
    ++summary_.scoredContacts;
    summary_.points += result.points;
    const std::string locator = upper(contact.locator);
    summary_.squares.insert(locator.substr(0, 4));
    summary_.fields.insert(locator.substr(0, 2));
    // Strictly greater, so the earliest contact keeps the best distance on a tie.
    if (!summary_.odx || result.kilometres > summary_.odx->kilometres)
        summary_.odx = BestDistance{contact.call, contact.locator, result.kilometres};
    // For example, 250 km falls in bin 2, and the histogram grows to 3 entries with zeros in the
    // gaps.
    const std::size_t bin = static_cast<std::size_t>(result.kilometres / 100);
    if (summary_.histogram.size() <= bin)
        summary_.histogram.resize(bin + 1, 0);
    ++summary_.histogram[bin];
    return result;
}

const char* verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Scored: return "scored";
    case Verdict::Duplicate: return "a duplicate scores 0";
    case Verdict::ShortLocator: return "a 4-character locator scores 0";
    case Verdict::NoLocator: return "no locator, scores 0";
    case Verdict::NoOwnSquare: return "no own 6-character square, scores 0";
    }
    return "";
}

}  // namespace quorvel::contest
