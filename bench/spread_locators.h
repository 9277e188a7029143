// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' input: locators spread over the whole grid, the same on every run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bench {

/// The counter's limit: a batch can hold this many contacts.
inline constexpr int maxContacts = 32767;

/// n different locators spread over the whole grid.
inline std::vector<std::string> spreadLocators(int n)
{
    constexpr std::string_view fields = "ABCDEFGHIJKLMNOPQR";
    constexpr std::string_view subsquares = "ABCDEFGHIJKLMNOPQRSTUVWX";
    std::vector<std::string> locators;
    locators.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        locators.push_back({fields[i % 18], fields[(i / 18) % 18], static_cast<char>('0' + (i / 324) % 10),
                            static_cast<char>('0' + (i / 3240) % 10), subsquares[(i * 7) % 24],
                            subsquares[(i * 11) % 24]});
    }
    return locators;
}

}  // namespace quorvel::bench
