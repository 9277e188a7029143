// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/contact_calculator.h"

#include "geometry/bearing.h"
#include "geometry/errors.h"
#include "geometry/fast/fast_path.h"
#include "geometry/grid_cell.h"
#include "geometry/real48.h"

#include <algorithm>
#include <cstring>

namespace quorvel {

/// What the owner keeps of the fast engine: the statistics as whole numbers,
/// and the centre tables, looked up on the first locator confirmed, and their
/// coordinate texts, on the first texts asked for (no look-up then passes the
/// tables' first-use checks again).
struct ContactCalculator::Engine {
    fast::StatisticsLedger statistics;
    const fast::centres::Axis* longitudes = nullptr;
    const fast::centres::Axis* latitudes = nullptr;
    const fast::centres::CentreText* longitudeTexts = nullptr;
    const fast::centres::CentreText* latitudeTexts = nullptr;
    /// The terms of the last positions off the grid, the confirmed one and
    /// the own one: their angles say which positions they are for.
    fast::PositionTerms confirmedTerms = fast::positionTerms(Real48(), Real48());
    fast::PositionTerms ownTerms = confirmedTerms;
    /// The terms of the eight-character cells confirmed so far.
    fast::CellTermsCache cellTerms;

    /// The terms of a position, from `kept` when they are its own.
    static const fast::PositionTerms& termsOf(fast::PositionTerms& kept, const Real48& latitude,
                                              const Real48& longitude)
    {
        if (!(kept.latitude.angle == latitude && kept.longitude.angle == longitude))
            kept = fast::positionTerms(latitude, longitude);
        return kept;
    }
};

namespace {
/// The default own position is the centre of JO31IX.
CentreKey defaultOwnCentre() { return centreKeyOf(*locatorCodesOf("JO31IX")); }
}  // namespace

ContactCalculator::ContactCalculator()
    : engine_(std::make_unique<Engine>()), ownCentre_(defaultOwnCentre()),
      ownLocator_(DefaultOwnLocator)
{
    restoreDefaultOwnPosition(state_);
    engine_->statistics.reset(state_);
}

ContactCalculator::~ContactCalculator() = default;

KeyPressResult ContactCalculator::filterKey(char key)
{
    return filterLocatorKey(state_, key);
}

std::optional<Confirmation> ContactCalculator::confirm(std::string_view text)
{
    // One named result on every path, so that the line is written where the caller keeps it.
    std::optional<Confirmation> confirmation;
    state_.KeyCount = 0;
    // Only a six-character text can be a locator.
    if (text.size() != 6)
        return confirmation;
    const std::uint64_t word = fast::capitalLocatorWord(text.data());
    if (word == 0)
        return confirmation;
    char capitalLetters[8];
    std::memcpy(capitalLetters, &word, 8);
    const std::string_view locator(capitalLetters, 6);
    for (std::size_t i = 0; i < 6; ++i)
        state_.LocatorCodes[i] = static_cast<std::int16_t>(static_cast<unsigned char>(capitalLetters[i]) - 65);
    state_.LocatorText.setFromEight(capitalLetters, 6);
    // The count is checked here, before anything else changes, but only raised
    // once the log took the contact's line (countContact).
    checkedInt16(state_.QsoCount + 1);
    // What convertLocatorCodes does for these codes, from the centre tables.
    confirmedCentre_ = fast::centreKeyOfWord(word);
    Engine& engine = *engine_;
    if (!engine.longitudes) {
        engine.longitudes = &fast::centres::longitudes();
        engine.latitudes = &fast::centres::latitudes();
    }
    fast::storeCentre(state_, confirmedCentre_, *engine.longitudes, *engine.latitudes);
    takeConfirmedPosition(locator, confirmation.emplace());
    return confirmation;
}

void ContactCalculator::takeConfirmedPosition(std::string_view locator, Confirmation& confirmation)
{
    if (state_.OwnLocatorPending) {
        ownLocator_ = locator;
        takeConfirmedAsOwnPosition(state_);
        ownCentre_ = confirmedCentre_;
    }
    clearDistanceKm_.reset();
    confirmation.kind = classifyConfirmedLocator(state_, ownLocator_);
    switch (confirmation.kind) {
    case ConfirmedLocatorCase::NewOwnLocator:
        state_.OwnLocatorPending = false;
        confirmation.logLine = ownLocatorLine(locator);
        return;
    case ConfirmedLocatorCase::ContactInOwnLocator:
        state_.Distance = Real48();
        direction_.reset();
        break;
    case ConfirmedLocatorCase::Contact:
        takeBearing();
        break;
    }
    if (resultLinesWanted_ && !fast::writeResultLine(state_, confirmation.logLine))
        confirmation.logLine = resultLine(state_);
}

void ContactCalculator::takeBearing()
{
    // Both locators' centres by their keys; a cell of another length on
    // either side by the terms of its stored angles.
    const std::optional<std::int16_t> direction = confirmedCentre_.known() && ownCentre_.known()
                                                      ? fast::bearing(state_, confirmedCentre_, ownCentre_)
                                                      : cellBearing();
    if (direction) {
        direction_ = direction;
        // A whole number of km, vouched for as clear of its rounding.
        clearDistanceKm_ = static_cast<std::int32_t>(state_.Distance.exactDouble());
        return;
    }
    direction_ = computeBearing(state_);
}

// Apart, so that the terms' copies (aligned to 32 bytes) cost the centres'
// way nothing.
[[gnu::noinline]] std::optional<std::int16_t> ContactCalculator::cellBearing()
{
    return fast::bearing(state_, confirmedTerms(), ownTerms());
}

[[gnu::noinline]] std::optional<GreatCircle> ContactCalculator::cellGreatCircle() const
{
    return fast::greatCircle({state_.OwnLatitude, state_.OwnLongitude}, confirmedTerms(), clearDistanceKm_);
}

fast::PositionTerms ContactCalculator::confirmedTerms() const
{
    if (confirmedCentre_.known())
        return fast::positionTerms(confirmedCentre_);
    return Engine::termsOf(engine_->confirmedTerms, state_.Latitude, state_.Longitude);
}

fast::PositionTerms ContactCalculator::ownTerms() const
{
    if (ownCentre_.known())
        return fast::positionTerms(ownCentre_);
    return Engine::termsOf(engine_->ownTerms, state_.OwnLatitude, state_.OwnLongitude);
}

void ContactCalculator::countContact()
{
    state_.QsoCount = checkedInt16(state_.QsoCount + 1);
    engine_->statistics.countContact(state_);
}

CoordinateTexts ContactCalculator::coordinateTexts() const
{
    if (!confirmedCentre_.known())
        return showCoordinates(state_);
    Engine& engine = *engine_;
    if (!engine.longitudeTexts) {
        engine.longitudeTexts = fast::centres::longitudeTexts();
        engine.latitudeTexts = fast::centres::latitudeTexts();
    }
    return fast::coordinateTexts(confirmedCentre_, engine.longitudeTexts, engine.latitudeTexts);
}

DirectionText ContactCalculator::directionText() const
{
    return direction_ ? fast::directionText(*direction_) : DirectionText();
}

std::string ContactCalculator::distanceText() const
{
    return floatToStr(state_.Distance.value());
}

std::int32_t ContactCalculator::distanceKm() const
{
    // Every distance is a whole number: read as one without the extended rounding.
    const double distance = state_.Distance.exactDouble();
    if (distance >= -2147483648.0 && distance < 2147483648.0) {
        const auto whole = static_cast<std::int32_t>(distance);
        if (whole == distance)
            return whole;
    }
    return roundToInt(state_.Distance.value());
}

StatisticsTexts ContactCalculator::statisticsTexts()
{
    return engine_->statistics.texts(state_);
}

std::string ContactCalculator::totalLine(TotalKind kind)
{
    return quorvel::totalLine(state_, kind);
}

void ContactCalculator::changeOwnLocator()
{
    awaitNewOwnLocator(state_);
}

void ContactCalculator::restoreStandardLocator()
{
    ownLocator_ = DefaultOwnLocator;
    restoreDefaultOwnPosition(state_);
    ownCentre_ = defaultOwnCentre();
}

void ContactCalculator::resetStatistics()
{
    engine_->statistics.reset(state_);
}

GreatCircle ContactCalculator::greatCircle() const
{
    const SpherePoint own{state_.OwnLatitude, state_.OwnLongitude};
    const SpherePoint contact{state_.Latitude, state_.Longitude};
    const std::optional<GreatCircle> path = confirmedCentre_.known()
                                                ? fast::greatCircle(own, contact, confirmedCentre_, clearDistanceKm_)
                                                : cellGreatCircle();
    if (path)
        return *path;
    return quorvel::greatCircle(own, contact);
}

// Locators of every length, for logs that hold them.

std::optional<Confirmation> ContactCalculator::confirmGrid(std::string_view text)
{
    // Six characters are the window's locators: confirm makes their capitals itself.
    if (text.size() == 6)
        return confirm(text);
    state_.KeyCount = 0;
    std::optional<Confirmation> confirmation;
    // The capitals of a text no longer than the longest locator, in place.
    constexpr std::size_t longest = 12;
    if (text.size() > longest)
        return confirmation;
    char capitalLetters[longest];
    std::transform(text.begin(), text.end(), capitalLetters,
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    const std::string_view locator(capitalLetters, text.size());
    // The cell's centre as gridCellCentre stores it, with the terms the fast
    // bearing and great circle take.
    const std::optional<fast::PositionTerms> terms = engine_->cellTerms.terms(locator);
    if (!terms)
        return confirmation;
    state_.LocatorText = locator;
    checkedInt16(state_.QsoCount + 1);
    fast::storeCellCentre(state_, *terms);
    engine_->confirmedTerms = *terms;
    confirmedCentre_ = {};
    takeConfirmedPosition(locator, confirmation.emplace());
    return confirmation;
}

std::optional<Confirmation> ContactCalculator::changeOwnLocatorTo(std::string_view text)
{
    if (!isGridLocator(capitals(text)))
        return std::nullopt;
    checkedInt16(state_.QsoCount + 1);
    changeOwnLocator();
    return confirmGrid(text);
}

CoordinateTexts ContactCalculator::gridCoordinateTexts() const
{
    // A locator's centre has its texts in the tables; a cell of another
    // length, the last one confirmed, has them from its exact centre.
    if (!confirmedCentre_.known()) {
        if (const std::optional<CoordinateTexts> texts = fast::cellCoordinateTexts(state_.LocatorText))
            return *texts;
    }
    return coordinateTexts();
}

bool ContactCalculator::isCapitalLocator(const char* six, char* capitals)
{
    const std::uint64_t word = fast::capitalLocatorWord(six);
    std::memcpy(capitals, &word, 6);
    return word != 0;
}

char* ContactCalculator::putDecimal(char* out, long long value) { return fast::putDecimal(out, value); }

char* ContactCalculator::putSixDecimals(char* out, double value) { return fast::putFixedSixDecimals(out, value); }

std::string capitals(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return result;
}

}  // namespace quorvel
