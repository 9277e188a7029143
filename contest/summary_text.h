// The summary of a scored contest log as text, as a distance histogram and as
// one JSON object. Numbers are written without the locale ('.' as the point).
#pragma once

#include "contest/log_score.h"

#include <string>
#include <vector>

namespace quorvel::contest {

/// A table per section: contacts, points, average, ODX, squares, fields,
/// duplicates (listed) and the contacts that score 0 (listed).
std::string summaryText(const std::vector<SectionSummary>& sections);

/// Per section, the scored contacts in 100 km classes up to the ODX as text bars.
std::string histogramText(const std::vector<SectionSummary>& sections);

/// {"sections":[...]} with every figure of the text form and the histogram.
std::string summaryJson(const std::vector<SectionSummary>& sections);

}  // namespace quorvel::contest
