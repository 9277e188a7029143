// SPDX-License-Identifier: GPL-3.0-or-later
#include "maps/map_contents.h"
#include "maps/map_renderer.h"

#include "map_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::maps {
namespace {

using testing::cellCentre;

TEST(MapContents, OneSpotPerLocatorAndOwnPositionWithItsCount)
{
    MapContents contents;
    contents.addContact("IO91WM", cellCentre("IO91WM"), 474, "G4ABC", "20m");  // before any own position: dropped
    contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));
    // The same locator comes first without a call and then with one on another band, so the spot
    // has to take its call from the second contact and note the mixed bands.
    contents.addContact("IO91WM", cellCentre("IO91WM"), 474, "", "20m");
    contents.addContact("IO91WM", cellCentre("IO91WM"), 474, "G4ABC", "40m");
    contents.addContact("JN58TD", cellCentre("JN58TD"), 520, "DL1XYZ", "");
    contents.setOwnPosition("JN58TD", cellCentre("JN58TD"));
    // A spot belongs to a pair of own position and locator: IO91WM worked from JN58TD becomes a
    // third spot instead of adding to the first.
    contents.addContact("IO91WM", cellCentre("IO91WM"), 918, "G4ABC", "20m");
    contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));  // back: no second own position
    // Joins the earlier JN58TD spot, whose contact named no band. The band is filled in as 2m, and
    // a missing band does not count as a different one.
    contents.addContact("JN58TD", cellCentre("JN58TD"), 520, "DL1XYZ", "2m");

    ASSERT_EQ(contents.ownPositions().size(), 2u);
    const auto& spots = contents.spots();
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots[0].locator, "IO91WM");
    EXPECT_EQ(spots[0].own, 0u);
    EXPECT_EQ(spots[0].count, 2u);
    EXPECT_EQ(spots[0].call, "G4ABC");  // the first call named
    EXPECT_EQ(spots[0].band, "20m");
    EXPECT_TRUE(spots[0].mixedBands);
    EXPECT_EQ(spots[1].locator, "JN58TD");
    EXPECT_EQ(spots[1].count, 2u);
    EXPECT_EQ(spots[1].band, "2m");
    EXPECT_FALSE(spots[1].mixedBands);
    EXPECT_EQ(spots[2].own, 1u);
    EXPECT_EQ(spots[2].km, 918);

    // 474 + 474 + 520 + 918 + 520 over 5: 581.2.
    const MapTotals totals = contents.totals();
    EXPECT_EQ(totals.contacts, 5);
    EXPECT_EQ(totals.bestKm, 918);
    EXPECT_EQ(totals.totalKm, 2906);
    EXPECT_EQ(totals.averageKm, 581);

    // Bands stand in the order of their first contact. The counts add up to four of the five
    // contacts, as one named no band, and the contact dropped at the start is missing from 20m.
    const auto& bands = contents.bands();
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0], std::make_pair(std::string("20m"), std::size_t{2}));
    EXPECT_EQ(bands[1], std::make_pair(std::string("40m"), std::size_t{1}));
    EXPECT_EQ(bands[2], std::make_pair(std::string("2m"), std::size_t{1}));
}

TEST(MapContents, TheAverageGoesToTheEvenNeighbourAsTheWindowsDoes)
{
    // The halves tell the rounding rules apart: 100.5 gives 100 and 0.5 gives 0, where rounding up
    // would fail, while 101.5 gives 102 and 1.5 gives 2, where cutting off would fail. No contacts
    // give 0.
    const std::pair<std::vector<std::int32_t>, std::int64_t> cases[] = {
        {{}, 0}, {{201, 203}, 202}, {{100, 101}, 100}, {{101, 102}, 102}, {{123, 456, 789}, 456}, {{0, 1}, 0}, {{1, 2}, 2},
    };
    for (const auto& [distances, average] : cases) {
        MapContents contents;
        contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));
        for (std::int32_t km : distances)
            contents.addContact("IO91WM", cellCentre("IO91WM"), km, "", "");
        EXPECT_EQ(contents.totals().averageKm, average);
    }
}

TEST(MapContents, ExtentIsTheSmallestRungThatHoldsEveryContactWithAMargin)
{
    struct Case {
        const char* contact;
        std::optional<double> requested;
        double extent;
    };
    // From JO31IX: JO32 is about 60 km away, JO11 about 260 km (beyond 250 less
    // its margin), IO91WM 474 km, KP20 about 1470 km, FN20XR about 6000 km,
    // RE68 close to the antipode.
    const Case cases[] = {
        {"JO31IX", std::nullopt, 250}, {"JO32", std::nullopt, 250},    {"JO11", std::nullopt, 500},
        {"IO91WM", std::nullopt, 1000}, {"KP20", std::nullopt, 2500},  {"FN20XR", std::nullopt, 10000},
        {"RE68", std::nullopt, rimKm()}, {"FN20XR", 1000.0, 1000},     {"JO32", 50000.0, rimKm()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contact);
        MapContents contents;
        contents.setOwnPosition("JO31IX", cellCentre("JO31IX"));
        // The distance handed over is 0, so the expected extents can only come from the positions.
        contents.addContact(c.contact, cellCentre(c.contact), 0, "", "");
        EXPECT_DOUBLE_EQ(chooseExtentKm(contents, c.requested), c.extent);
    }
    // Without an own position or contacts the map shows the whole earth.
    EXPECT_DOUBLE_EQ(chooseExtentKm(MapContents{}, std::nullopt), rimKm());
}

TEST(MapContents, FormatByExtension)
{
    // The ending after the last dot decides, in upper or lower case; a bare "png" has no ending.
    EXPECT_EQ(mapFormatFor("a/b/map.svg"), MapFormat::Svg);
    EXPECT_EQ(mapFormatFor("MAP.PNG"), MapFormat::Png);
    EXPECT_EQ(mapFormatFor("x.Pdf"), MapFormat::Pdf);
    for (const char* bad : {"map.jpg", "map", "map.svg.txt", "png", ".svgx"})
        EXPECT_FALSE(mapFormatFor(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quorvel::maps
