// SPDX-License-Identifier: GPL-3.0-or-later
// How much one contact costs: from the locator's text to its result line, the
// coordinate and direction texts and the statistics boxes, as the window and
// quorvel-calc compute them.
#include "bench/one_contact.h"
#include "bench/spread_locators.h"
#include "cli/batch_run.h"
#include "cli/output_stream.h"
#include "cli/text_lines.h"
#include "entry/contact_calculator.h"

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using quorvel::bench::maxContacts;
using quorvel::bench::spreadLocators;

void OneContact(benchmark::State& benchmarkState)
{
    const std::vector<std::string> locators = spreadLocators(4096);
    quorvel::ContactCalculator calculator;
    std::size_t next = 0;
    for (auto _ : benchmarkState) {
        quorvel::bench::confirmWithEveryText(calculator, locators[next]);
        next = (next + 1) % locators.size();
    }
    benchmarkState.SetItemsProcessed(benchmarkState.iterations());
}
BENCHMARK(OneContact);

void WholeBatchInProcess(benchmark::State& benchmarkState)
{
    // The list as quorvel-calc reads it, from a file, and its log or rows written to /dev/null.
    char path[] = "/tmp/quorvel-benchmark-XXXXXX";
    const int file = ::mkstemp(path);
    ::unlink(path);
    for (const std::string& locator : spreadLocators(maxContacts)) {
        const std::string line = locator + '\n';
        if (::write(file, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            benchmarkState.SkipWithError("cannot write the input");
    }
    const int nowhere = ::open("/dev/null", O_WRONLY);
    for (auto _ : benchmarkState) {
        ::lseek(file, 0, SEEK_SET);
        quorvel::cli::DescriptorOutput output(nowhere);
        quorvel::cli::DescriptorOutput errors(nowhere);
        quorvel::cli::BatchOptions options;
        options.standardOutput = static_cast<quorvel::cli::StandardOutputKind>(benchmarkState.range(0));
        quorvel::cli::BatchRun batch(quorvel::cli::InputFormat::PlainList, options, output, errors);
        quorvel::cli::InputBuffer input(file);
        quorvel::cli::readPlainList(input, batch);
        batch.finish();
        benchmark::DoNotOptimize(batch.everyContactTaken());
    }
    ::close(nowhere);
    ::close(file);
    benchmarkState.SetItemsProcessed(benchmarkState.iterations() * maxContacts);
}
// The log, CSV rows and JSON rows (StandardOutputKind 0, 1, 2).
BENCHMARK(WholeBatchInProcess)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
