// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/fast/fast_path.h"

#include "geometry/bearing.h"
#include "geometry/constants.h"
#include "geometry/fast/centre_tables.h"
#include "geometry/fast/digits.h"
#include "geometry/fast/half_degree_tangents.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

// The fast bearing: every step of computeBearing (geometry/bearing.h) repeated
// in double precision from the centre tables and their keys, each rounding to
// a whole number trusted only where the double value lies farther from its
// boundary than the two calculations can differ. docs/fast-path.md derives
// each bound; the sections named below are its sections.

namespace quorvel::fast {

namespace {
/// EarthRadiusKm rounded to double.
constexpr double radiusKm = static_cast<double>(EarthRadiusKm);
/// "The distance": cosines of central angles closer to 0 or pi than 1e-6 go
/// to the exact calculation, where the arccosine is ill-conditioned.
constexpr double nearLimit = 1 - 5e-13;
/// "The distance": the margin M on the central angle's cosine.
constexpr double cosineMargin = 6.4e-12;
/// "The direction": the margin on the quotient of the legs.
constexpr double ratioMargin = 1e-13;
/// "The direction by squares": the relative widening of the squared thresholds.
constexpr double squaredMargin = 0x1p-38;

/// The distances' boundaries as cosines, and the distance of a cosine.
struct DistanceBoundaries {
    /// pi R / 2, a quarter turn (within 1e-15 km).
    static constexpr int quarterTurnKm = 10019;
    /// cosines[n + 1] = cos(n / R) for n = -1 up to quarterTurnKm + 2, as far
    /// as a candidate reaches (cos(-1 / R) = cos(1 / R): the first candidate
    /// may be -1).
    double cosines[quarterTurnKm + 4];

    /// The guess of a distance from rest = 1 - t by buckets: the exponent of
    /// rest (lowestRestExponent up to 0) and the top guessBucketBits of its
    /// fraction pick a bucket, the next guessPlaceBits its place inside, and
    /// the guess runs linearly across the bucket, in km x 2^16 from start by
    /// slope over the whole bucket.
    static constexpr int guessBucketBits = 5;
    static constexpr int guessPlaceBits = 16;
    static constexpr int lowestRestExponent = -41;
    static constexpr int guessBuckets = (1 - lowestRestExponent) << guessBucketBits;
    struct GuessLine {
        std::int32_t start;
        std::int32_t slope;
    };
    GuessLine guesses[guessBuckets];

    DistanceBoundaries()
    {
        // cos((j step + i) / R) = cos(j step / R) cos(i / R) - sin(j step / R)
        // sin(i / R), from 79 + 128 sines and cosines: 10022 calls of cosl
        // would cost the first contact milliseconds.
        constexpr int step = 128;
        constexpr int last = quarterTurnKm + 2;
        Extended cosineOfStep[last / step + 1];
        Extended sineOfStep[last / step + 1];
        Extended cosineOfRest[step];
        Extended sineOfRest[step];
        for (int j = 0; j <= last / step; ++j) {
            cosineOfStep[j] = std::cos(j * step / EarthRadiusKm);
            sineOfStep[j] = std::sin(j * step / EarthRadiusKm);
        }
        for (int i = 0; i < step; ++i) {
            cosineOfRest[i] = std::cos(i / EarthRadiusKm);
            sineOfRest[i] = std::sin(i / EarthRadiusKm);
        }
        for (int n = 0; n <= last; ++n) {
            const int j = n / step;
            const int i = n % step;
            cosines[n + 1] = static_cast<double>(cosineOfStep[j] * cosineOfRest[i] - sineOfStep[j] * sineOfRest[i]);
        }
        cosines[0] = cosines[2];
        fillGuesses();
    }

    /// acos(1 - rest) R in km, rest 0 to 1, accurate where 1 - rest is not.
    static double kmOfRest(double rest) { return 2 * std::asin(std::sqrt(rest / 2)) * radiusKm; }

    void fillGuesses()
    {
        // Each bucket's line through its ends, moved up by half the gap at
        // its middle, where the arc (concave in rest) lies farthest above it.
        // Every line is kept between 0 and 10019.49 km: the guess rounded (0 to
        // 10019) or cut and plus 1 (1 to 10020) then reads inside the table.
        // Buckets at rest 1 and above (only rounding gives more than 1) keep
        // its distance.
        constexpr double scale = 1 << 16;
        constexpr double highest = quarterTurnKm + 0.49;
        for (int bucket = 0; bucket < guessBuckets; ++bucket) {
            const int exponent = lowestRestExponent + (bucket >> guessBucketBits);
            const double fraction = static_cast<double>(bucket & ((1 << guessBucketBits) - 1)) / (1 << guessBucketBits);
            const double width = std::ldexp(1.0, exponent - guessBucketBits);
            const double low = std::ldexp(1.0 + fraction, exponent);
            const double high = low + width;
            const double lowKm = low < 1 ? kmOfRest(low) : kmOfRest(1);
            const double highKm = high < 1 ? kmOfRest(high) : kmOfRest(1);
            const double middleKm = low < 1 ? kmOfRest(low + width / 2) : kmOfRest(1);
            const double lift = (middleKm - (lowKm + highKm) / 2) / 2;
            const double startKm = std::clamp(lowKm + lift, 0.0, highest);
            const double endKm = std::clamp(highKm + lift, 0.0, highest);
            const auto start = static_cast<std::int32_t>(startKm * scale);
            // Truncated, so that the end stays at most endKm.
            guesses[bucket] = {start, static_cast<std::int32_t>(endKm * scale) - start};
        }
    }

    /// The guess G of acos(1 - rest) R in km x 2^32, from rest = 1 - |x|,
    /// |x| <= nearLimit, formed within 3u of it (so at least 4.99e-13, above
    /// 2^-41, and at most 1 + 2^-51), 0 up to 10019.49 km. No square root and
    /// no conversion: it is read from the bits of rest.
    std::int64_t guessOf(double rest) const
    {
        const GuessPoint point = guessPointOf(rest);
        return (std::int64_t{point.line.start} << guessPlaceBits) + point.line.slope * point.place;
    }

    /// The line of rest's bucket and rest's place on it, from rest's bits.
    struct GuessPoint {
        GuessLine line;
        std::int64_t place;
    };

    GuessPoint guessPointOf(double rest) const
    {
        const auto bits = std::bit_cast<std::uint64_t>(rest);
        constexpr int fractionBits = 52;
        constexpr std::uint64_t lowestBucket = std::uint64_t{1023 + lowestRestExponent} << guessBucketBits;
        const std::uint64_t bucket = (bits >> (fractionBits - guessBucketBits)) - lowestBucket;
        const auto place = static_cast<std::int64_t>((bits >> (fractionBits - guessBucketBits - guessPlaceBits)) &
                                                     ((1 << guessPlaceBits) - 1));
        return {guesses[bucket], place};
    }

    static constexpr int guessShift = 16 + guessPlaceBits;

    /// The distance that the guess lies in for a cosine x with 1 - |x| = rest,
    /// in km x 2^32 (the whole distance above bit 32, a fraction below): for
    /// x >= 0 floor(G) + 1 (1 to 10020), the distance of |x| but where the
    /// guess and the arc lie on either side of a whole number, and for x < 0
    /// the mirrored 20039 less it. The side is folded into the line, start and
    /// place negated before the one multiplication, so that nothing follows it
    /// but an addition: 20039 - (floor(G) + 1) = floor((~G + 20039 x 2^32) /
    /// 2^32), as ~G = -G - 1.
    std::int64_t sidedGuessOf(double rest, double x) const
    {
        const GuessPoint point = guessPointOf(rest);
        // 0 or all ones by the sign bit. A cosine of -0, which the sum of a
        // product and a nonzero sine never gives, would be mirrored here but
        // not by the caller, and then fail the boundary test: a fallback.
        const std::int64_t side = std::bit_cast<std::int64_t>(x) >> 63;
        const std::int64_t signedPlace = (point.place ^ side) - side;
        constexpr std::int64_t wholeKm = std::int64_t{1} << guessShift;
        constexpr std::int64_t mirroredOffset = (2 * quarterTurnKm + 1) * wholeKm;
        const std::int64_t start = ((std::int64_t{point.line.start} << guessPlaceBits) ^ side) +
                                   (wholeKm ^ ((wholeKm ^ mirroredOffset) & side));
        return start + point.line.slope * signedPlace;
    }

    /// The first candidate a: the distance of |x| is a + 1 or a + 2, a from -1
    /// up to 10018.
    int firstCandidate(double rest) const
    {
        return static_cast<int>((guessOf(rest) + (std::int64_t{1} << (guessShift - 1))) >> guessShift) - 1;
    }

    /// Whether |x| lies clear inside the distance d, 0 to 10020.
    bool holds(double t, int d) const { return (t + cosineMargin < cosines[d]) & (t - cosineMargin > cosines[d + 1]); }

    /// Whether |x| lies clear inside the distances first + 1 and first + 2: the
    /// three boundaries read at once, not one after the other.
    struct Candidates {
        bool nearClear;  ///< clear inside first + 1
        bool farClear;   ///< clear inside first + 2 (never both)
    };

    Candidates candidatesOf(double t, int first) const
    {
        const double above = t + cosineMargin;
        const double below = t - cosineMargin;
        const double before = cosines[first + 1];
        const double middle = cosines[first + 2];
        const double after = cosines[first + 3];
        // In bit operations: which one holds is a coin toss for a branch.
        return {static_cast<bool>((above < before) & (below > middle)), static_cast<bool>((above < middle) & (below > after))};
    }

    /// The distance of two positions whose central angle has the fast cosine x,
    /// |x| <= nearLimit, or -1 when the exact calculation must decide.
    int kmOfCosine(double x, double rest) const
    {
        const double t = std::fabs(x);
        const int first = firstCandidate(rest);
        const Candidates candidates = candidatesOf(t, first);
        const CandidateKms kms = candidateKms(x, first);
        const int farMask = -static_cast<int>(candidates.farClear);
        const int distance = kms.nearKm ^ ((kms.nearKm ^ kms.farKm) & farMask);
        // -1 unless one holds, without a branch on which.
        return distance | (static_cast<int>(candidates.nearClear | candidates.farClear) - 1);
    }

    /// The distances that the candidates first + 1 and first + 2 of |x| stand
    /// for: themselves, and for x < 0 those of pi less their angles.
    struct CandidateKms {
        int nearKm;
        int farKm;
    };

    static CandidateKms candidateKms(double x, int first)
    {
        // In bit operations: which half of the earth is a coin toss for a branch.
        const int mirrorMask = -static_cast<int>(x < 0);
        const int nearKm = (first + 1) ^ (((2 * quarterTurnKm - first) ^ (first + 1)) & mirrorMask);
        return {nearKm, nearKm + 1 + 2 * mirrorMask};
    }
};

/// Thresholds of the direction's rounding by squares (the half degrees'
/// tangents themselves are HalfDegreeTangents): clearAbove[k + 1] and clearBelow[k + 1] hold
/// tan^2((k + 1/2) degrees) for all k from 0 to 89 widened by 2^-38 of it up
/// and down, with sentinels at 0, 91 and 92. A q's bucket is the low 6 bits
/// of its exponent and the top 4 bits of its fraction, with no offset and no
/// clamp: q from 2^-14 up to 2^50 (every positive q of right legs, see
/// squaredBucketOf) each have a bucket of their own. squaredBelow[b] counts
/// the thresholds below the lowest q of bucket b: a bucket spans less than
/// 6.25 % of q, and neighbouring squared thresholds lie at least 7 % apart, so
/// none holds two.
struct DirectionThresholds {
    static constexpr int bucketShift = 48;  // 52 fraction bits less the 4 kept
    static constexpr int squaredBuckets = 64 << 4;
    static constexpr std::int64_t lowestBucket = std::int64_t{1023 - 14} << 4;
    double clearAbove[93];  ///< q above clearAbove[k] lies clear above threshold k
    double clearBelow[93];  ///< q below clearBelow[k] lies clear below it
    std::uint8_t squaredBelow[squaredBuckets];
    /// The bits of the lowest threshold above a bucket's lowest q: a q of the
    /// bucket above it has the angle squaredBelow + 1, one below it
    /// squaredBelow. Compared as whole numbers, as the bits of doubles of one
    /// sign are ordered as the values, with no move of q back to the
    /// floating-point unit.
    std::int64_t squaredNextBits[squaredBuckets];

    DirectionThresholds()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        double thresholds[92];
        thresholds[0] = -infinity;
        clearAbove[0] = clearBelow[0] = -infinity;
        for (int k = 0; k < 90; ++k) {
            const Extended tangent = std::tan((k + Extended{0.5}) * Pi / 180);
            thresholds[k + 1] = static_cast<double>(tangent * tangent);
            clearAbove[k + 1] = thresholds[k + 1] * (1 + squaredMargin);
            clearBelow[k + 1] = thresholds[k + 1] * (1 - squaredMargin);
        }
        thresholds[91] = infinity;
        clearAbove[91] = clearBelow[91] = infinity;
        clearAbove[92] = clearBelow[92] = infinity;
        // The buckets' lowest values rise from 2^-14, so each count goes on from the last.
        int count = 0;
        for (std::int64_t number = lowestBucket; number < lowestBucket + squaredBuckets; ++number) {
            const double lowest = std::bit_cast<double>(static_cast<std::uint64_t>(number) << bucketShift);
            while (count < 90 && thresholds[count + 1] < lowest)
                ++count;
            const int bucket = squaredBucketOf(std::bit_cast<std::int64_t>(lowest));
            squaredBelow[bucket] = static_cast<std::uint8_t>(count);
            squaredNextBits[bucket] = std::bit_cast<std::int64_t>(thresholds[count + 1]);
        }
    }

    /// The bucket of q from its bits: one shift and one mask. Every positive
    /// q that right legs give lies from 2^-14 to 2^24 (D2 >= 5 and D1 > D2 give
    /// q > 2 / D2 > 2^-14, D1 < 20040 gives q < 20040^2 / 25), where each
    /// bucket is its own. Any other q (0 from equal legs, a negative one from
    /// wrong legs) lands in some bucket, and its caller tests it clear of no
    /// threshold.
    static int squaredBucketOf(std::int64_t bits)
    {
        return static_cast<int>((bits >> bucketShift) & (squaredBuckets - 1));
    }
};

const DirectionThresholds& directionThresholds()
{
    static const DirectionThresholds thresholds;
    return thresholds;
}

/// E stored as Real48, from the whole numbers D1 and D2.
double eastWestLeg(std::int32_t d1, std::int32_t d2)
{
    const std::int64_t square = std::abs(std::int64_t{d1} * d1 - std::int64_t{d2} * d2);
    const double root = std::sqrt(static_cast<double>(square));
    // 40 significant bits of the 53: the 13 low bits go, bit 12 decides.
    const auto bits = std::bit_cast<std::uint64_t>(root);
    constexpr std::uint64_t cut = (std::uint64_t{1} << 13) - 1;
    constexpr std::uint64_t firstCut = std::uint64_t{1} << 12;
    if ((bits & cut) == firstCut)
        return Real48::store(std::sqrt(static_cast<Extended>(square))).exactDouble();
    return std::bit_cast<double>((bits + firstCut) & ~cut);
}

/// Angle before the quadrant, 0 to 90, from E and D2 > 0; -1 when close to a boundary.
int angleOf(double eastWest, double northSouth)
{
    const HalfDegreeTangents& tangents = halfDegreeTangents();
    const bool steep = eastWest > northSouth;
    const double ratio = std::min(eastWest, northSouth) / std::max(eastWest, northSouth);
    const int k = tangents.countAtOrBelow(ratio);
    if (ratio - tangents.tangent[k] <= ratioMargin || tangents.tangent[k + 1] - ratio <= ratioMargin)
        return -1;
    return steep ? 90 - k : k;
}

/// Where q = (D1^2 - D2^2) / D2^2 lies among the squared thresholds, from the
/// whole numbers N = D1^2 - D2^2 and D2 > 0: the count c of thresholds below
/// its bucket, whether q lies above threshold c + 1, and whether q lies clear
/// of the thresholds; the angle, c or c + 1 by the second, holds only then.
struct SquaredPlace {
    int below;
    bool above;
    bool clear;
};

inline SquaredPlace squaredPlaceOf(const DirectionThresholds& thresholds, std::int32_t eastWestSquared,
                                   std::int32_t northSouthKm)
{
    // A q of 0 or below (D1 <= D2, which right legs never give but for equal
    // latitudes, handled before) lies clear of no threshold, so that the
    // caller's east-west leg then decides.
    const double northSouth = northSouthKm;
    const double q = static_cast<double>(eastWestSquared) * (1 / (northSouth * northSouth));
    const auto bits = std::bit_cast<std::int64_t>(q);
    const int bucket = DirectionThresholds::squaredBucketOf(bits);
    const int below = thresholds.squaredBelow[bucket];
    // Clear between thresholds below and below + 1, or between below + 1 and
    // below + 2 (never both), the four read at once; in bit operations, as
    // which one holds is a coin toss for a branch.
    const bool lowerClear = (q > thresholds.clearAbove[below]) & (q < thresholds.clearBelow[below + 1]);
    const bool upperClear = (q > thresholds.clearAbove[below + 1]) & (q < thresholds.clearBelow[below + 2]);
    // Whether q lies above threshold below + 1, read beside the count: where q
    // is clear, exactly when upperClear holds (then that threshold lies inside
    // the bucket).
    return {below, bits > thresholds.squaredNextBits[bucket],
            static_cast<bool>((lowerClear | upperClear) & (eastWestSquared > 0))};
}

/// The angle from the whole numbers D1 and D2 > 0 through q, and whether q
/// lies clear of the squared thresholds; the angle holds only then.
struct SquaredAngle {
    int angle;
    bool clear;
};

inline SquaredAngle squaredAngleOfLegs(const DirectionThresholds& thresholds, std::int32_t d1, std::int32_t d2)
{
    // The difference of the squares, below 2^30 in size, is worked out exactly
    // in whole numbers: one conversion after it, not two before.
    const SquaredPlace place = squaredPlaceOf(thresholds, (d1 - d2) * (d1 + d2), d2);
    return {place.below + static_cast<int>(place.above), place.clear};
}

/// The angle of squaredAngleOfLegs where q is clear; -1 otherwise.
inline int clearAngleOfLegs(const DirectionThresholds& thresholds, std::int32_t d1, std::int32_t d2)
{
    const SquaredAngle squared = squaredAngleOfLegs(thresholds, d1, d2);
    return squared.angle | (static_cast<int>(squared.clear) - 1);
}

/// The angle from D1 and D2 > 0: from q where it is clear, from E otherwise.
int angleOfLegs(const DirectionThresholds& thresholds, std::int32_t d1, std::int32_t d2)
{
    const int angle = clearAngleOfLegs(thresholds, d1, d2);
    return angle >= 0 ? angle : angleOf(eastWestLeg(d1, d2), d2);
}

/// Latitude indices 90 degrees apart, where the north-south leg is a tie
constexpr int rightAngleSteps = centres::PerAxis / 2;

/// The north-south leg of latitudes that many indices apart, 1 to 4319 but
/// not rightAngleSteps.
inline std::int32_t northSouthOfSteps(int latitudeSteps) { return latitudeSteps * 10019 / 2160 + 1; }

/// The north-south legs by the latitudes' index steps, 0 where the fast path
/// has none: at 0 (equal latitudes) and rightAngleSteps (a tie).
struct NorthSouthLegs {
    std::int16_t km[centres::PerAxis];

    NorthSouthLegs()
    {
        for (int steps = 0; steps < centres::PerAxis; ++steps)
            km[steps] = static_cast<std::int16_t>(steps == 0 || steps == rightAngleSteps ? 0 : northSouthOfSteps(steps));
    }
};

/// Every table the fast path reads, filled on first use.
struct FastTables {
    const centres::Axis& latitudes = centres::latitudes();
    const centres::Axis& longitudes = centres::longitudes();
    const DirectionThresholds& directions = directionThresholds();
    DistanceBoundaries distances;
    NorthSouthLegs northSouth;
};

/// The tables once filled: the common case of computeBearing reads them here,
/// without the call that would fill them.
std::atomic<const FastTables*> filledTables{nullptr};

const FastTables& fastTables()
{
    static const FastTables* const tables = [] {
        static const FastTables filled;
        filledTables.store(&filled, std::memory_order_release);
        return &filled;
    }();
    return *tables;
}

/// The four positions as table indices and their entries.
struct Centres {
    CentreKey confirmed;
    CentreKey own;
    const centres::Centre& latitude;
    const centres::Centre& longitude;
    const centres::Centre& ownLatitude;
    const centres::Centre& ownLongitude;

    Centres(const FastTables& tables, const CentreKey& confirmedKey, const CentreKey& ownKey)
        : confirmed(confirmedKey),
          own(ownKey),
          latitude(tables.latitudes.centres[confirmed.latitude]),
          longitude(tables.longitudes.centres[confirmed.longitude]),
          ownLatitude(tables.latitudes.centres[own.latitude]),
          ownLongitude(tables.longitudes.centres[own.longitude])
    {
    }
};

/// X_F, the fast cosine of the central angle, and 1 - |X_F| for the guess of
/// its distance.
struct FastCosine {
    double x;
    double rest;
};

inline FastCosine fastCosine(const centres::Centre& latitude, const centres::Centre& longitude,
                             const centres::Centre& ownLatitude, const centres::Centre& ownLongitude)
{
    const double cosLongitudes = ownLongitude.cosine * longitude.cosine + ownLongitude.sine * longitude.sine;
    const double product = cosLongitudes * (latitude.cosine * ownLatitude.cosine);
    const double sines = latitude.sine * ownLatitude.sine;
    // 1 - |x| as the smaller of 1 - x and 1 + x, each with its constant part
    // formed beside the product: the guess does not wait on x.
    return {product + sines, std::min((1 - sines) - product, (1 + sines) + product)};
}

inline FastCosine fastCosine(const Centres& c)
{
    return fastCosine(c.latitude, c.longitude, c.ownLatitude, c.ownLongitude);
}

/// D1, or -1 when the exact calculation must decide.
inline std::int32_t fastDistance(const FastTables& tables, const Centres& c)
{
    const FastCosine cosine = fastCosine(c);
    if (!(std::fabs(cosine.x) <= nearLimit))
        return -1;
    return tables.distances.kmOfCosine(cosine.x, cosine.rest);
}

/// D2 of the exact calculation for latitudes 90 degrees apart, where it is a tie.
[[gnu::noinline, gnu::cold]] std::int32_t exactNorthSouthTie(const Centres& c)
{
    CalcState leg;
    leg.Latitude = c.latitude.angle;
    leg.OwnLatitude = c.ownLatitude.angle;
    leg.Longitude = c.ownLongitude.angle;
    leg.OwnLongitude = c.ownLongitude.angle;
    computeDistance(leg);
    return static_cast<std::int32_t>(leg.Distance.exactDouble());
}

/// Where the exact calculation places an angle, 0 to 90, from the stored
/// angles, here from their indices: the direction is offset + the angle, or
/// offset - the angle where negate is -1 (0 otherwise).
struct Placing {
    int negate;
    int offset;
};

/// The placing by the sides of the own position the confirmed one lies on:
/// `east` 1 east, 0 on the own meridian, -1 west; `south` 1 south, 0 on the
/// own parallel, -1 north.
inline Placing placingOfSides(int east, int south)
{
    static constexpr Placing placings[3][3] = {
        // north      on the parallel  south
        {{-1, 360}, {0, 180}, {0, 180}},  // west
        {{0, 0}, {0, 180}, {0, 180}},     // on the own meridian
        {{0, 0}, {0, 0}, {-1, 180}},      // east
    };
    return placings[east + 1][south + 1];
}

inline Placing placingOf(const CentreKey& confirmed, const CentreKey& own)
{
    return placingOfSides((confirmed.longitude > own.longitude) - (confirmed.longitude < own.longitude),
                          (confirmed.latitude < own.latitude) - (confirmed.latitude > own.latitude));
}

/// The direction, 0 to 359.
inline std::int16_t directionOf(Placing placing, int angle)
{
    // Negated in two's complement, without a multiplication.
    const int placed = placing.offset + ((angle ^ placing.negate) - placing.negate);
    return static_cast<std::int16_t>(placed == 360 ? 0 : placed);
}

/// "The north-south leg off the grid": latitudes closer than this (radians)
/// to each other or to opposite go to the exact calculation.
constexpr double minimumLegAngle = 1e-7;
/// "The north-south leg off the grid": the margin in km around whole numbers.
constexpr double legMarginKm = 1e-7;

/// D2 from the two stored latitudes, 0 for equal ones; -1 when the exact
/// calculation must decide.
inline std::int32_t northSouthOfLatitudes(double latitude, double ownLatitude)
{
    if (latitude == ownLatitude)
        return 0;
    const double angle = std::fabs(latitude - ownLatitude);
    if (!(angle >= minimumLegAngle && angle <= static_cast<double>(Pi) - minimumLegAngle))
        return -1;
    const double km = angle * radiusKm;
    // Cut, as km is positive; the fraction is then exact.
    const auto whole = static_cast<std::int32_t>(km);
    const double fraction = km - whole;
    if (fraction <= legMarginKm || fraction >= 1 - legMarginKm)
        return -1;
    return whole + 1;
}

/// placingOf from the stored angles themselves, for positions off the grid.
inline Placing placingOfAngles(const PositionTerms& confirmed, const PositionTerms& own)
{
    const double longitude = confirmed.longitude.value();
    const double ownLongitude = own.longitude.value();
    const double latitude = confirmed.latitude.value();
    const double ownLatitude = own.latitude.value();
    return placingOfSides((longitude > ownLongitude) - (longitude < ownLongitude),
                          (latitude < ownLatitude) - (latitude > ownLatitude));
}

/// The whole bearing of positions off the grid, or false when the exact
/// calculation must decide.
bool fastBearingOfTerms(const FastTables& tables, const PositionTerms& confirmed, const PositionTerms& own,
                        Bearing& bearing)
{
    const FastCosine cosine = fastCosine(confirmed.latitude, confirmed.longitude, own.latitude, own.longitude);
    if (!(std::fabs(cosine.x) <= nearLimit))
        return false;
    bearing.distanceKm = tables.distances.kmOfCosine(cosine.x, cosine.rest);
    if (bearing.distanceKm < 0)
        return false;
    bearing.northSouthKm = northSouthOfLatitudes(confirmed.latitude.value(), own.latitude.value());
    if (bearing.northSouthKm < 0)
        return false;
    int angle = 90;
    if (bearing.northSouthKm != 0) {
        angle = angleOfLegs(tables.directions, bearing.distanceKm, bearing.northSouthKm);
        if (angle < 0)
            return false;
    }
    bearing.direction = directionOf(placingOfAngles(confirmed, own), angle);
    return true;
}

/// The whole bearing, or false when the exact calculation must decide.
bool fastBearingOf(const FastTables& tables, const Centres& c, Bearing& bearing)
{
    bearing.distanceKm = fastDistance(tables, c);
    if (bearing.distanceKm < 0)
        return false;
    const int latitudeSteps = std::abs(c.confirmed.latitude - c.own.latitude);
    int angle = 90;
    bearing.northSouthKm = 0;
    if (latitudeSteps != 0) {
        bearing.northSouthKm =
            latitudeSteps == rightAngleSteps ? exactNorthSouthTie(c) : northSouthOfSteps(latitudeSteps);
        angle = angleOfLegs(tables.directions, bearing.distanceKm, bearing.northSouthKm);
        if (angle < 0)
            return false;
    }
    bearing.direction = directionOf(placingOf(c.confirmed, c.own), angle);
    return true;
}

/// bearing() in every case: both candidates of the distance, the tie of the
/// north-south leg, the direction from E where q is not clear.
[[gnu::noinline]] std::optional<std::int16_t> everyCaseBearing(CalcState& state, CentreKey confirmed, CentreKey own)
{
    const FastTables& tables = fastTables();
    Bearing result;
    if (!fastBearingOf(tables, Centres(tables, confirmed, own), result))
        return std::nullopt;
    state.Distance = Real48::ofWhole(result.distanceKm);
    return result.direction;
}

}  // namespace

std::optional<std::int16_t> bearing(CalcState& state, CentreKey confirmed, CentreKey own)
{
    // The common case in one pass without a call ("The one-pass common
    // case"): the tables filled, the distance vouched for, the latitudes
    // neither equal nor 90 degrees apart, and the angle clear of its
    // thresholds. Everything else (1 contact in 100 or
    // fewer) goes to everyCaseBearing, which works it out again.
    if (const FastTables* tables = filledTables.load(std::memory_order_acquire)) {
        const Centres c(*tables, confirmed, own);
        const std::int32_t northSouthKm = tables->northSouth.km[std::abs(confirmed.latitude - own.latitude)];
        const FastCosine cosine = fastCosine(c);
        const double x = cosine.x;
        if (northSouthKm != 0 && std::fabs(x) <= nearLimit) {
            // The distance that the guess lies in, and its angle, straight
            // from the guess: their values wait neither on the distance's
            // boundaries nor on the direction's thresholds, which only decide
            // whether they hold (nearly always: the guess lies within 0.08 km
            // of the arc). Where not, everyCaseBearing tries both candidates.
            // The distance comes with its side of the earth folded in (which
            // half is a coin toss for a branch), and D1 - D2 and D1 + D2 by
            // additions of whole kilometres before the fraction is cut, beside
            // D1 and not after it.
            const DistanceBoundaries& distances = tables->distances;
            const std::int64_t sided = distances.sidedGuessOf(cosine.rest, x);
            constexpr int shift = DistanceBoundaries::guessShift;
            const std::int64_t northSouthShifted = std::int64_t{northSouthKm} << shift;
            const auto distanceKm = static_cast<std::int32_t>(sided >> shift);
            const auto difference = static_cast<std::int32_t>((sided - northSouthShifted) >> shift);
            const auto sum = static_cast<std::int32_t>((sided + northSouthShifted) >> shift);
            // Back to the distance of |x| for its boundaries, in bit operations.
            const int mirrorMask = -static_cast<int>(x < 0);
            const int likely =
                distanceKm ^ ((distanceKm ^ (2 * DistanceBoundaries::quarterTurnKm + 1 - distanceKm)) & mirrorMask);
            const bool distanceHolds = distances.holds(std::fabs(x), likely);
            const SquaredPlace place = squaredPlaceOf(tables->directions, difference * sum, northSouthKm);
            if (distanceHolds & place.clear) {
                state.Distance = Real48::ofWhole(distanceKm);
                return directionOf(placingOf(confirmed, own), place.below + static_cast<int>(place.above));
            }
        }
    }
    return everyCaseBearing(state, confirmed, own);
}

std::optional<Bearing> bearingLegs(CentreKey confirmed, CentreKey own)
{
    const FastTables& tables = fastTables();
    Bearing result;
    if (!fastBearingOf(tables, Centres(tables, confirmed, own), result))
        return std::nullopt;
    return result;
}

std::optional<std::int16_t> bearing(CalcState& state, const PositionTerms& confirmed, const PositionTerms& own)
{
    Bearing result;
    if (!fastBearingOfTerms(fastTables(), confirmed, own, result))
        return std::nullopt;
    state.Distance = Real48::ofWhole(result.distanceKm);
    return result.direction;
}

std::optional<Bearing> bearingLegs(const PositionTerms& confirmed, const PositionTerms& own)
{
    Bearing result;
    if (!fastBearingOfTerms(fastTables(), confirmed, own, result))
        return std::nullopt;
    return result;
}

namespace {
/// The texts of the directions 0 to 359, each in 16 bytes.
struct DirectionTexts {
    char chars[360][16] = {};
    std::uint8_t sizes[360] = {};

    constexpr DirectionTexts()
    {
        for (int degrees = 0; degrees < 360; ++degrees) {
            char* out = chars[degrees];
            if (degrees >= 100)
                *out++ = static_cast<char>('0' + degrees / 100);
            if (degrees >= 10)
                *out++ = static_cast<char>('0' + degrees / 10 % 10);
            *out++ = static_cast<char>('0' + degrees % 10);
            *out++ = DegreeSign;
            sizes[degrees] = static_cast<std::uint8_t>(out - chars[degrees]);
        }
    }
};
constexpr DirectionTexts directionTexts;
}  // namespace

DirectionText directionText(std::int16_t degrees)
{
    // One named result on every path, so that it is written where the caller keeps it.
    DirectionText text;
    if (degrees >= 0 && degrees < 360) {
        std::memcpy(text.buffer(), directionTexts.chars[degrees], 8);  // at most 4 of them are the text
        text.setSize(directionTexts.sizes[degrees]);
        return text;
    }
    text = quorvel::directionText(degrees);
    return text;
}

}  // namespace quorvel::fast

