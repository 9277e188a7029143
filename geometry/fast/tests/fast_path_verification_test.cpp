// SPDX-License-Identifier: GPL-3.0-or-later
// The fast calculation returns what the exact one returns, for every locator's
// centre seen from three own positions: the default (its antipode lies exactly
// opposite, a central angle of pi), one in the northernmost row (next to the
// pole) and IO91WM (its antipode lies one extended unit short of opposite,
// where the last bits decide the distance's tie). Cells of the other lengths
// and own positions of the other lengths go through it too.
#include "geometry/fast/verification/fast_path_check.h"

#include <gtest/gtest.h>

namespace quorvel::verification {
namespace {

/// Whether the build is optimised and without the sanitizers, where the whole
/// comparison is quick; elsewhere the exact calculation runs ten times slower.
constexpr bool fullRun()
{
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

/// Every centre in an optimised build; every 101st otherwise.
constexpr std::int64_t stride() { return fullRun() ? 1 : 101; }

void expectNoDifference(const Report& report, const std::string& seenFrom)
{
    EXPECT_EQ(report.differences, 0);
    for (const Difference& d : report.listed)
        ADD_FAILURE() << "from " << seenFrom << ", " << d.locator << " " << d.what << ": fast " << d.fast
                      << ", exact " << d.exact;
    std::printf("%s: %lld contacts, %lld fallbacks, %lld great-circle fallbacks\n", seenFrom.c_str(),
                static_cast<long long>(report.contacts), static_cast<long long>(report.fallbacks),
                static_cast<long long>(report.greatCircleFallbacks));
}

class FastPathVerification : public testing::TestWithParam<const char*> {};

TEST_P(FastPathVerification, FindsNoDifferenceOnAnyCentre)
{
    Options options;
    options.stride = stride();
    if (stride() != 1)
        std::printf("sampling every %lld-th centre in this build\n", static_cast<long long>(stride()));
    const Report report = compareFromOwnLocator(GetParam(), options);
    EXPECT_EQ(report.contacts, (AllCentres + stride() - 1) / stride());
    expectNoDifference(report, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwnPositions, FastPathVerification, testing::Values("JO31IX", "JR39IX", "IO91WM"));

/// Contacts of one length seen from one own locator: every cell of two and
/// four characters, a sample drawn at random of the longer ones.
struct CellCase {
    const char* own;
    int length;
    std::int64_t sample;  ///< 0: every cell
};

class CellVerification : public testing::TestWithParam<CellCase> {};

TEST_P(CellVerification, FindsNoDifferenceOnTheCellsOfALength)
{
    const CellCase& cells = GetParam();
    Options options;
    options.length = cells.length;
    options.sample = fullRun() ? cells.sample : cells.sample / 20;
    options.stride = fullRun() || cells.sample != 0 ? 1 : 7;
    const Report report = compareFromOwnLocator(cells.own, options);
    const std::int64_t all = cellsPerAxis(cells.length) * cellsPerAxis(cells.length);
    EXPECT_EQ(report.contacts, options.sample != 0 ? options.sample : (all + options.stride - 1) / options.stride);
    expectNoDifference(report, std::string(cells.own) + ", length " + std::to_string(cells.length));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CellVerification,
                         testing::Values(CellCase{"JO31IX", 2, 0}, CellCase{"JO31IX", 4, 0}, CellCase{"IO91WM", 4, 0},
                                         CellCase{"JR39IX", 4, 0}, CellCase{"AA00AA", 4, 0},
                                         CellCase{"JO31IX", 8, 400000}, CellCase{"IO91WM", 10, 400000},
                                         CellCase{"RR99XX", 12, 400000}, CellCase{"JO32", 12, 400000},
                                         CellCase{"JO31IX55AA12", 10, 400000}));

/// Own locators of the other lengths against the locators' centres: every
/// 9th (every 401st without optimisation).
class OwnLengthVerification : public testing::TestWithParam<const char*> {};

TEST_P(OwnLengthVerification, FindsNoDifferenceOnTheCentresFromAnOwnCell)
{
    Options options;
    options.stride = fullRun() ? 9 : 401;
    const Report report = compareFromOwnLocator(GetParam(), options);
    EXPECT_EQ(report.contacts, (AllCentres + options.stride - 1) / options.stride);
    expectNoDifference(report, GetParam());
}

INSTANTIATE_TEST_SUITE_P(OwnLengths, OwnLengthVerification,
                         testing::Values("JO", "JO32", "JO31IX55", "RR99XX99XX", "AA00AA00AA00"));

TEST(CellNumbers, LocatorsOfCellsCountFromTheSouthWestCorner)
{
    struct Case {
        int length;
        std::int64_t number;
        const char* locator;
    };
    const Case cases[] = {
        {2, 0, "AA"},
        {2, 18 * 18 - 1, "RR"},
        {2, 1, "BA"},
        {2, 18, "AB"},
        {4, 180 * 100 + 99, "JK90"},
        {6, 4320 * 3 + 4319, "RA90XD"},
        {8, 43200LL * 43200 - 1, "RR99XX99"},
        {12, 10368000LL * 10368000 - 1, "RR99XX99XX99"},
        {12, 10368000LL + 1, "AA00AA00AA11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        EXPECT_EQ(locatorOfCell(c.length, c.number), c.locator);
    }
    EXPECT_EQ(locatorOfCentre(4320 * 3 + 4319), "RA90XD");
}

}  // namespace
}  // namespace quorvel::verification
