// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/band.h"

#include <charconv>
#include <string>

namespace quorvel::contest {

namespace {

// Finds the band name for a frequency given as text. The text is trimmed, its leading number read,
// a unit applied where the format has one, and the result in MHz looked up in a table of ranges
// whose two ends both belong to the band. A text that cannot be read and a frequency between bands
// both give an empty name. A band given by name is only trimmed and put in small letters, not
// looked up.
struct BandEdge {
    double lowest;
    double highest;
    const char* name;
};

// ADIF's band enumeration, MHz.
constexpr BandEdge bands[] = {
    {0.1357, 0.1378, "2190m"}, {0.472, 0.479, "630m"}, {1.8, 2.0, "160m"},    {3.5, 4.0, "80m"},
    {5.06, 5.45, "60m"},       {7.0, 7.3, "40m"},      {10.1, 10.15, "30m"},  {14.0, 14.35, "20m"},
    {18.068, 18.168, "17m"},   {21.0, 21.45, "15m"},   {24.89, 24.99, "12m"}, {28.0, 29.7, "10m"},
    {50, 54, "6m"},            {70, 71, "4m"},         {144, 148, "2m"},      {222, 225, "1.25m"},
    {420, 450, "70cm"},        {902, 928, "33cm"},     {1240, 1300, "23cm"},  {2300, 2450, "13cm"},
    {3300, 3500, "9cm"},       {5650, 5925, "6cm"},    {10000, 10500, "3cm"}, {24000, 24250, "1.25cm"},
};

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/// The leading number of the text, a decimal comma taken as a point; the rest after it.
bool leadingNumber(std::string_view text, double& value, std::string_view& rest)
{
    std::string number;
    std::size_t i = 0;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == ',')) {
        number += text[i] == ',' ? '.' : text[i];
        ++i;
    }
    if (number.empty())
        return false;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The conversion must use up all the collected characters: "1.3.5" stops at the second point
    // and is refused. `value` and `rest` are meant for use only after true is returned.
    if (error != std::errc() || end != number.data() + number.size())
        return false;
    rest = text.substr(i);
    return true;
}

std::string bandOf(double megahertz)
{
    for (const BandEdge& band : bands)
        if (megahertz >= band.lowest && megahertz <= band.highest)
            return band.name;
    return {};
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string bandName(std::string_view band)
{
    std::string name(trimmed(band));
    for (char& c : name)
        c = lower(c);
    return name;
}

std::string bandOfFrequency(std::string_view megahertz)
{
    double value = 0;
    std::string_view rest;
    const std::string_view text = trimmed(megahertz);
    // Text after the number is refused, so "14.2 MHz" gives no band here, although bandOfEdiBand
    // would read it.
    if (!leadingNumber(text, value, rest) || !rest.empty())
        return {};
    return bandOf(value);
}

std::string bandOfEdiBand(std::string_view pband)
{
    double value = 0;
    std::string_view rest;
    if (!leadingNumber(trimmed(pband), value, rest))
        return {};
    // bandName serves here to trim the unit and make it small: "1,3 GHz" gives 1.3 and "ghz", then
    // 1300 MHz, which is the upper end of "23cm" and still inside it.
    const std::string unit = bandName(rest);
    if (unit == "khz")
        value /= 1000;
    else if (unit == "ghz")
        value *= 1000;
    else if (!unit.empty() && unit != "mhz")
        return {};
    return bandOf(value);
}

}  // namespace quorvel::contest
