// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target for one reader or rewriter, chosen when it is built
// (QUORVEL_FUZZ_SUBJECT): a fault found aborts, so that libFuzzer keeps the input.
#include "cli/fuzz/reader_checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvel::cli::fuzz;
    const std::string fault =
        check(Subject::QUORVEL_FUZZ_SUBJECT, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
