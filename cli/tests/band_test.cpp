// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/band.h"

#include "cli/adif_file.h"
#include "cli/text_lines.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorvel::cli {
namespace {

using contest::bandName;
using contest::bandOfEdiBand;
using contest::bandOfFrequency;
using test::RecordingConsumer;
using test::TemporaryFile;

// Checks how a band is found from a frequency, from an EDI log's PBand and in the records that
// readers hand to a consumer. The first two tests walk tables of a text and its band, where an
// empty band means that the text gives none: 14.35 is still 20m, 14.351 no longer. The last test
// reads small logs from temporary files.
TEST(Band, FromTheFrequencyInMegahertz)
{
    const std::pair<const char*, const char*> cases[] = {
        {"14.074", "20m"},   {"14.35", "20m"},  {"14.351", ""},   {"7.0", "40m"},     {"1.84", "160m"},
        {"28.5", "10m"},     {"50.313", "6m"},  {"144.300", "2m"}, {"432.2", "70cm"},  {"1296.2", "23cm"},
        {"10368.1", "3cm"},  {" 3.573 ", "80m"}, {"0.4745", "630m"}, {"13.9", ""},     {"", ""},
        {"fourteen", ""},    {"14.074 MHz", ""}, {"14..0", ""},
    };
    for (const auto& [frequency, band] : cases)
        EXPECT_EQ(bandOfFrequency(frequency), band) << frequency;
}

// The unit may be missing or joined to the number, and a decimal comma counts as a point. 7050 kHz
// is 7.05 MHz and so 40m, while a wavelength such as "2 m" gives no band.
TEST(Band, FromAnEdiLogsPBand)
{
    const std::pair<const char*, const char*> cases[] = {
        {"144 MHz", "2m"}, {"432 MHz", "70cm"}, {"1,3 GHz", "23cm"}, {"1.3 GHz", "23cm"}, {"10 GHz", "3cm"},
        {"50", "6m"},      {"144MHz", "2m"},    {"7050 kHz", "40m"}, {"2 m", ""},          {"band", ""},
    };
    for (const auto& [pband, band] : cases)
        EXPECT_EQ(bandOfEdiBand(pband), band) << pband;
    // Surrounding spaces are dropped and capitals lowered.
    EXPECT_EQ(bandName(" 20M "), "20m");
    EXPECT_EQ(bandName("70CM"), "70cm");
}

TEST(Band, ReadersHandTheBandOn)
{
    {
        // The first record contradicts itself: 7.074 alone would give 40m, so 20m can only come
        // from its BAND field. The second has only a frequency, the third neither.
        TemporaryFile file("<EOH>\n<CALL:4>G4AB<GRIDSQUARE:4>IO91<BAND:3>20M<FREQ:5>7.074<EOR>\n"
                           "<CALL:4>DL1A<GRIDSQUARE:4>JO31<FREQ:6>14.074<EOR>\n"
                           "<CALL:4>F1AB<GRIDSQUARE:4>JN18<EOR>\n");
        InputBuffer input(file.descriptor());
        RecordingConsumer consumer;
        readAdif(input, consumer, nullptr);
        ASSERT_EQ(consumer.records.size(), 3u);
        EXPECT_EQ(consumer.records[0].band, "20m");  // BAND before FREQ
        EXPECT_EQ(consumer.records[1].band, "20m");
        EXPECT_EQ(consumer.records[2].band, "");
    }
    {
        // Both QSO lines are the same, so their bands can differ only through the headers: the 432
        // MHz of the first log must not carry over.
        TemporaryFile file("[REG1TEST;1]\r\nPBand=432 MHz\r\nPWWLo=JO31IX\r\n[QSORecords;1]\r\n"
                           "240101;1200;DL1ABC;1;59;001;59;001;;JO32AA;10;;;;\r\n"
                           "[REG1TEST;1]\r\nPWWLo=JO31IX\r\n[QSORecords;1]\r\n"
                           "240101;1200;DL1ABC;1;59;001;59;001;;JO32AA;10;;;;\r\n");
        InputBuffer input(file.descriptor());
        RecordingConsumer consumer;
        readEdi(input, consumer);
        ASSERT_EQ(consumer.records.size(), 2u);
        EXPECT_EQ(consumer.records[0].band, "70cm");
        EXPECT_EQ(consumer.records[1].band, "");  // a second log without PBand
    }
}

}  // namespace
}  // namespace quorvel::cli
