// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz corpora, one folder per reader or rewriter, kept as tests: every
// input there, the crafted cases among them, passes the checks that the fuzz
// targets make.
#include "cli/fuzz/reader_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvel::cli::fuzz {
namespace {

TEST(FuzzCorpus, EveryStoredInputPassesTheChecksOfItsReader)
{
    const std::filesystem::path corpora(QUORVEL_FUZZ_CORPORA);
    std::size_t folders = 0;
    for (const auto& folder : std::filesystem::directory_iterator(corpora)) {
        Subject subject{};
        ASSERT_TRUE(subjectNamed(folder.path().filename().string(), subject)) << folder.path();
        ++folders;
        std::size_t inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_EQ(check(subject, bytes), "") << entry.path();
            ++inputs;
        }
        EXPECT_GT(inputs, 0u) << folder.path();
    }
    EXPECT_EQ(folders, 9u) << "a corpus for every reader and rewriter";
}

}  // namespace
}  // namespace quorvel::cli::fuzz
