// SPDX-License-Identifier: GPL-3.0-or-later
// One contact three ways, in one binary so that they share the machine's state:
// Quorvel with every text it shows (result line, coordinates, direction and
// statistics boxes), the bare double-precision yardstick (bare_double.h), and
// Hamlib's locator2longlat and qrb at debug level NONE. All three go through
// the same 4,096 locators, seen from JO31IX.
//
// bench/contact-comparison runs it and prints the ratios.
#include "bench/bare_double.h"
#include "bench/one_contact.h"
#include "bench/spread_locators.h"
#include "entry/contact_calculator.h"

#include <benchmark/benchmark.h>
#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <string>
#include <vector>

// Exported by libhamlib and documented, but left out of its header.
extern "C" int locator2longlat(double* longitude, double* latitude, const char* locator);

namespace {

using quorvel::bench::spreadLocators;

const std::vector<std::string>& locators()
{
    static const std::vector<std::string> spread = spreadLocators(4096);
    return spread;
}

void QuorvelContactWithTexts(benchmark::State& benchmarkState)
{
    const std::vector<std::string>& texts = locators();
    quorvel::ContactCalculator calculator;
    std::size_t next = 0;
    for (auto _ : benchmarkState) {
        quorvel::bench::confirmWithEveryText(calculator, texts[next]);
        next = (next + 1) % texts.size();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations());
}
BENCHMARK(QuorvelContactWithTexts);

void BareDoubleContact(benchmark::State& benchmarkState)
{
    const std::vector<std::string>& texts = locators();
    const quorvel::bench::BareDoubleCalculator calculator(*quorvel::bench::centreOf("JO31IX"));
    std::size_t next = 0;
    for (auto _ : benchmarkState) {
        const auto position = quorvel::bench::centreOf(texts[next]);
        auto course = calculator.courseTo(*position);
        benchmark::DoNotOptimize(course);
        next = (next + 1) % texts.size();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations());
}
BENCHMARK(BareDoubleContact);

void HamlibContact(benchmark::State& benchmarkState)
{
    rig_set_debug(RIG_DEBUG_NONE);
    const std::vector<std::string>& texts = locators();
    double ownLongitude = 0, ownLatitude = 0;
    locator2longlat(&ownLongitude, &ownLatitude, "JO31IX");
    std::size_t next = 0;
    for (auto _ : benchmarkState) {
        double longitude = 0, latitude = 0, distance = 0, azimuth = 0;
        int status = locator2longlat(&longitude, &latitude, texts[next].c_str());
        status |= qrb(ownLongitude, ownLatitude, longitude, latitude, &distance, &azimuth);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(distance);
        benchmark::DoNotOptimize(azimuth);
        next = (next + 1) % texts.size();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations());
}
BENCHMARK(HamlibContact);

}  // namespace
