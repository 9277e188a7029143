#include "contest/band.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace quorvel::contest {
namespace {

struct BandEdges {
    const char* name;
    double lowMhz;
    double highMhz;
};

// The ADIF band table (lower and upper edges in MHz).
constexpr std::array<BandEdges, 33> bands{{
    {"2190m", 0.1357, 0.1378}, {"630m", 0.472, 0.479}, {"560m", 0.501, 0.504},
    {"160m", 1.8, 2.0},        {"80m", 3.5, 4.0},      {"60m", 5.06, 5.45},
    {"40m", 7.0, 7.3},         {"30m", 10.1, 10.15},   {"20m", 14.0, 14.35},
    {"17m", 18.068, 18.168},   {"15m", 21.0, 21.45},   {"12m", 24.89, 24.99},
    {"10m", 28.0, 29.7},       {"8m", 40.0, 45.0},     {"6m", 50.0, 54.0},
    {"5m", 54.000001, 69.9},   {"4m", 70.0, 71.0},     {"2m", 144.0, 148.0},
    {"1.25m", 222.0, 225.0},   {"70cm", 420.0, 450.0}, {"33cm", 902.0, 928.0},
    {"23cm", 1240.0, 1300.0},  {"13cm", 2300.0, 2450.0}, {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},   {"3cm", 10000.0, 10500.0}, {"1.25cm", 24000.0, 24250.0},
    {"6mm", 47000.0, 47200.0}, {"4mm", 75500.0, 81000.0}, {"2.5mm", 119980.0, 123000.0},
    {"2mm", 134000.0, 149000.0}, {"1mm", 241000.0, 250000.0}, {"submm", 300000.0, 7500000.0},
}};

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

/// A decimal number at the start of `text` (',' or '.' as the point); the
/// rest is left in `text`.
bool leadingNumber(std::string_view& text, double& value)
{
    std::string digits;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if ((c == '.' || c == ',') && digits.find('.') == std::string::npos)
            digits += '.';
        else
            break;
    }
    if (digits.empty() || digits == ".")
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    text.remove_prefix(i);
    return true;
}

}  // namespace

std::string bandOfFrequencyMhz(double mhz)
{
    for (const BandEdges& band : bands)
        if (mhz >= band.lowMhz && mhz <= band.highMhz)
            return band.name;
    return {};
}

std::string bandOfAdifName(std::string_view name)
{
    const std::string wanted = lower(trimmed(name));
    const auto known = std::find_if(bands.begin(), bands.end(),
                                    [&](const BandEdges& band) { return wanted == band.name; });
    return known == bands.end() ? std::string() : wanted;
}

std::string bandOfAdif(std::string_view band, std::string_view freq)
{
    if (std::string named = bandOfAdifName(band); !named.empty())
        return named;
    std::string_view text = trimmed(freq);
    double mhz = 0;
    if (text.find(',') != std::string_view::npos || !leadingNumber(text, mhz) || !text.empty())
        return {};
    return bandOfFrequencyMhz(mhz);
}

std::string bandOfEdi(std::string_view pband)
{
    std::string_view text = trimmed(pband);
    double value = 0;
    if (!leadingNumber(text, value))
        return {};
    const std::string unit = lower(trimmed(text));
    if (unit.empty() || unit == "mhz")
        return bandOfFrequencyMhz(value);
    if (unit == "ghz")
        return bandOfFrequencyMhz(value * 1000.0);
    if (unit == "khz")
        return bandOfFrequencyMhz(value / 1000.0);
    return {};
}

}  // namespace quorvel::contest
