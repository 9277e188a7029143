/*
 * Checks that a contact's band name is derived from the BAND and FREQ values of ADIF and from the
 * PBand value of EDI. Both tests loop over a table whose empty expected string means that no band
 * is recognised, and a failing row prints its input while the rest still run.
 */
#include "contest/band.h"

#include <gtest/gtest.h>

namespace quorvel::contest {
namespace {

TEST(Band, FromAdifBandOrFrequency)
{
    struct Case {
        const char* band;
        const char* freq;
        const char* expected;
    };
    // FREQ is read in MHz with a decimal point: "144.300" gives 2m, "144,300" gives nothing.
    const Case cases[] = {
        {"2m", "", "2m"},         {"70CM", "", "70cm"},   {" 23cm ", "", "23cm"},
        {"", "144.300", "2m"},    {"", "432.2", "70cm"},  {"", "1296.2", "23cm"},
        {"", "10368.1", "3cm"},   {"", "50.150", "6m"},   {"", "145", "2m"},
        {"2m", "432.2", "2m"},    // BAND wins over FREQ
        {"99m", "432.2", "70cm"}, // an unknown BAND gives way to FREQ
        {"", "200.0", ""},        {"", "144,300", ""},    {"", "abc", ""},  {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandOfAdif(c.band, c.freq), c.expected) << c.band << " / " << c.freq;
}

TEST(Band, FromEdiPBand)
{
    struct Case {
        const char* pband;
        const char* expected;
    };
    // Here a decimal comma is accepted beside the point, and a number without a unit counts as
    // MHz.
    const Case cases[] = {
        {"144 MHz", "2m"},  {"145 MHz", "2m"},  {"432 MHz", "70cm"}, {"435 MHz", "70cm"},
        {"1,3 GHz", "23cm"}, {"1.3 GHz", "23cm"}, {"2,3 GHz", "13cm"}, {"10 GHz", "3cm"},
        {"24 GHz", "1.25cm"}, {"50 MHz", "6m"},  {"144", "2m"},      {"", ""},
        {"2m", ""},          {"300 MHz", ""},    {"144 parsecs", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandOfEdi(c.pband), c.expected) << c.pband;
}

}  // namespace
}  // namespace quorvel::contest
