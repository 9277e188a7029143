// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/summary_text.h"

#include <algorithm>
#include <charconv>

namespace quorvel::contest {
namespace {

// Turns section summaries into three outputs: a table, a bar chart of distances and one JSON
// object. The two text forms share a walk over the sections that writes the headings and blank
// lines and calls a function for each section's body. The JSON form builds its own nesting and
// passes every text value through the string writer it is given. Nothing is scored here: the
// figures come from the summaries, with only the average, the counts, the bar lengths and the
// class limits worked out on the way.
std::string number(long long value) { return std::to_string(value); }

// One digit after the point, so 1234 points over 5 contacts give 246.8. A contact scores at most
// 20017 points (half a great circle is 20016 km), so an average needs few of the 32 characters.
std::string decimal(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

// Text already as wide as the column comes back whole, never cut.
std::string padLeft(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}


// The index counts from 0 but is shown from 1. With both name and band the two are joined by a
// comma; with only a band, the band follows the colon instead.
std::string heading(const SectionSummary& s, std::size_t index)
{
    std::string text = "Section " + number(static_cast<long long>(index + 1));
    if (!s.name.empty())
        text += ": " + s.name;
    if (!s.band.empty())
        text += (s.name.empty() ? ": " : ", ") + s.band;
    return text + '\n';
}

std::string row(const char* label, const std::string& value)
{
    std::string text = "  ";
    text += label;
    // A label may have at most 16 characters: the subtraction is unsigned, and a longer one would
    // wrap to a huge count. "average points" has 14 and gets 2 spaces.
    text.append(16 - std::string_view(label).size(), ' ');
    return text + value + '\n';
}

// Both limits are inclusive because kilometres are whole: bin 2 gives "200-299 km".
std::string histogramClass(std::size_t bin)
{
    return number(static_cast<long long>(bin * 100)) + "-" + number(static_cast<long long>(bin * 100 + 99)) + " km";
}

/// Each section's text under its heading, an empty line between sections.
template <typename SectionText>
std::string perSection(const std::vector<SectionSummary>& sections, SectionText sectionText)
{
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += heading(sections[i], i);
        text += sectionText(sections[i]);
    }
    return text;
}

}  // namespace

void appendPlainJsonString(std::string& json, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    json += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += hex[byte >> 4];
            json += hex[byte & 15];
        } else {
            json += c;
        }
    }
    json += '"';
}

std::string summaryText(const std::vector<SectionSummary>& sections)
{
    return perSection(sections, [](const SectionSummary& s) {
        std::string text = row("contacts", number(s.contacts));
        text += row("points", number(s.points));
        text += row("average points", decimal(s.averagePoints()));
        // The best distance is unset until a contact scores, so a section with none shows "none".
        text += row("ODX", s.odx ? s.odx->call + " " + s.odx->locator + " " + number(s.odx->kilometres) + " km"
                                 : std::string("none"));
        text += row("squares", number(static_cast<long long>(s.squares.size())));
        text += row("fields", number(static_cast<long long>(s.fields.size())));
        text += row("duplicates", number(static_cast<long long>(s.duplicates.size())));
        for (const ContactNote& d : s.duplicates)
            text += "    line " + number(static_cast<long long>(d.line)) + ": " + d.call + " (first on line "
                  + number(static_cast<long long>(d.firstLine)) + ")\n";
        // This row appears only when there is something to list, while the duplicates row is
        // written even for 0. The two lists do not overlap: contacts equals scored plus duplicates
        // plus unscored.
        if (!s.unscored.empty()) {
            text += row("not scored", number(static_cast<long long>(s.unscored.size())));
            for (const ContactNote& n : s.unscored)
                text += "    line " + number(static_cast<long long>(n.line)) + ": " + n.call
                      + (n.locator.empty() ? std::string() : " " + n.locator) + ": " + verdictText(n.verdict) + '\n';
        }
        return text;
    });
}

std::string histogramText(const std::vector<SectionSummary>& sections)
{
    return perSection(sections, [](const SectionSummary& s) {
        constexpr int widest = 50;
        std::string text;
        // The guard matters: on an empty histogram max_element returns the end iterator, which
        // must not be dereferenced.
        const int most = s.histogram.empty() ? 0 : *std::max_element(s.histogram.begin(), s.histogram.end());
        for (std::size_t bin = 0; bin < s.histogram.size(); ++bin) {
            // With a fullest class of 200, a count of 120 gives 120 * 50 / 200 = 30 marks, and a
            // count of 3 gives 0, raised to 1. Up to 50, each contact is one mark, which also
            // keeps a zero maximum out of the division.
            const int count = s.histogram[bin];
            // Bars scaled to the fullest class; a class with contacts shows at least one mark.
            const int marks = most <= widest ? count : std::max(count > 0 ? 1 : 0, static_cast<int>(static_cast<long long>(count) * widest / most));
            // Width 15 holds even the farthest class, "20000-20099 km" with 14 characters, so the
            // bars stay aligned.
            text += "  " + padLeft(histogramClass(bin), 15) + " |" + std::string(static_cast<std::size_t>(marks), '#')
                  + " " + number(count) + '\n';
        }
        if (s.histogram.empty())
            text += "  no scored contacts\n";
        return text;
    });
}

std::string summaryJson(const std::vector<SectionSummary>& sections, JsonStringWriter appendString)
{
    // The writer appends to a string and adds the quotes itself; this wrapper returns the result
    // so that it can be used inside the concatenations below.
    const auto jsonString = [appendString](std::string_view text) {
        std::string quoted;
        appendString(quoted, text);
        return quoted;
    };
    std::string json = "{\"sections\":[";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const SectionSummary& s = sections[i];
        if (i > 0)
            json += ',';
        json += "{\"section\":" + number(static_cast<long long>(i + 1)) + ",\"name\":" + jsonString(s.name)
              + ",\"band\":" + jsonString(s.band) + ",\"contacts\":" + number(s.contacts)
              + ",\"scored_contacts\":" + number(s.scoredContacts) + ",\"points\":" + number(s.points)
              + ",\"average_points\":" + decimal(s.averagePoints()) + ",\"odx\":";
        // The key is written in either case, so a reader finds null rather than a missing member.
        if (s.odx)
            json += "{\"call\":" + jsonString(s.odx->call) + ",\"locator\":" + jsonString(s.odx->locator)
                  + ",\"km\":" + number(s.odx->kilometres) + "}";
        else
            json += "null";
        json += ",\"squares\":" + number(static_cast<long long>(s.squares.size()))
              + ",\"fields\":" + number(static_cast<long long>(s.fields.size())) + ",\"duplicates\":[";
        for (std::size_t d = 0; d < s.duplicates.size(); ++d)
            json += std::string(d > 0 ? "," : "") + "{\"line\":" + number(static_cast<long long>(s.duplicates[d].line))
                  + ",\"call\":" + jsonString(s.duplicates[d].call)
                  + ",\"first_line\":" + number(static_cast<long long>(s.duplicates[d].firstLine)) + "}";
        json += "],\"not_scored\":[";
        for (std::size_t n = 0; n < s.unscored.size(); ++n)
            json += std::string(n > 0 ? "," : "") + "{\"line\":" + number(static_cast<long long>(s.unscored[n].line))
                  + ",\"call\":" + jsonString(s.unscored[n].call) + ",\"locator\":" + jsonString(s.unscored[n].locator)
                  + ",\"reason\":" + jsonString(verdictText(s.unscored[n].verdict)) + "}";
        json += "],\"histogram\":[";
        // Empty classes are written too, with 0 contacts, so an entry's position times 100 equals
        // its from_km.
        for (std::size_t bin = 0; bin < s.histogram.size(); ++bin)
            json += std::string(bin > 0 ? "," : "") + "{\"from_km\":" + number(static_cast<long long>(bin * 100))
                  + ",\"to_km\":" + number(static_cast<long long>(bin * 100 + 99))
                  + ",\"contacts\":" + number(s.histogram[bin]) + "}";
        json += "]}";
    }
    // Without sections the result is still a complete object with an empty array.
    return json + "]}\n";
}

}  // namespace quorvel::contest
