// SPDX-License-Identifier: GPL-3.0-or-later
// The Hamlib-based equivalent of the batch: every locator of a file through
// Hamlib's locator2longlat and qrb, seen from JO31IX, one line per contact
// (locator, distance in km, azimuth in degrees). For bench/batch-comparison.
//
//   hamlib_batch FILE
#include "bench/batch_input.h"

#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <cmath>
#include <cstdio>

// Exported by libhamlib and documented, but left out of its header.
extern "C" int locator2longlat(double* longitude, double* latitude, const char* locator);

int main(int argc, char* argv[])
{
    std::vector<std::string> locators;
    if (argc != 2 || !quorvel::bench::readLocators(argv[1], locators)) {
        std::fputs("usage: hamlib_batch FILE\n", stderr);
        return 2;
    }
    rig_set_debug(RIG_DEBUG_NONE);
    double ownLongitude = 0, ownLatitude = 0;
    locator2longlat(&ownLongitude, &ownLatitude, "JO31IX");
    int refused = 0;
    for (const std::string& locator : locators) {
        double longitude = 0, latitude = 0, distance = 0, azimuth = 0;
        if (locator2longlat(&longitude, &latitude, locator.c_str()) != RIG_OK ||
            qrb(ownLongitude, ownLatitude, longitude, latitude, &distance, &azimuth) != RIG_OK) {
            std::fprintf(stderr, "hamlib_batch: %s refused\n", locator.c_str());
            ++refused;
            continue;
        }
        std::printf("%s %7ld km. %3ld\n", locator.c_str(), std::lround(distance), std::lround(azimuth) % 360);
    }
    return refused == 0 ? 0 : 1;
}
