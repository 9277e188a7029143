// SPDX-License-Identifier: GPL-3.0-or-later
// What starts a log in a REG1TEST (EDI) file, for every reader of such files.
#pragma once

#include <string_view>

namespace quorvel::contest {

/// Whether `text` begins with `prefix`, ASCII letters in any case.
inline bool startsWithAnyCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    return true;
}

/// The header line that starts a log: "[REG1TEST", in any case, also as
/// "[REGITEST", a typing error that logs as contest robots receive them have.
inline bool startsEdiLog(std::string_view text)
{
    return startsWithAnyCase(text, "[reg1test") || startsWithAnyCase(text, "[regitest");
}

}  // namespace quorvel::contest
