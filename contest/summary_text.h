// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of a scored contest log as text, as a distance histogram and as
// one JSON object. Numbers are written without the locale ('.' as the point).
#pragma once

#include "contest/log_score.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::contest {

/// A table per section: contacts, points, average, ODX, squares, fields,
/// duplicates (listed) and the contacts that score 0 (listed).
std::string summaryText(const std::vector<SectionSummary>& sections);

/// Per section, the scored contacts in 100 km classes up to the ODX as text bars.
std::string histogramText(const std::vector<SectionSummary>& sections);

/// Appends a text of the log (a call, a locator) as a JSON string, quotes included.
using JsonStringWriter = void (*)(std::string& json, std::string_view text);

/// Escapes '"', '\\' and control characters; other bytes go as they are, so
/// that a log's text must be valid UTF-8 for valid JSON.
void appendPlainJsonString(std::string& json, std::string_view text);

/// {"sections":[...]} with every figure of the text form and the histogram,
/// the log's texts written by `appendString`.
std::string summaryJson(const std::vector<SectionSummary>& sections,
                        JsonStringWriter appendString = appendPlainJsonString);

}  // namespace quorvel::contest
