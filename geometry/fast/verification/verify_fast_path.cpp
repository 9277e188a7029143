// SPDX-License-Identifier: GPL-3.0-or-later
// Compares the fast calculation with the exact one on every locator's centre,
// 18,662,400 of them, or on the cells of another length, seen from each own
// locator given, on all cores.
//
//   verify_fast_path [--length L] [--sample N] [--stride N] [--threads N]
//                    [--random COUNT [--own-length L]] [--seed S] [OWN...]
//
// OWN (a locator of 2 to 12 characters) defaults to JO31IX, the default own
// position. --length gives the contacts' length (6 by default; 2 to 12):
// every cell of it, every N-th with --stride, or N drawn at random with
// --sample. --random adds COUNT own locators of --own-length characters (6 by
// default) drawn with the seed S (default 1), which also draws the sample.
// Prints one line per own locator (contacts, fallbacks to the exact
// calculation for the bearing and for the great circle, differences,
// seconds), then the differences found; exit status 1 when there is any.
#include "geometry/fast/verification/fast_path_check.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: verify_fast_path [--length L] [--sample N] [--stride N] [--threads N]\n"
               "                        [--random COUNT [--own-length L]] [--seed S] [OWN...]\n",
               stderr);
    return 2;
}

std::vector<std::string> randomLocators(int count, unsigned seed, int length)
{
    std::mt19937_64 generator(seed);
    const std::int64_t perAxis = quorvel::verification::cellsPerAxis(length);
    std::uniform_int_distribution<std::int64_t> cell(0, perAxis * perAxis - 1);
    std::vector<std::string> locators;
    for (int i = 0; i < count; ++i)
        locators.push_back(quorvel::verification::locatorOfCell(length, cell(generator)));
    return locators;
}

}  // namespace

int main(int argc, char* argv[])
{
    quorvel::verification::Options options;
    std::vector<std::string> owns;
    int randomCount = 0;
    int randomLength = 6;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--stride" && hasValue)
            options.stride = std::atoll(argv[++i]);
        else if (argument == "--threads" && hasValue)
            options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (argument == "--random" && hasValue)
            randomCount = std::atoi(argv[++i]);
        else if (argument == "--seed" && hasValue)
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (argument == "--length" && hasValue)
            options.length = std::atoi(argv[++i]);
        else if (argument == "--sample" && hasValue)
            options.sample = std::atoll(argv[++i]);
        else if (argument == "--own-length" && hasValue)
            randomLength = std::atoi(argv[++i]);
        else if (!argument.empty() && argument[0] == '-')
            return usage();
        else
            owns.emplace_back(argument);
    }
    if (randomLength < 2 || randomLength > 12 || randomLength % 2 != 0)
        return usage();
    options.seed = seed;
    for (const std::string& locator : randomLocators(randomCount, seed, randomLength))
        owns.push_back(locator);
    if (owns.empty())
        owns.emplace_back("JO31IX");

    std::int64_t contacts = 0, fallbacks = 0, greatCircleFallbacks = 0, differences = 0;
    std::vector<std::pair<std::string, quorvel::verification::Difference>> listed;
    const auto started = std::chrono::steady_clock::now();
    for (const std::string& own : owns) {
        const auto ownStarted = std::chrono::steady_clock::now();
        quorvel::verification::Report report;
        try {
            report = quorvel::verification::compareFromOwnLocator(own, options);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "verify_fast_path: %s\n", error.what());
            return 2;
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - ownStarted;
        // How rare the fallbacks are, where there are any.
        char rarity[40] = "";
        if (report.fallbacks)
            std::snprintf(rarity, sizeof rarity, " (1 in %.0f)",
                          static_cast<double>(report.contacts) / static_cast<double>(report.fallbacks));
        std::printf("own %s: %lld contacts, %lld fallbacks%s, %lld great-circle fallbacks, %lld differences, %.1f s\n",
                    own.c_str(), static_cast<long long>(report.contacts), static_cast<long long>(report.fallbacks),
                    rarity, static_cast<long long>(report.greatCircleFallbacks),
                    static_cast<long long>(report.differences), seconds.count());
        std::fflush(stdout);
        contacts += report.contacts;
        fallbacks += report.fallbacks;
        greatCircleFallbacks += report.greatCircleFallbacks;
        differences += report.differences;
        for (auto& difference : report.listed)
            listed.emplace_back(own, difference);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    std::printf("all %zu own locators: %lld contacts, %lld fallbacks, %lld great-circle fallbacks, %lld differences, "
                "%.1f s\n",
                owns.size(), static_cast<long long>(contacts), static_cast<long long>(fallbacks),
                static_cast<long long>(greatCircleFallbacks), static_cast<long long>(differences), seconds.count());
    for (const auto& [own, d] : listed)
        std::printf("  from %s, %s %s: fast %s, exact %s\n", own.c_str(), d.locator.c_str(), d.what.c_str(),
                    d.fast.c_str(), d.exact.c_str());
    return differences == 0 ? 0 : 1;
}
