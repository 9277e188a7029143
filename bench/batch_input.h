// SPDX-License-Identifier: GPL-3.0-or-later
// The batch programs' shared input reading: a file of locators, one per line,
// blanks around it ignored, small letters taken as capitals.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvel::bench {

/// The lines of the file, trimmed and in capitals; none when it cannot be read.
inline bool readLocators(const char* path, std::vector<std::string>& locators)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    std::fclose(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        std::size_t first = 0;
        while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
            ++first;
        line.erase(0, first);
        if (line.empty())
            continue;
        for (char& c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        locators.push_back(line);
    }
    return true;
}

}  // namespace quorvel::bench
