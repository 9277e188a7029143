// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/verification/fast_path_check.h"

#include "geometry/bearing.h"
#include "geometry/fast/fast_path.h"
#include "geometry/great_circle.h"
#include "geometry/locator.h"
#include "geometry/totals.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace quorvel::verification {

namespace {

/// The counter's limit: the statistics restart after this many contacts.
constexpr int maxContacts = 32767;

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
    Worker(const CalcState& own, CentreKey ownKey, const Options& options)
        : fast_(own), exact_(own), ownKey_(ownKey), maxListed_(options.maxListed)
    {
        ledger_.reset(fast_);
    }

    void check(std::int64_t number)
    {
        if (fast_.QsoCount == maxContacts) {
            ledger_.reset(fast_);
            resetStatistics(exact_);
        }
        const std::string locator = locatorOfCentre(number);
        locator_ = &locator;
        ++report_.contacts;
        const LocatorCodeArray codes = locatorCodesOf(locator).value();
        for (CalcState* state : {&fast_, &exact_}) {
            state->LocatorCodes = codes;
            state->LocatorText = locator;
        }

        // As the contact owner asks for them: by the centres' keys.
        const CentreKey key = centreKeyOf(codes);
        fast::storeCentre(fast_, key);
        convertLocatorCodes(exact_);
        compare("Longitude bytes", fast_.Longitude, exact_.Longitude);
        compare("Latitude bytes", fast_.Latitude, exact_.Latitude);
        compare("EastWest", fast_.EastWest.str(), exact_.EastWest.str());
        compare("NorthSouth", fast_.NorthSouth.str(), exact_.NorthSouth.str());
        const CoordinateTexts fastTexts = fast::coordinateTexts(key);
        const CoordinateTexts exactTexts = showCoordinates(exact_);
        compare("longitude text", fastTexts.longitude, exactTexts.longitude);
        compare("latitude text", fastTexts.latitude, exactTexts.latitude);

        const std::optional<fast::Bearing> fastOnly = fast::bearingLegs(key, ownKey_);
        const std::int16_t exactDirection = computeBearing(exact_);
        if (!fastOnly) {
            ++report_.fallbacks;
        } else {
            compare("fast distance", Real48::store(fastOnly->distanceKm), exact_.Distance);
            compare("fast direction", fastOnly->direction, exactDirection);
            compare("north-south leg", Real48::store(fastOnly->northSouthKm), exactNorthSouthLeg());
        }
        // As the contact owner asks for it: into the state, the plain
        // calculation where the fast one gives none.
        const std::optional<std::int16_t> fastDirection = fast::bearing(fast_, key, ownKey_);
        compare("fast bearing given", fastDirection.has_value(), fastOnly.has_value());
        const std::int16_t direction = fastDirection ? *fastDirection : computeBearing(fast_);
        compare("distance bytes", fast_.Distance, exact_.Distance);
        compare("Longitude bytes after the bearing", fast_.Longitude, exact_.Longitude);
        compare("direction", direction, exactDirection);
        compare("direction text", fast::directionText(direction), directionText(exactDirection));

        compareGreatCircles(key, fastOnly.has_value());

        LineText fastLine;
        if (!fast::writeResultLine(fast_, fastLine))
            fastLine = resultLine(fast_);
        compare("result line", fastLine, resultLine(exact_));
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
        compare("PadText", fast_.PadText.str(), exact_.PadText.str());
        compare("PadWidth", fast_.PadWidth, exact_.PadWidth);
        compare("NumberText", fast_.NumberText.str(), exact_.NumberText.str());
    }

    const Report& report() const { return report_; }

private:
    /// The great circle's whole degrees and kilometres (the CSV's columns):
    /// the fast path wherever it answers, on its own and with the distance
    /// the bearing vouched for, by the contact's key and by its position.
    void compareGreatCircles(CentreKey key, bool distanceClear)
    {
        const SpherePoint fastOwn{fast_.OwnLatitude, fast_.OwnLongitude};
        const SpherePoint fastContact{fast_.Latitude, fast_.Longitude};
        const GreatCircle exactPath =
            greatCircle({exact_.OwnLatitude, exact_.OwnLongitude}, {exact_.Latitude, exact_.Longitude});
        const auto compareFast = [&](const char* what, const std::optional<GreatCircle>& fastPath) {
            if (!fastPath)
                return false;
            compare(what, fastPath->courseDegrees, exactPath.courseDegrees);
            compare(what, fastPath->longPathCourseDegrees, exactPath.longPathCourseDegrees);
            compare(what, fastPath->longPathKm, exactPath.longPathKm);
            return true;
        };
        if (!compareFast("fast great circle", fast::greatCircle(fastOwn, fastContact, key, std::nullopt)))
            ++report_.greatCircleFallbacks;
        compareFast("fast great circle by position", fast::greatCircle(fastOwn, fastContact, CentreKey{}, std::nullopt));
        if (distanceClear) {
            const auto clearDistanceKm = static_cast<std::int32_t>(fast_.Distance.exactDouble());
            compareFast("great circle from the distance", fast::greatCircle(fastOwn, fastContact, key, clearDistanceKm));
        }
    }

    /// D2 of the exact calculation: the distance to the contact's latitude on the own meridian.
    Real48 exactNorthSouthLeg()
    {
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
    CentreKey ownKey_;
    fast::StatisticsLedger ledger_;
    std::size_t maxListed_;
    const std::string* locator_ = nullptr;
    Report report_;
};

}  // namespace

std::string locatorOfCentre(std::int64_t number)
{
    const auto latitude = static_cast<int>(number / CentresPerAxis);
    const auto longitude = static_cast<int>(number % CentresPerAxis);
    return {static_cast<char>('A' + longitude / 240), static_cast<char>('A' + latitude / 240),
            static_cast<char>('0' + longitude / 24 % 10), static_cast<char>('0' + latitude / 24 % 10),
            static_cast<char>('A' + longitude % 24), static_cast<char>('A' + latitude % 24)};
}

Report compareFromOwnLocator(std::string_view ownLocator, const Options& options)
{
    const std::optional<LocatorCodeArray> codes = locatorCodesOf(ownLocator);
    if (!codes)
        throw std::invalid_argument("not a locator: " + std::string(ownLocator));
    CalcState own;
    own.LocatorCodes = *codes;
    convertLocatorCodes(own);
    own.OwnLatitude = own.Latitude;
    own.OwnLongitude = own.Longitude;

    const std::int64_t stride = std::max<std::int64_t>(options.stride, 1);
    unsigned threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    // Contiguous shares, so that each worker goes along latitude rows.
    const std::int64_t chosen = (AllCentres - options.offset + stride - 1) / stride;
    threads = static_cast<unsigned>(std::min<std::int64_t>(threads, std::max<std::int64_t>(chosen, 1)));

    Report total;
    std::mutex merging;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::int64_t first = chosen * t / threads;
            const std::int64_t last = chosen * (t + 1) / threads;
            Worker worker(own, centreKeyOf(*codes), options);
            for (std::int64_t i = first; i < last; ++i)
                worker.check(options.offset + i * stride);
            const std::lock_guard lock(merging);
            const Report& report = worker.report();
            total.contacts += report.contacts;
            total.fallbacks += report.fallbacks;
            total.greatCircleFallbacks += report.greatCircleFallbacks;
            total.differences += report.differences;
            for (const Difference& difference : report.listed)
                if (total.listed.size() < options.maxListed)
                    total.listed.push_back(difference);
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return total;
}

}  // namespace quorvel::verification
