// SPDX-License-Identifier: GPL-3.0-or-later
// The bare double-precision batch: every locator of a file through the
// yardstick of bare_double.h, seen from JO31IX, one line per contact (locator,
// distance in km, course in degrees). For bench/batch-comparison.
//
//   bare_double_batch FILE
#include "bench/bare_double.h"
#include "bench/batch_input.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    std::vector<std::string> locators;
    if (argc != 2 || !quorvel::bench::readLocators(argv[1], locators)) {
        std::fputs("usage: bare_double_batch FILE\n", stderr);
        return 2;
    }
    const quorvel::bench::BareDoubleCalculator calculator(*quorvel::bench::centreOf("JO31IX"));
    int refused = 0;
    for (const std::string& locator : locators) {
        const auto position = quorvel::bench::centreOf(locator);
        if (!position) {
            std::fprintf(stderr, "bare_double_batch: %s refused\n", locator.c_str());
            ++refused;
            continue;
        }
        const quorvel::bench::Course course = calculator.courseTo(*position);
        std::printf("%s %7d km. %3d\n", locator.c_str(), course.distanceKm, course.degrees);
    }
    return refused == 0 ? 0 : 1;
}
