// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/bearing.h"
#include "geometry/errors.h"
#include "geometry/fast/centre_tables.h"
#include "geometry/fast/digits.h"
#include "geometry/fast/fast_path.h"
#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"
#include "geometry/locator.h"
#include "geometry/totals.h"
#include "testing/seen_from_default.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {
namespace {

using fast::Bearing;

using test_support::seenFromDefault;

CentreKey keyOf(std::string_view locator) { return centreKeyOf(locatorCodesOf(locator).value()); }

std::optional<Bearing> fastFromDefault(std::string_view locator)
{
    return fast::bearingLegs(keyOf(locator), keyOf("JO31IX"));
}

TEST(FastBearing, OrdinaryContactsNeedNoFallback)
{
    for (const char* locator : {"IO91WM", "JN58TD", "QF56OD", "RR99XX", "AA00AA"}) {
        SCOPED_TRACE(locator);
        CalcState exactState = seenFromDefault(locator);
        const std::optional<Bearing> fast = fastFromDefault(locator);
        ASSERT_TRUE(fast);
        EXPECT_EQ(fast->direction, computeBearing(exactState));
        EXPECT_EQ(fast->distanceKm, exactState.Distance.value());
    }
}

// Each rounding boundary has its own case; these contacts sit on one, where
// only the plain calculation may decide.
TEST(FastBearing, ContactsOnARoundingBoundaryAreLeftToThePlainCalculation)
{
    const char* const cases[] = {
        "AD38IA",  // opposite the own centre: the central angle is pi
        "JO31IX",  // the own position itself: the central angle is 0
        "JF31IX",  // 90 degrees of latitude south: the north-south leg is exactly 10019 km, a tie
    };
    for (const char* locator : cases) {
        SCOPED_TRACE(locator);
        EXPECT_FALSE(fastFromDefault(locator));
    }
    // The next subsquare east, 5.71 km: a central angle below 1e-3, still vouched for.
    CalcState exactState = seenFromDefault("JO31JX");
    const std::int16_t direction = computeBearing(exactState);
    if (const std::optional<Bearing> fast = fastFromDefault("JO31JX")) {
        EXPECT_EQ(fast->direction, direction);
        EXPECT_EQ(fast->distanceKm, exactState.Distance.value());
    }
}

// The distance's first guess must bracket every distance, from neighbouring
// subsquares (central angles near 0) to nearly opposite points (near pi):
// where it misses, every contact of that length falls back. Each own position
// sees all latitudes along meridians near its own, a quarter and half a turn
// away, against the plain calculation.
TEST(FastBearing, DistancesOfEveryLengthAreVouchedForAndExact)
{
    const fast::centres::Axis& latitudes = fast::centres::latitudes();
    const fast::centres::Axis& longitudes = fast::centres::longitudes();
    int contacts = 0;
    int fallbacks = 0;
    for (const char* ownLocator : {"JO31IX", "AA00AA", "RR99XX", "FJ05MA"}) {
        const CentreKey own = keyOf(ownLocator);
        for (const int longitudeSteps : {1, 7, 1080, 2159, 2161, 4319}) {
            for (int latitude = 0; latitude < CentresPerAxis; ++latitude) {
                SCOPED_TRACE(testing::Message() << ownLocator << " latitude " << latitude << " longitude +"
                                                << longitudeSteps);
                const CentreKey confirmed{latitude, (own.longitude + longitudeSteps) % CentresPerAxis};
                CalcState exactState;
                exactState.Latitude = latitudes.centres[confirmed.latitude].angle;
                exactState.Longitude = longitudes.centres[confirmed.longitude].angle;
                exactState.OwnLatitude = latitudes.centres[own.latitude].angle;
                exactState.OwnLongitude = longitudes.centres[own.longitude].angle;
                CalcState fastState = exactState;
                fastState.Distance = Real48::ofWhole(-1);
                const std::optional<Bearing> fast = fast::bearingLegs(confirmed, own);
                const std::optional<std::int16_t> fastDirection = fast::bearing(fastState, confirmed, own);
                const std::int16_t direction = computeBearing(exactState);
                ++contacts;
                ASSERT_EQ(fastDirection.has_value(), fast.has_value());
                if (!fast) {
                    ASSERT_EQ(fastState.Distance.exactDouble(), -1) << "a bearing not given changes nothing";
                    ++fallbacks;
                    continue;
                }
                ASSERT_EQ(fast->distanceKm, exactState.Distance.value());
                ASSERT_EQ(fast->direction, direction);
                ASSERT_EQ(*fastDirection, direction);
                ASSERT_EQ(fastState.Distance.bytes(), exactState.Distance.bytes());
            }
        }
    }
    // Only contacts within 4e-8 km of a whole number or on a direction's
    // rounding boundary may fall back: a handful in 1e5.
    EXPECT_LE(fallbacks, contacts / 10000);
}

// Cells of other lengths go by their terms: each case sits on or beside one
// rounding boundary of their bearing, where the fast path either gives the
// plain result or none at all.
TEST(FastBearingOfCells, GivesThePlainBearingOrLeavesABoundaryToThePlainCalculation)
{
    struct Case {
        const char* own;
        const char* contact;
        bool given;  ///< whether the fast path vouches for it
        const char* why;
    };
    const Case cases[] = {
        {"JO32", "JF32", false, "90 degrees south on the own meridian: the distance is a tie"},
        {"JO32", "KF32", false, "90 degrees of latitude apart: the north-south leg is a tie"},
        {"JO32", "KO32", true, "on the own parallel: no north-south leg, direction 90"},
        {"JO32", "IO32", true, "on the own parallel to the west: direction 270"},
        {"JO32", "JP32", true, "on the own meridian to the north: direction 0"},
        {"JO32", "JN32", true, "on the own meridian to the south: direction 180"},
        {"JO31IX55AA12", "JO31IX55AA13", false, "neighbouring cells 1.9 m apart: the central angle is near 0"},
        {"JO31IX55AA12", "JO31IX55AA12", false, "the own cell itself"},
        {"JO31IX55AA12", "JO31IX55AB12", false, "19 m north: the cosine lies within its margin of 1"},
        {"JO31IX55AA12", "JO31IX55AD12", true, "58 m north: 1 km on both legs, direction 0"},
        {"JO31IX55AA12", "JO31IX55AA22", false, "4 m east on the own parallel: the central angle is near 0"},
        {"JO31IX", "JO31", true, "a locator's centre and a four-character cell"},
        {"JO", "IO91WM", true, "a field and a locator's centre"},
        {"RR99XX99XX99", "AA00AA00AA00", false, "next to the poles, nearly opposite: the central angle is near pi"},
        {"RR99XX99XX99", "JO31IX55", true, "from next to the north pole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.own) + " to " + c.contact + ": " + c.why);
        const GridCellCentre own = gridCellCentre(c.own).value();
        const fast::PositionTerms contactTerms = fast::cellTerms(c.contact).value();
        const fast::PositionTerms ownTerms = fast::positionTerms(own.latitude, own.longitude);
        CalcState exactState;
        exactState.OwnLatitude = own.latitude;
        exactState.OwnLongitude = own.longitude;
        storeConfirmedCentre(exactState, gridCellCentre(c.contact).value());
        CalcState fastState = exactState;
        fastState.Distance = Real48::ofWhole(-1);
        const std::int16_t direction = computeBearing(exactState);
        const std::optional<Bearing> legs = fast::bearingLegs(contactTerms, ownTerms);
        const std::optional<std::int16_t> fastDirection = fast::bearing(fastState, contactTerms, ownTerms);
        ASSERT_EQ(legs.has_value(), fastDirection.has_value());
        EXPECT_EQ(legs.has_value(), c.given);
        if (!legs) {
            EXPECT_EQ(fastState.Distance.exactDouble(), -1) << "a bearing not given changes nothing";
            continue;
        }
        EXPECT_EQ(*fastDirection, direction);
        EXPECT_EQ(legs->distanceKm, exactState.Distance.value());
        EXPECT_EQ(fastState.Distance, exactState.Distance);
    }
}

TEST(CellTermsCache, GivesThePlainCentresWhetherMadeOrKept)
{
    // In this order: a cell made, cells that share one axis with it (kept)
    // and differ on the other (made), the same cells again, the corners of
    // the grid, and texts of other lengths and none, which pass through.
    const char* const locators[] = {
        "JO31IX55", "AO01AX05", "JA31IA50", "JO31IX55", "AO01AX05", "JA31IA50", "JO31IX56", "JO31IX65",
        "AA00AA00", "RR99XX99", "AR09AX09", "RA90XA90", "RR99XX99", "JO", "JO31", "JO31IX", "JO31IX55AA",
        "JO31IX55AA12", "JO31IX5", "JO31IX5A", "JS31IX55", "JO31IY55", "jo31ix55", ""};
    fast::CellTermsCache cache;
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* const locator : locators) {
            SCOPED_TRACE(std::string(locator) + (pass == 0 ? ", first pass" : ", second pass"));
            const std::optional<GridCellCentre> centre = gridCellCentre(locator);
            const std::optional<fast::PositionTerms> terms = cache.terms(locator);
            ASSERT_EQ(terms.has_value(), centre.has_value());
            if (!centre)
                continue;
            const fast::PositionTerms plain = fast::positionTerms(centre->latitude, centre->longitude);
            EXPECT_EQ(terms->latitude.angle, plain.latitude.angle);
            EXPECT_EQ(terms->longitude.angle, plain.longitude.angle);
            EXPECT_EQ(terms->latitude.sine, plain.latitude.sine);
            EXPECT_EQ(terms->latitude.cosine, plain.latitude.cosine);
            EXPECT_EQ(terms->longitude.sine, plain.longitude.sine);
            EXPECT_EQ(terms->longitude.cosine, plain.longitude.cosine);
        }
    }
}

TEST(FastBearing, DirectionTextsOfTheTableAreThePlainOnes)
{
    for (std::int16_t degrees = 0; degrees < 360; ++degrees)
        ASSERT_EQ(fast::directionText(degrees), directionText(degrees).view()) << degrees;
}

TEST(CentreTables, StoredCentresAndTheirTextsAreThoseOfThePlainConversion)
{
    for (const char* locator : {"AA00AA", "JO31IX", "IO91WM", "RR99XX", "AR09XA", "JJ00AA", "II99XX", "QF56OD"}) {
        SCOPED_TRACE(locator);
        const CalcState expected = seenFromDefault(locator);
        CalcState state;
        fast::storeCentre(state, keyOf(locator));
        EXPECT_EQ(state.Latitude.bytes(), expected.Latitude.bytes());
        EXPECT_EQ(state.Longitude.bytes(), expected.Longitude.bytes());
        EXPECT_EQ(state.EastWest, expected.EastWest.view());
        EXPECT_EQ(state.NorthSouth, expected.NorthSouth.view());
        const CoordinateTexts texts = fast::coordinateTexts(keyOf(locator));
        const CoordinateTexts plain = showCoordinates(expected);
        EXPECT_EQ(texts.longitude, plain.longitude.view());
        EXPECT_EQ(texts.latitude, plain.latitude.view());
    }
}

TEST(CentreTables, CodesOutsideTheLimitsHaveNoKeyAndOverflowInThePlainConversion)
{
    // The whole part overflows 16 bits: no table holds such a centre.
    CalcState state;
    state.LocatorCodes = {2000, 0, -17, -17, 0, 0};
    EXPECT_FALSE(centreKeyOf(state.LocatorCodes).known());
    EXPECT_THROW(convertLocatorCodes(state), Error);
}

TEST(CentreTables, IndicesFromTheCapitalsWordAgreeWithThoseOfTheCodesOnEveryCentre)
{
    // Every field, square and subsquare of one axis against a fixed other
    // axis, in turn for both axes, the other axis at its lowest and highest.
    const auto fields = std::string_view("ABCDEFGHIJKLMNOPQR");
    const auto subsquares = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWX");
    for (const std::string_view other : {"A0A", "R9X"})
        for (const char field : fields)
            for (char square = '0'; square <= '9'; ++square)
                for (const char subsquare : subsquares) {
                    const char axis[3] = {field, square, subsquare};
                    for (const bool longitudeVaries : {true, false}) {
                        char locator[6];
                        for (int i = 0; i < 3; ++i) {
                            locator[2 * i] = longitudeVaries ? axis[i] : other[i];
                            locator[2 * i + 1] = longitudeVaries ? other[i] : axis[i];
                        }
                        const std::string_view text(locator, 6);
                        const std::uint64_t word = fast::capitalLocatorWord(locator);
                        ASSERT_NE(word, 0u) << text;
                        const LocatorCodeArray codes = locatorCodesOf(text).value();
                        const CentreKey at = fast::centreKeyOfWord(word);
                        ASSERT_EQ(at, centreKeyOf(codes)) << text;
                    }
                }
}

TEST(LocatorCodes, TheWholeWordCheckAgreesWithTheCharacterByCharacterOneForEveryByte)
{
    // Every byte at every position of a few locators, small letters and
    // Windows-1252's accented letters (whose small and capital forms also lie
    // 0x20 apart, but stay refused) included.
    for (const std::string_view base : {"IO91WM", "AA00AA", "RR99XX", "jo31ix"}) {
        for (std::size_t position = 0; position < 6; ++position) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(base);
                text[position] = static_cast<char>(byte);
                std::string capitalText = text;
                for (char& c : capitalText)
                    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
                const bool isLocator = locatorCodesOf(capitalText).has_value();
                const std::uint64_t word = fast::capitalLocatorWord(text.data());
                ASSERT_EQ(word != 0, isLocator) << base << " " << position << " " << byte;
                if (isLocator) {
                    ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(&word), 6), capitalText);
                }
            }
        }
    }
}

TEST(FastResultLine, EveryNumberWidthAndLocatorLengthAgreesWithThePlainLine)
{
    for (const char* locator : {"IO91WM", "JO31", "IO91WM12AB"}) {
        for (const int distance : {0, 7, 10, 474, 9999, 20039, 99999, 100000, 1234567, 2147483647}) {
            SCOPED_TRACE(std::string(locator) + " " + std::to_string(distance));
            CalcState fastState;
            fastState.LocatorText = locator;
            fastState.Distance = Real48::ofWhole(distance);
            fastState.PadText = "x";
            CalcState plainState = fastState;
            LineText line;
            ASSERT_TRUE(fast::writeResultLine(fastState, line));
            EXPECT_EQ(line, resultLine(plainState).view());
            EXPECT_EQ(fastState.PadText.str(), plainState.PadText.str());
            EXPECT_EQ(fastState.PadWidth, plainState.PadWidth);
        }
    }
    // A distance that is no whole number is the plain line's to write.
    CalcState state;
    state.LocatorText = "IO91WM";
    state.Distance = Real48::store(Extended{0.5});
    state.PadText = "x";
    LineText line("kept");
    EXPECT_FALSE(fast::writeResultLine(state, line));
    EXPECT_EQ(line, "kept");
    EXPECT_EQ(state.PadText, "x");
}

/// The ledger's state and texts against the exact functions' on a state of
/// their own, side by side, contact by contact.
class LedgerBesideExact : public ::testing::Test {
protected:
    void countBoth(long distance)
    {
        for (CalcState* state : {&kept, &exactState}) {
            state->QsoCount = checkedInt16(state->QsoCount + 1);
            state->Distance = Real48::store(distance);
        }
        ledger.countContact(kept);
        updateStatistics(exactState);
        expectSameStatistics();
    }

    void expectSameStatistics()
    {
        const StatisticsTexts shown = ledger.texts(kept);
        const StatisticsTexts expected = statisticsTexts(exactState);
        EXPECT_EQ(shown.best, expected.best.view());
        EXPECT_EQ(shown.total, expected.total.view());
        EXPECT_EQ(shown.average, expected.average.view());
        EXPECT_EQ(shown.count, expected.count.view());
        EXPECT_EQ(kept.BestDistance.bytes(), exactState.BestDistance.bytes());
        EXPECT_EQ(kept.TotalDistance.bytes(), exactState.TotalDistance.bytes());
        EXPECT_EQ(kept.AverageDistance.bytes(), exactState.AverageDistance.bytes());
        EXPECT_EQ(kept.NumberText, exactState.NumberText.view());
        EXPECT_EQ(kept.QsoCount, exactState.QsoCount);
        EXPECT_EQ(kept.PadWidth, exactState.PadWidth);
        EXPECT_EQ(kept.PadText, exactState.PadText.view());
    }

    fast::StatisticsLedger ledger;
    CalcState kept;
    CalcState exactState;
};

TEST_F(LedgerBesideExact, ARunOfContactsGivesTheExactStatisticsAfterEach)
{
    // Zero, equal and smaller distances, halves of the average on both sides,
    // the count's digits growing from one to four.
    const long distances[] = {0, 474, 474, 200, 1, 3, 19999, 20037, 0, 12345, 7, 8, 9};
    ledger.reset(kept);
    resetStatistics(exactState);
    expectSameStatistics();  // nothing counted yet: an empty count text
    for (int round = 0; round < 90; ++round)
        for (const long distance : distances) {
            SCOPED_TRACE(testing::Message() << "contact " << kept.QsoCount + 1 << ", " << distance << " km");
            countBoth(distance);
        }
}

TEST_F(LedgerBesideExact, TheLongestRunOfTheLongestDistancesStaysExact)
{
    // 32,767 contacts (the counter's limit) of up to 20039 km, the longest
    // distance: the total's largest value, with a best that rises late.
    ledger.reset(kept);
    resetStatistics(exactState);
    for (int contact = 1; contact <= 32767; ++contact) {
        SCOPED_TRACE(contact);
        countBoth(contact < 30000 ? 20038 - contact % 3 : 20039);
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_F(LedgerBesideExact, AResetKeepsTheShownCountTextUntilTheNextContact)
{
    ledger.reset(kept);
    resetStatistics(exactState);
    countBoth(474);
    countBoth(1);
    ledger.reset(kept);
    resetStatistics(exactState);
    expectSameStatistics();
    EXPECT_EQ(kept.NumberText, "2");
    countBoth(99);
}

namespace digits_test {
using namespace fast;
TEST(Digits, CountsAndRightAlignedDigitsAroundEveryPowerOfTen)
{
    std::vector<unsigned long long> values{0, 18446744073709551615ULL};
    for (unsigned long long power = 1; power <= 1000000000000000000ULL; power *= 10)
        values.insert(values.end(), {power - 1, power, power + 1});
    for (const unsigned long long value : values) {
        SCOPED_TRACE(value);
        const std::string digits = std::to_string(value);
        EXPECT_EQ(digitCount(value), digits.size());
        if (value < 100000000) {
            const std::uint64_t word = rightAlignedDigits(static_cast<std::uint32_t>(value), digits.size());
            char characters[8];
            std::memcpy(characters, &word, 8);
            EXPECT_EQ(std::string(characters, 8), std::string(8 - digits.size(), ' ') + digits);
        }
    }
}

TEST(Digits, RightAlignedWordsOfEveryWidthMatchTheLibrarysDigits)
{
    // Every number below 10^6 and a stride through the rest below 10^8, with
    // the widths the longer numbers' low eight digits are written in.
    auto check = [](std::uint32_t value) {
        const std::string digits = std::to_string(value);
        const RightAlignedDigits aligned = rightAligned(value);
        char characters[8];
        std::memcpy(characters, &aligned.word, 8);
        if (aligned.count != digits.size() || std::string(characters, 8) != std::string(8 - digits.size(), ' ') + digits)
            return false;
        for (std::size_t width = digits.size(); width <= 8; ++width) {
            const std::uint64_t word = rightAlignedDigits(value, width);
            std::memcpy(characters, &word, 8);
            if (std::string(characters, 8) != std::string(8 - width, ' ') + std::string(width - digits.size(), '0') + digits)
                return false;
        }
        const std::uint64_t eight = eightDigits(value);
        std::memcpy(characters, &eight, 8);
        return std::string(characters, 8) == std::string(8 - digits.size(), '0') + digits;
    };
    for (std::uint32_t value = 0; value < 1000000; ++value)
        ASSERT_TRUE(check(value)) << value;
    for (std::uint32_t value = 1000000; value < 100000000; value += 997)
        ASSERT_TRUE(check(value)) << value;
    ASSERT_TRUE(check(99999999));
}

TEST(Digits, DigitBytesCountedUpByOneAgreeWithTheLibrarysDigits)
{
    // Counted up from 0 past 10^6, then around every higher power of ten.
    const auto expectDigitsOf = [](std::uint64_t bytes, std::uint32_t value) {
        char expected[16];
        const std::size_t size = static_cast<std::size_t>(std::to_chars(expected, expected + 16, value).ptr - expected);
        const LeftAlignedDigits digits = charactersOfDigitBytes(bytes);
        char shown[8];
        std::memcpy(shown, &digits.word, 8);
        ASSERT_EQ(digits.count, size) << value;
        ASSERT_EQ(std::string_view(shown, digits.count), std::string_view(expected, size)) << value;
    };
    std::uint64_t bytes = digitBytes(0);
    for (std::uint32_t value = 0; value <= 1000001; ++value) {
        expectDigitsOf(bytes, value);
        ASSERT_EQ(bytes, digitBytes(value)) << value;
        bytes = nextDigitBytes(bytes);
    }
    for (const std::uint32_t start : {9999990u, 19999990u, 99999980u}) {
        bytes = digitBytes(start);
        for (std::uint32_t value = start; value <= start + 18; ++value) {
            expectDigitsOf(bytes, value);
            bytes = nextDigitBytes(bytes);
        }
    }
}

}  // namespace digits_test

}  // namespace
}  // namespace quorvel
