/*
 * Runs the quick calculations beside their namesakes in namespace exact and requires identical
 * results, down to the stored Real48 values and the padding fields. Most comparisons fill one
 * CalcState, copy it, and give each version its own copy, because the calls leave results in the
 * state as well as returning them. An empty fastBearing means that the quick way declines the
 * contact, and computeBearing must still give the exact answer then. The remaining tests check the
 * helpers underneath: digit words, fixed-length texts, and the indices that tie locator codes,
 * stored angles and table centres together.
 */
#include "geometry/bearing.h"
#include "geometry/centre_tables.h"
#include "geometry/errors.h"
#include "geometry/locator.h"
#include "geometry/text_buffer.h"
#include "geometry/totals.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {
namespace {

/// A state seen from the default own position with the locator converted exactly.
CalcState seenFromDefault(std::string_view locator)
{
    CalcState state;
    state.OwnLongitude = DefaultOwnLongitude;
    state.OwnLatitude = DefaultOwnLatitude;
    state.LocatorCodes = locatorCodesOf(locator).value();
    // The exact conversion is used on purpose: the starting position must not depend on the table
    // lookup that other tests here examine.
    exact::convertLocatorCodes(state);
    return state;
}

// Gives the bare fast result with no fallback behind it, so a test can tell an answer that was
// vouched for from one that was declined.
std::optional<Bearing> fastFromDefault(std::string_view locator)
{
    const CalcState state = seenFromDefault(locator);
    return fastBearing(state.Latitude, state.Longitude, state.OwnLatitude, state.OwnLongitude);
}

TEST(FastPath, OrdinaryContactsNeedNoFallback)
{
    for (const char* locator : {"IO91WM", "JN58TD", "QF56OD", "RR99XX", "AA00AA"}) {
        SCOPED_TRACE(locator);
        CalcState exactState = seenFromDefault(locator);
        const std::optional<Bearing> fast = fastFromDefault(locator);
        // Has to be an ASSERT, since the next lines dereference the optional.
        ASSERT_TRUE(fast);
        // This call also writes exactState.Distance, which the next line reads, so the two checks
        // cannot change places.
        EXPECT_EQ(fast->direction, exact::computeBearing(exactState));
        EXPECT_EQ(fast->distanceKm, exactState.Distance.value());
    }
}

// Each rounding boundary has its own test; these contacts sit on one.
TEST(FastPath, ContactsOnOrNearARoundingBoundaryGiveTheExactResult)
{
    const char* const cases[] = {
        "AD38IA",  // opposite the own centre: the central angle is pi
        "JO31IX",  // the own position itself: the central angle is 0
        "JF31IX",  // 90 degrees of latitude south: the north-south leg is exactly 10019 km, a tie
        "JO31JX",  // the next subsquare east, 5.71 km: a central angle below 1e-3
    };
    for (const char* locator : cases) {
        SCOPED_TRACE(locator);
        CalcState exactState = seenFromDefault(locator);
        // Copied before either calculation runs; a later copy would already carry the exact
        // distance and could hide a fast version that stores none.
        CalcState fastState = exactState;
        EXPECT_EQ(computeBearing(fastState), exact::computeBearing(exactState));
        EXPECT_EQ(fastState.Distance, exactState.Distance);
    }
    // The loop above shows only that the final results agree. These lines pin down that three of
    // the cases get there by falling back; JO31JX is left out because it only has to agree,
    // whichever way it is computed.
    EXPECT_FALSE(fastFromDefault("AD38IA"));
    EXPECT_FALSE(fastFromDefault("JO31IX"));
    EXPECT_FALSE(fastFromDefault("JF31IX"));
}

// The distance's first guess must bracket every distance, from neighbouring
// subsquares (central angles near 0) to nearly opposite points (near pi):
// where it misses, every contact of that length falls back. Each own position
// sees all latitudes along meridians near its own, a quarter and half a turn
// away, in both directions of the indexed path, against the exact calculation.
TEST(FastPath, DistancesOfEveryLengthAreVouchedForAndExact)
{
    const centres::Axis& latitudes = centres::latitudes();
    const centres::Axis& longitudes = centres::longitudes();
    int contacts = 0;
    int fallbacks = 0;
    for (const char* ownLocator : {"JO31IX", "AA00AA", "RR99XX", "FJ05MA"}) {
        const centres::CentreIndices own = centres::indicesOfCheckedLocator(ownLocator);
        // An axis has 18 * 10 * 24 = 4320 subsquares, so a longitude step is 1/12 degree: 1080
        // steps are 90 degrees, 2159 and 2161 lie one step either side of 180, and 4319 is the
        // neighbour on the other side from 1.
        for (const int longitudeSteps : {1, 7, 1080, 2159, 2161, 4319}) {
            for (int latitude = 0; latitude < centres::PerAxis; ++latitude) {
                SCOPED_TRACE(testing::Message() << ownLocator << " latitude " << latitude << " longitude +"
                                                << longitudeSteps);
                // The remainder keeps the index inside the table when the path runs past the end
                // of the axis: with 4320 centres, 4319 + 7 = 4326 becomes 6.
                const centres::CentreIndices confirmed{latitude, (own.longitude + longitudeSteps) % centres::PerAxis};
                CalcState exactState;
                // The angles come straight from the tables, so every state here lies on a centre
                // and the indices passed below really belong to it.
                exactState.Latitude = latitudes.centres[confirmed.latitude].angle;
                exactState.Longitude = longitudes.centres[confirmed.longitude].angle;
                exactState.OwnLatitude = latitudes.centres[own.latitude].angle;
                exactState.OwnLongitude = longitudes.centres[own.longitude].angle;
                CalcState fastState = exactState;
                // Called separately from computeBearing, whose result does not reveal whether it
                // fell back; only the empty optional can be counted.
                const std::optional<Bearing> fast = fastBearing(fastState.Latitude, fastState.Longitude,
                                                                fastState.OwnLatitude, fastState.OwnLongitude);
                // Fills exactState.Distance, so it must come before the distance comparisons
                // below.
                const std::int16_t direction = exact::computeBearing(exactState);
                ASSERT_EQ(computeBearing(fastState, confirmed, own), direction);
                ASSERT_EQ(fastState.Distance, exactState.Distance);
                ++contacts;
                // A declined contact is no failure in itself. Its final result has already been
                // compared above, and there are no fast values left to check.
                if (!fast) {
                    ++fallbacks;
                    continue;
                }
                ASSERT_EQ(fast->distanceKm, exactState.Distance.value());
                ASSERT_EQ(fast->direction, direction);
            }
        }
    }
    // Only contacts within 4e-8 km of a whole number or on a direction's
    // rounding boundary may fall back: a handful in 1e5.
    EXPECT_LE(fallbacks, contacts / 10000);
}

TEST(FastPath, PositionsOffTheGridTakeTheExactPath)
{
    CalcState state = seenFromDefault("IO91WM");
    // The shift survives the store: for angles below 128 the 40-bit significand has steps of at
    // most 2^-33, about 1.2e-10, far finer than 1e-6.
    state.Latitude = Real48::store(state.Latitude.value() + Extended{1e-6});  // between two centres
    // Copied after the shift, so that both versions start from the same position off the grid.
    CalcState exactState = state;
    EXPECT_FALSE(fastBearing(state.Latitude, state.Longitude, state.OwnLatitude, state.OwnLongitude));
    EXPECT_EQ(computeBearing(state), exact::computeBearing(exactState));
    EXPECT_EQ(state.Distance, exactState.Distance);
}

// Passes right, wrong and unknown indices along with one unchanged state. The answer must follow
// the position in the state each time, so indices may speed up the calculation but never decide
// its result.
TEST(FastPath, TableIndicesAreTrustedOnlyWhileTheStateHoldsTheirPositions)
{
    CalcState exactState = seenFromDefault("IO91WM");
    const std::int16_t expected = exact::computeBearing(exactState);
    // The own indices are looked up from the stored angles, latitude first, as CentreIndices
    // expects.
    const centres::CentreIndices own{centres::latitudeIndexOf(DefaultOwnLatitude.exactDouble()),
                                     centres::longitudeIndexOf(DefaultOwnLongitude.exactDouble())};
    CalcState other = seenFromDefault("QF56OD");
    // Only the returned indices matter here; they are valid in themselves but belong to a
    // different position than the state under test.
    const centres::CentreIndices stale = convertLocatorCodes(other);
    CalcState state = seenFromDefault("IO91WM");
    const centres::CentreIndices found = convertLocatorCodes(state);
    // Without this check the first case could silently turn into a second case of unknown indices
    // and prove nothing about the table path.
    ASSERT_TRUE(found.known() && own.known());
    const struct {
        const char* what;
        centres::CentreIndices confirmed;
        centres::CentreIndices own;
    } cases[] = {
        {"the position's own indices", found, own},
        {"indices of another contact", stale, own},
        {"the contact's indices as the own", found, found},
        {"unknown indices", {}, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that a distance left by an earlier case cannot satisfy
        // the comparison.
        CalcState fastState = state;
        EXPECT_EQ(computeBearing(fastState, c.confirmed, c.own), expected);
        EXPECT_EQ(fastState.Distance, exactState.Distance);
    }
}

TEST(FastPath, CoordinateTextsFromIndicesOnlyWhileTheStateHoldsTheirCentreAndHemispheres)
{
    CalcState state = seenFromDefault("IO91WM");
    const centres::CentreIndices found = convertLocatorCodes(state);
    CalcState other = seenFromDefault("QF56OD");
    const centres::CentreIndices stale = convertLocatorCodes(other);
    CalcState wrongHemisphere = state;
    // Only the text changes while the angles still match the indices, so checking the position
    // alone would not be enough: the output has to follow the text in the state.
    wrongHemisphere.EastWest = " E";  // IO91WM lies west
    CalcState offTheGrid = state;
    offTheGrid.Latitude = Real48::store(state.Latitude.value() + Extended{1e-6});
    const struct {
        const char* what;
        // A reference, not a copy: the states named in the table must outlive the loop below.
        const CalcState& state;
        centres::CentreIndices at;
    } cases[] = {
        {"the position's own indices", state, found},
        {"indices of another contact", state, stale},
        {"unknown indices", state, {}},
        {"another hemisphere text", wrongHemisphere, found},
        {"a position between centres", offTheGrid, found},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CoordinateTexts texts = showCoordinates(c.state, c.at);
        // The expectation is computed from the same state without the indices, so even the altered
        // hemisphere text has a defined right answer.
        const CoordinateTexts expected = exact::showCoordinates(c.state);
        EXPECT_EQ(texts.longitude.view(), expected.longitude.view());
        EXPECT_EQ(texts.latitude.view(), expected.latitude.view());
    }
}

TEST(FastResultLine, EveryNumberWidthAndLocatorLengthAgreesWithTheExactLine)
{
    for (const char* locator : {"IO91WM", "JO31", "IO91WM12AB"}) {
        // Covers one to seven digits and ten, with 99999 and 100000 on either side of a width
        // change, up to the largest value that ofWhole accepts.
        for (const int distance : {0, 7, 10, 474, 9999, 20039, 99999, 100000, 1234567, 2147483647}) {
            SCOPED_TRACE(std::string(locator) + " " + std::to_string(distance));
            CalcState fast;
            fast.LocatorText = locator;
            fast.Distance = Real48::ofWhole(distance);
            // A marker that differs from the empty default: if only one version overwrites
            // PadText, the comparison below shows it.
            fast.PadText = "x";
            CalcState exactState = fast;
            EXPECT_EQ(resultLine(fast), exact::resultLine(exactState));
            // The line is not the only result; what the call leaves in the padding fields has to
            // agree too.
            EXPECT_EQ(fast.PadText.str(), exactState.PadText.str());
            EXPECT_EQ(fast.PadWidth, exactState.PadWidth);
        }
    }
}

TEST(Digits, CountsAndRightAlignedDigitsAroundEveryPowerOfTen)
{
    std::vector<unsigned long long> values{0, 18446744073709551615ULL};
    // The last multiplication gives 10^19, which still fits in 64 unsigned bits and ends the loop.
    // Raising the bound to 10^19 would let the next multiplication wrap around.
    for (unsigned long long power = 1; power <= 1000000000000000000ULL; power *= 10)
        values.insert(values.end(), {power - 1, power, power + 1});
    for (const unsigned long long value : values) {
        SCOPED_TRACE(value);
        const std::string digits = std::to_string(value);
        EXPECT_EQ(digitCount(value), digits.size());
        // The word has room for eight characters, so longer values are checked for their digit
        // count only.
        if (value < 100000000) {
            const std::uint64_t word = rightAlignedDigits(static_cast<std::uint32_t>(value), digits.size());
            char characters[8];
            // Copying the word out compares the characters in memory order, the order in which
            // they would be written to a text.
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
        // The lambda returns a bool, so the long loops below make one assertion per value rather
        // than one per width.
        const std::string digits = std::to_string(value);
        const RightAlignedDigits aligned = rightAligned(value);
        char characters[8];
        std::memcpy(characters, &aligned.word, 8);
        if (aligned.count != digits.size() || std::string(characters, 8) != std::string(8 - digits.size(), ' ') + digits)
            return false;
        // Widths beyond the number's own length ask for leading zeros, and spaces fill the rest:
        // 42 in width 5 gives three spaces and then 00042.
        for (std::size_t width = digits.size(); width <= 8; ++width) {
            const std::uint64_t word = rightAlignedDigits(value, width);
            std::memcpy(characters, &word, 8);
            if (std::string(characters, 8) != std::string(8 - width, ' ') + std::string(width - digits.size(), '0') + digits)
                return false;
        }
        // The full-width form has no spaces at all: 42 becomes 00000042.
        const std::uint64_t eight = eightDigits(value);
        std::memcpy(characters, &eight, 8);
        return std::string(characters, 8) == std::string(8 - digits.size(), '0') + digits;
    };
    for (std::uint32_t value = 0; value < 1000000; ++value)
        ASSERT_TRUE(check(value)) << value;
    // 997 shares no factor with 10, so the last digits keep changing from step to step instead of
    // repeating one ending.
    for (std::uint32_t value = 1000000; value < 100000000; value += 997)
        ASSERT_TRUE(check(value)) << value;
    // The stride stops at 99999109, so the largest eight-digit number needs its own check.
    ASSERT_TRUE(check(99999999));
}

TEST(Digits, DigitBytesCountedUpByOneAgreeWithTheLibrarysDigits)
{
    // Counted up from 0 past 10^6, then around every higher power of ten.
    const auto expectDigitsOf = [](std::uint64_t bytes, std::uint32_t value) {
        char expected[16];
        // Sixteen characters hold any 32-bit number, which has at most ten digits, so the
        // conversion cannot run out of room.
        const std::size_t size = static_cast<std::size_t>(std::to_chars(expected, expected + 16, value).ptr - expected);
        const LeftAlignedDigits digits = charactersOfDigitBytes(bytes);
        char shown[8];
        std::memcpy(shown, &digits.word, 8);
        // Checked before the text, because a view longer than eight characters would read past
        // shown. A failed ASSERT leaves only this lambda, and the calling loop goes on.
        ASSERT_EQ(digits.count, size) << value;
        ASSERT_EQ(std::string_view(shown, digits.count), std::string_view(expected, size)) << value;
    };
    // From here on the counter is only advanced by nextDigitBytes, so a wrong carry would be
    // passed on to the numbers after it.
    std::uint64_t bytes = digitBytes(0);
    for (std::uint32_t value = 0; value <= 1000001; ++value) {
        expectDigitsOf(bytes, value);
        // Comparing with a freshly built value catches a wrong carry at the number where it first
        // appears.
        ASSERT_EQ(bytes, digitBytes(value)) << value;
        bytes = nextDigitBytes(bytes);
    }
    // The first range passes from seven to eight digits at 10000000, the second carries through
    // seven nines into 20000000, and the third stops at 99999998, so that the final increment
    // still fits in eight digits.
    for (const std::uint32_t start : {9999990u, 19999990u, 99999980u}) {
        bytes = digitBytes(start);
        for (std::uint32_t value = start; value <= start + 18; ++value) {
            expectDigitsOf(bytes, value);
            bytes = nextDigitBytes(bytes);
        }
    }
}

TEST(FixedText, ATextLongerThanItsFieldIsAFaultNotACut)
{
    // The template argument is the greatest length allowed, inclusive: four characters fit and the
    // fifth throws.
    EXPECT_EQ(FixedText<4>("abcd"), "abcd");
    EXPECT_THROW(FixedText<4>("abcde"), std::length_error);
    EXPECT_TRUE(FixedText<4>().empty());
}

TEST(CentreTables, IndicesOfCodesAndOfStoredValuesAgree)
{
    for (const char* locator : {"AA00AA", "JO31IX", "IO91WM", "RR99XX", "AR09XA"}) {
        SCOPED_TRACE(locator);
        const LocatorCodeArray codes = locatorCodesOf(locator).value();
        CalcState state;
        state.LocatorCodes = codes;
        exact::convertLocatorCodes(state);
        // The index is reached in two ways, from the codes here and from the stored angles below.
        // Both must name the same centre, and the table's angle there must equal the exactly
        // converted one.
        const int latitude = centres::latitudeIndex(codes);
        const int longitude = centres::longitudeIndex(codes);
        EXPECT_EQ(centres::latitudeIndexOf(state.Latitude.exactDouble()), latitude);
        EXPECT_EQ(centres::longitudeIndexOf(state.Longitude.exactDouble()), longitude);
        EXPECT_EQ(centres::latitudes().centres[latitude].angle, state.Latitude);
        EXPECT_EQ(centres::longitudes().centres[longitude].angle, state.Longitude);
    }
    // A value that is no centre gives -1 rather than the nearest index; callers must test for it
    // before indexing a table.
    EXPECT_EQ(centres::latitudeIndexOf(0.5), -1);
    EXPECT_EQ(centres::longitudeIndexOf(-4.0), -1);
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
                        const std::uint64_t word = capitalLocatorWord(locator);
                        ASSERT_NE(word, 0u) << text;
                        // The codes are the independent second way to the same indices, so an
                        // error in unpacking the word cannot cancel itself out.
                        const LocatorCodeArray codes = locatorCodesOf(text).value();
                        const centres::CentreIndices at = centres::indicesOfCheckedLocatorWord(word);
                        ASSERT_EQ(at.longitude, centres::longitudeIndex(codes)) << text;
                        ASSERT_EQ(at.latitude, centres::latitudeIndex(codes)) << text;
                    }
                }
}

TEST(CentreTables, CodesOutsideTheLimitsAreConvertedExactly)
{
    // The whole part overflows 16 bits: no table holds such a centre.
    CalcState state;
    state.LocatorCodes = {2000, 0, -17, -17, 0, 0};
    // Establishes that the table has no entry, so the exception below shows that the conversion
    // does not use -1 as an index.
    EXPECT_EQ(centres::longitudeIndex(state.LocatorCodes), -1);
    EXPECT_THROW(convertLocatorCodes(state), Error);
}

TEST(FastStatistics, AgreeWithTheExactOnesAlsoForLongNumbers)
{
    // The totals lie on both sides of the step from seven to eight digits and go on to ten, more
    // than one eight-character word can hold.
    for (const long total : {0L, 7L, 9999999L, 10000000L, 99999999L, 2147483647L}) {
        SCOPED_TRACE(total);
        CalcState fast;
        fast.QsoCount = 3;
        fast.TotalDistance = Real48::store(total);
        // The amounts are chosen for their lengths and need not fit QsoCount: a total of 10000000
        // has eight digits, while its third, 3333333, and its seventh, 1428571, have seven.
        fast.BestDistance = Real48::store(total / 3);
        fast.AverageDistance = Real48::store(total / 7);
        fast.NumberText = "3";
        // Copied before the first call, since the padding fields compared at the end are part of
        // what the calls leave behind.
        CalcState exactState = fast;
        const StatisticsTexts texts = statisticsTexts(fast);
        const StatisticsTexts exactTexts = exact::statisticsTexts(exactState);
        EXPECT_EQ(texts.best, exactTexts.best);
        EXPECT_EQ(texts.total, exactTexts.total);
        EXPECT_EQ(texts.average, exactTexts.average);
        EXPECT_EQ(texts.count, exactTexts.count);
        EXPECT_EQ(fast.PadText.str(), exactState.PadText.str());
        EXPECT_EQ(fast.PadWidth, exactState.PadWidth);
    }
}

}  // namespace
}  // namespace quorvel
