// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/verification/fast_path_check.h"

#include "geometry/bearing.h"
#include "geometry/fast/fast_path.h"
#include "geometry/great_circle.h"
#include "geometry/grid_cell.h"
#include "geometry/locator.h"
#include "geometry/totals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quorvel::verification {

namespace {

/// The counter's limit: the statistics restart after this many contacts.
constexpr int maxContacts = 32767;

// Writes two hex digits for each stored byte, in the order bytes() gives them, so that a listed
// difference shows values which part in their last bit and would look alike as rounded decimals.
std::string bytesText(const Real48& value)
{
    std::string text;
    for (const std::uint8_t byte : value.bytes()) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text;
}

/// One thread's share: its own two states and what it found.
class Worker {
public:
    // Both states start as copies of the same own position, so whatever differs later comes from
    // the two ways of calculating and not from the input.
    Worker(const CalcState& own, CentreKey ownKey, const Options& options)
        : fast_(own), exact_(own), ownKey_(ownKey), maxListed_(options.maxListed)
    {
        // An own locator of six characters has a key and takes its terms by it; an own position of
        // another length takes them from the stored angles.
        ownTerms_ = ownKey.known() ? fast::positionTerms(ownKey) : fast::positionTerms(own.OwnLatitude, own.OwnLongitude);
        ledger_.reset(fast_);
    }

    // Takes one contact through both states in step: position, terms, bearing, great circle,
    // result line, statistics. The order matters, because later steps read what earlier ones left
    // in the states, such as the distance.
    void check(const std::string& locator)
    {
        // Both counts go up together at the end of each check, so testing one is enough. Both
        // statistics must restart at the same contact, or the totals and averages would differ
        // from here on.
        if (fast_.QsoCount == maxContacts) {
            ledger_.reset(fast_);
            resetStatistics(exact_);
        }
        // Keeps the address, not a copy. The caller's string must outlive this call, since
        // compare() reads it for each difference it lists.
        locator_ = &locator;
        ++report_.contacts;
        for (CalcState* state : {&fast_, &exact_})
            state->LocatorText = locator;

        // As the contact owner converts them: a locator's centre by its key
        // from the tables, a cell of another length by its own conversion.
        CentreKey key;
        // Stays empty for a six-character locator, while the key stays unknown for a cell of
        // another length. The steps below choose their way by these two.
        std::optional<fast::PositionTerms> cell;
        if (locator.size() == 6) {
            const LocatorCodeArray codes = locatorCodesOf(locator).value();
            // Both states get the codes before either position is converted, the fast one from the
            // key and the exact one from its own state.
            fast_.LocatorCodes = exact_.LocatorCodes = codes;
            key = centreKeyOf(codes);
            fast::storeCentre(fast_, key);
            convertLocatorCodes(exact_);
            const CoordinateTexts fastTexts = fast::coordinateTexts(key);
            const CoordinateTexts exactTexts = showCoordinates(exact_);
            compare("longitude text", fastTexts.longitude, exactTexts.longitude);
            compare("latitude text", fastTexts.latitude, exactTexts.latitude);
        } else {
            // As the contact owner keeps them: eight-character cells' axes
            // made once, then taken from what this worker kept.
            cell = cellTerms_.terms(locator).value();
            fast::storeCellCentre(fast_, *cell);
            storeConfirmedCentre(exact_, gridCellCentre(locator).value());
            const CoordinateTexts fastTexts = fast::cellCoordinateTexts(locator).value();
            const CoordinateTexts exactTexts = cellCoordinateTexts(locator).value();
            compare("longitude text", fastTexts.longitude, exactTexts.longitude);
            compare("latitude text", fastTexts.latitude, exactTexts.latitude);
        }
        // The position is compared before the bearing is calculated, and the longitude once more
        // after it, so that a report tells a wrong conversion from a wrong bearing.
        compare("Longitude bytes", fast_.Longitude, exact_.Longitude);
        compare("Latitude bytes", fast_.Latitude, exact_.Latitude);
        compare("EastWest", fast_.EastWest.str(), exact_.EastWest.str());
        compare("NorthSouth", fast_.NorthSouth.str(), exact_.NorthSouth.str());

        // The terms, by the key, by the cell or by the angles, are std::sin
        // and std::cos of the stored angles, whatever table they come from.
        const fast::PositionTerms terms = cell ? *cell : fast::positionTerms(fast_.Latitude, fast_.Longitude);
        // The angles come from the exact state, so the terms are held against the exact conversion
        // and not against the fast one's own result.
        compareTerms(terms.latitude, exact_.Latitude);
        compareTerms(terms.longitude, exact_.Longitude);
        // For a locator's centre the terms above came from the angles; the same centre is looked
        // up by its key as well, and both ways must agree.
        if (key.known()) {
            const fast::PositionTerms keyTerms = fast::positionTerms(key);
            compareTerms(keyTerms.latitude, exact_.Latitude);
            compareTerms(keyTerms.longitude, exact_.Longitude);
        }

        // The key way needs a key at both ends. With JO32 as the own locator and a six-character
        // contact, the contact has a key but the own position has none, so the terms are used.
        const bool byKeys = key.known() && ownKey_.known();
        const std::optional<fast::Bearing> fastOnly =
            byKeys ? fast::bearingLegs(key, ownKey_) : fast::bearingLegs(terms, ownTerms_);
        // Must run before the legs are compared: besides returning the direction it leaves the
        // distance in exact_, which compareLegs() and the distance check read.
        const std::int16_t exactDirection = computeBearing(exact_);
        const Real48 exactLeg = exactNorthSouthLeg();
        // No answer from the fast way counts as a fallback, not as a difference.
        if (!fastOnly)
            ++report_.fallbacks;
        else
            compareLegs("fast", *fastOnly, exactDirection, exactLeg);
        // The terms' way between two locators' centres too: its own
        // north-south leg, from the latitudes.
        if (byKeys) {
            // Here a missing answer is passed over without being counted, so one contact adds at
            // most one to the fallbacks.
            if (const std::optional<fast::Bearing> byTerms = fast::bearingLegs(terms, ownTerms_))
                compareLegs("fast by terms", *byTerms, exactDirection, exactLeg);
        }
        // As the contact owner asks for it: into the state, the plain
        // calculation where the fast one gives none.
        const std::optional<std::int16_t> fastDirection =
            byKeys ? fast::bearing(fast_, key, ownKey_) : fast::bearing(fast_, terms, ownTerms_);
        // The call that writes into the state must answer for the same contacts as the one that
        // returns the legs alone.
        compare("fast bearing given", fastDirection.has_value(), fastOnly.has_value());
        // On a fallback the plain calculation works on the fast state, so the distance, line and
        // statistics below still have a result to be compared.
        const std::int16_t direction = fastDirection ? *fastDirection : computeBearing(fast_);
        compare("distance bytes", fast_.Distance, exact_.Distance);
        compare("Longitude bytes after the bearing", fast_.Longitude, exact_.Longitude);
        compare("direction", direction, exactDirection);
        compare("direction text", fast::directionText(direction), directionText(exactDirection));

        compareGreatCircles(key, terms, fastOnly.has_value());

        LineText fastLine;
        // When the fast writer reports false, the whole line is replaced by the plain one, so
        // nothing it may have left in the line is compared.
        if (!fast::writeResultLine(fast_, fastLine))
            fastLine = resultLine(fast_);
        compare("result line", fastLine, resultLine(exact_));
        // The result lines are made before the counts go up and the statistics after, in the same
        // order for both states.
        ++fast_.QsoCount;
        ++exact_.QsoCount;
        ledger_.countContact(fast_);
        updateStatistics(exact_);
        compare("BestDistance bytes", fast_.BestDistance, exact_.BestDistance);
        compare("TotalDistance bytes", fast_.TotalDistance, exact_.TotalDistance);
        compare("AverageDistance bytes", fast_.AverageDistance, exact_.AverageDistance);
        const StatisticsTexts fastBoxes = ledger_.texts(fast_);
        const StatisticsTexts exactBoxes = statisticsTexts(exact_);
        compare("best box", fastBoxes.best, exactBoxes.best);
        compare("total box", fastBoxes.total, exactBoxes.total);
        compare("average box", fastBoxes.average, exactBoxes.average);
        compare("count box", fastBoxes.count, exactBoxes.count);
        // These fields are compared last, after the lines and boxes have been made, so that what
        // the fast path leaves in them must match too.
        compare("PadText", fast_.PadText.str(), exact_.PadText.str());
        compare("PadWidth", fast_.PadWidth, exact_.PadWidth);
        compare("NumberText", fast_.NumberText.str(), exact_.NumberText.str());
    }

    const Report& report() const { return report_; }

private:
    void compareLegs(const char* way, const fast::Bearing& fast, std::int16_t exactDirection, const Real48& exactLeg)
    {
        const std::string prefix = way;
        // The fast way's kilometres are rounded to Real48 before the comparison: the stored bytes
        // must be equal, not the doubles behind them.
        compare((prefix + " distance").c_str(), Real48::store(fast.distanceKm), exact_.Distance);
        compare((prefix + " direction").c_str(), fast.direction, exactDirection);
        compare((prefix + " north-south leg").c_str(), Real48::store(fast.northSouthKm), exactLeg);
    }

    void compareTerms(const fast::centres::Centre& terms, const Real48& angle)
    {
        compare("terms' angle", terms.angle, angle);
        // Compared as doubles with no tolerance, so one differing last bit is a difference.
        compare("sine", terms.sine, std::sin(angle.exactDouble()));
        compare("cosine", terms.cosine, std::cos(angle.exactDouble()));
    }

    /// The great circle's whole degrees and kilometres (the CSV's columns):
    /// the fast path wherever it answers, on its own and with the distance
    /// the bearing vouched for, by the contact's key (where it has one), by
    /// its terms and by its position.
    void compareGreatCircles(CentreKey key, const fast::PositionTerms& terms, bool distanceClear)
    {
        const SpherePoint fastOwn{fast_.OwnLatitude, fast_.OwnLongitude};
        const SpherePoint fastContact{fast_.Latitude, fast_.Longitude};
        const GreatCircle exactPath =
            greatCircle({exact_.OwnLatitude, exact_.OwnLongitude}, {exact_.Latitude, exact_.Longitude});
        // Returns whether the fast path answered. A missing answer is no difference; the caller
        // decides whether to count it.
        const auto compareFast = [&](const char* what, const std::optional<GreatCircle>& fastPath) {
            if (!fastPath)
                return false;
            compare(what, fastPath->courseDegrees, exactPath.courseDegrees);
            compare(what, fastPath->longPathCourseDegrees, exactPath.longPathCourseDegrees);
            compare(what, fastPath->longPathKm, exactPath.longPathKm);
            return true;
        };
        // The way the contact owner asks: by the key for a locator's centre,
        // by the terms otherwise.
        const auto asOwnerAsks = [&](std::optional<std::int32_t> clearDistanceKm) {
            return key.known() ? fast::greatCircle(fastOwn, fastContact, key, clearDistanceKm)
                               : fast::greatCircle(fastOwn, terms, clearDistanceKm);
        };
        // Of the calls here, this is the one whose missing answer is counted, as it goes the
        // contact owner's way without a distance to help it.
        if (!compareFast("fast great circle", asOwnerAsks(std::nullopt)))
            ++report_.greatCircleFallbacks;
        // An empty key makes the call work from the positions alone, even where the contact has a
        // key.
        compareFast("fast great circle by position", fast::greatCircle(fastOwn, fastContact, CentreKey{}, std::nullopt));
        compareFast("fast great circle by terms", fast::greatCircle(fastOwn, terms, std::nullopt));
        if (distanceClear) {
            // The cast drops the fraction, so a stored 812.7 is passed on as 812. It is passed
            // just where the fast bearing gave an answer.
            const auto clearDistanceKm = static_cast<std::int32_t>(fast_.Distance.exactDouble());
            compareFast("great circle from the distance", asOwnerAsks(clearDistanceKm));
        }
    }

    /// D2 of the exact calculation: the distance to the contact's latitude on the own meridian.
    Real48 exactNorthSouthLeg()
    {
        // Both ends get the own longitude, which leaves the north-south way alone. A separate
        // state is used so that exact_.Distance keeps the contact's distance for the later
        // comparisons.
        leg_.OwnLatitude = exact_.OwnLatitude;
        leg_.OwnLongitude = exact_.OwnLongitude;
        leg_.Latitude = exact_.Latitude;
        leg_.Longitude = exact_.OwnLongitude;
        computeDistance(leg_);
        return leg_.Distance;
    }

    static std::string shown(const Real48& value) { return bytesText(value); }
    static std::string shown(std::int16_t value) { return std::to_string(value); }
    static std::string shown(std::int32_t value) { return std::to_string(value); }
    static std::string shown(bool value) { return value ? "yes" : "no"; }
    static std::string shown(double value)
    {
        char text[32];
        // Hexadecimal floating point shows each bit of a double. The longest finite value takes 24
        // characters, so 32 leaves room for the terminating null.
        std::snprintf(text, sizeof text, "%a", value);
        return text;
    }
    static std::string shown(const std::string& value) { return value; }
    template <std::size_t Capacity>
    static std::string shown(const FixedText<Capacity>& value)
    {
        return value.str();
    }
    static std::string shown(const std::optional<std::int32_t>& value)
    {
        return value ? std::to_string(*value) : std::string("none");
    }

    // Equal values have equal bytes: a Real48 value has one encoding.
    static bool same(const Real48& a, const Real48& b) { return a == b; }
    template <typename T>
    static bool same(const T& a, const T& b)
    {
        return a == b;
    }

    // Both arguments must have the same type T, which is why callers convert the fast value first.
    // Each mismatch is counted, but only the first maxListed_ are kept with their texts.
    template <typename T>
    void compare(const char* what, const T& fast, const T& exact)
    {
        if (same(fast, exact))
            return;
        ++report_.differences;
        if (report_.listed.size() < maxListed_)
            report_.listed.push_back({*locator_, what, shown(fast), shown(exact)});
    }

    CalcState fast_;
    CalcState exact_;
    CalcState leg_;
    // Unknown unless the own locator has six characters.
    CentreKey ownKey_;
    fast::PositionTerms ownTerms_;
    // Each worker has its own, so the threads share no kept terms and need no lock while checking.
    fast::CellTermsCache cellTerms_;
    fast::StatisticsLedger ledger_;
    std::size_t maxListed_;
    // Null until check() sets it, so compare() must not be called before that.
    const std::string* locator_ = nullptr;
    Report report_;
};

}  // namespace

std::string locatorOfCentre(std::int64_t number) { return locatorOfCell(6, number); }

namespace {
/// How many values each pair of a locator takes: field, square, subsquare,
/// extended square, extended subsquare, sixth pair.
constexpr int pairValues[] = {18, 10, 24, 10, 24, 10};
// The first character of each pair, by the same index as pairValues: letters and digits take
// turns.
constexpr char pairFirst[] = {'A', '0', 'A', '0', 'A', '0'};

/// A hash of the seed and a cell's place in the sample (splitmix64).
std::uint64_t mixed(std::uint64_t value)
{
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. Equal input gives equal
    // output, so a sample can be repeated.
    value += 0x9E3779B97F4A7C15u;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
    return value ^ (value >> 31);
}
}  // namespace

// Multiplies the values of the pairs: length 4 gives 18 * 10 = 180 and length 6 gives 180 * 24 =
// 4320. The length must not exceed 12, as the table has six pairs.
std::int64_t cellsPerAxis(int length)
{
    std::int64_t cells = 1;
    for (int pair = 0; pair < length / 2; ++pair)
        cells *= pairValues[pair];
    return cells;
}

// Cells are numbered eastwards along a row, then row by row to the north. For length 4, number
// 18099 is latitude 100 and longitude 99: the last pair becomes 9 and 0, the first J and K, hence
// JK90.
std::string locatorOfCell(int length, std::int64_t number)
{
    const std::int64_t perAxis = cellsPerAxis(length);
    std::int64_t latitude = number / perAxis;
    std::int64_t longitude = number % perAxis;
    std::string locator(static_cast<std::size_t>(length), ' ');
    // Goes from the last pair to the first, because the remainder gives the finest step and the
    // division leaves the coarser ones. Longitude takes the first character of each pair.
    for (int pair = length / 2 - 1; pair >= 0; --pair) {
        locator[2 * pair] = static_cast<char>(pairFirst[pair] + longitude % pairValues[pair]);
        locator[2 * pair + 1] = static_cast<char>(pairFirst[pair] + latitude % pairValues[pair]);
        longitude /= pairValues[pair];
        latitude /= pairValues[pair];
    }
    return locator;
}

Report compareFromOwnLocator(std::string_view ownLocator, const Options& options)
{
    const std::optional<GridCellCentre> ownCentre = gridCellCentre(ownLocator);
    if (!ownCentre)
        throw std::invalid_argument("not a locator: " + std::string(ownLocator));
    // Checked before any cell is counted, since a length above 12 would index past the six pairs.
    if (options.length < 2 || options.length > 12 || options.length % 2 != 0)
        throw std::invalid_argument("no locator length: " + std::to_string(options.length));
    CalcState own;
    own.OwnLatitude = ownCentre->latitude;
    own.OwnLongitude = ownCentre->longitude;
    CentreKey ownKey;
    if (ownLocator.size() == 6)
        ownKey = centreKeyOf(*locatorCodesOf(ownLocator));

    // At length 12 this is 10368000 squared, about 1.07e14, which needs the 64-bit type.
    const std::int64_t cells = cellsPerAxis(options.length) * cellsPerAxis(options.length);
    // A stride of zero or less becomes 1; zero would otherwise divide by zero below.
    const std::int64_t stride = std::max<std::int64_t>(options.stride, 1);
    // hardware_concurrency() may return 0 when the number is not known, so at least one thread is
    // taken.
    unsigned threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    // Contiguous shares, so that each worker goes along latitude rows.
    const std::int64_t chosen =
        options.sample > 0 ? options.sample : (cells - options.offset + stride - 1) / stride;
    // No more threads than cells, and at least one even when nothing is chosen, as the shares are
    // divided by this number.
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, std::max<std::int64_t>(chosen, 1)));
    // A drawn cell depends on the seed and its place i alone, not on the thread that checks it.
    // The same cell can be drawn more than once.
    const auto cellNumber = [&](std::int64_t i) {
        if (options.sample > 0)
            return static_cast<std::int64_t>(mixed(options.seed * 0x100000000u + static_cast<std::uint64_t>(i)) %
                                             static_cast<std::uint64_t>(cells));
        // The count above is rounded up to match: 18662400 centres at stride 101 make 184777
        // contacts, the last being number 18662376.
        return options.offset + i * stride;
    };

    Report total;
    std::mutex merging;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and must live until the threads are joined.
        workers.emplace_back([&, t] {
            // Multiplying before dividing makes each share begin where the one before ends: 10
            // cells on 3 threads give 0 to 3, 3 to 6 and 6 to 10, each without its upper end.
            const std::int64_t first = chosen * t / threads;
            const std::int64_t last = chosen * (t + 1) / threads;
            // Each share starts with fresh statistics, so the running totals compared depend on
            // how many threads divide the work.
            Worker worker(own, ownKey, options);
            for (std::int64_t i = first; i < last; ++i)
                worker.check(locatorOfCell(options.length, cellNumber(i)));
            // The lock is taken after the share is done and held to the end of the merge, so the
            // checks themselves run in parallel.
            const std::lock_guard lock(merging);
            const Report& report = worker.report();
            total.contacts += report.contacts;
            total.fallbacks += report.fallbacks;
            total.greatCircleFallbacks += report.greatCircleFallbacks;
            total.differences += report.differences;
            // The limit holds for the merged list too. Which differences fill it depends on the
            // order in which the threads finish, while the counts above do not.
            for (const Difference& difference : report.listed)
                if (total.listed.size() < options.maxListed)
                    total.listed.push_back(difference);
        });
    }
    // The threads write to total and read other locals of this function, so all are joined before
    // it returns.
    for (std::thread& worker : workers)
        worker.join();
    return total;
}

}  // namespace quorvel::verification
