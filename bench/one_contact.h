// SPDX-License-Identifier: GPL-3.0-or-later
// One contact with everything the main window shows for it, as the benchmarks
// time it: the confirmation and its log line, the count, the coordinate and
// direction texts and the four statistics boxes.
#pragma once

#include "bench/spread_locators.h"
#include "entry/contact_calculator.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace quorvel::bench {

inline void confirmWithEveryText(ContactCalculator& calculator, std::string_view locator)
{
    // A fresh count before the counter's limit: a cheap reset, once every 32767 contacts.
    if (calculator.state().QsoCount == maxContacts)
        calculator.resetStatistics();
    auto contact = calculator.confirm(locator);
    calculator.countContact();
    auto coordinates = calculator.coordinateTexts();
    auto direction = calculator.directionText();
    auto statistics = calculator.statisticsTexts();
    benchmark::DoNotOptimize(contact);
    benchmark::DoNotOptimize(coordinates);
    benchmark::DoNotOptimize(direction);
    benchmark::DoNotOptimize(statistics);
}

}  // namespace quorvel::bench
