// SPDX-License-Identifier: GPL-3.0-or-later
// The fast calculation returns what the exact one returns, for every locator's
// centre seen from three own positions: the default (its antipode lies exactly
// opposite, a central angle of pi), one in the northernmost row (next to the
// pole) and IO91WM (its antipode lies one extended unit short of opposite,
// where the last bits decide the distance's tie).
#include "geometry/fast/verification/fast_path_check.h"

#include <gtest/gtest.h>

namespace quorvel::verification {
namespace {

/// Every centre in an optimised build; every 101st without optimisation or
/// under the sanitizers, where the exact calculation runs ten times slower.
constexpr std::int64_t stride()
{
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
    return 1;
#else
    return 101;
#endif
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
    EXPECT_EQ(report.differences, 0);
    for (const Difference& d : report.listed)
        ADD_FAILURE() << d.locator << " " << d.what << ": fast " << d.fast << ", exact " << d.exact;
    std::printf("%s: %lld contacts, %lld fallbacks, %lld great-circle fallbacks\n", GetParam(),
                static_cast<long long>(report.contacts), static_cast<long long>(report.fallbacks),
                static_cast<long long>(report.greatCircleFallbacks));
}

INSTANTIATE_TEST_SUITE_P(OwnPositions, FastPathVerification, testing::Values("JO31IX", "JR39IX", "IO91WM"));

}  // namespace
}  // namespace quorvel::verification
