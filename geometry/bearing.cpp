#include "geometry/bearing.h"

#include "geometry/centre_tables.h"
#include "geometry/text_buffer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <limits>


namespace quorvel {

const Extended EarthRadiusKm = 0xc.752591630089443p+9L;  // 14362640113467954243 x 2^-51

namespace {
constexpr Extended pi = 0xc.90fdaa22168c235p-2L;  // the extended value nearest to pi

/// The sine and cosine of the last angle asked for. Every distance needs those
/// of the own latitude, which rarely changes, and a bearing needs those of the
/// confirmed latitude twice; glibc's sinl and cosl cost far more than the rest
/// of a contact, and their results for the same angle are the same.
struct SineAndCosine {
    Extended angle = 0;
    Extended sine = 0;
    Extended cosine = 1;

    void of(Extended newAngle)
    {
        if (newAngle == angle)
            return;
        angle = newAngle;
        sine = std::sin(newAngle);
        cosine = std::cos(newAngle);
    }
};

thread_local SineAndCosine confirmedLatitude;
thread_local SineAndCosine ownLatitude;

// The fast path
// =============
//
// Every step of the exact calculation below is repeated in double precision,
// from the centre tables and their indices, and each rounding to a whole
// number is trusted only when the double result lies farther from that
// rounding's boundary than the two calculations can differ. Otherwise the
// exact calculation runs: the fast path returns nothing that the exact one
// would not.
//
// u = 2^-53 and v = 2^-64 are the unit roundoffs of double and extended. Each
// stored centre is the exact conversion's angle L, worked out in extended and
// stored with 40 significant bits: within 2^-40 |L| + 2e-19 of it, so a
// latitude within 1.44e-12 and a longitude within 2.87e-12 (the stored values
// are exact in both formats). Centres of neighbouring indices lie 1/24 degree
// apart or more, so the stored angles rise with their indices, and comparing
// two indices compares their angles.
//
// The central angle's cosine. X* is the true cosine of the central angle C* of
// the stored positions, C* in [0, pi].
//
// - Fast cosine X_F = cos(dlon) B + A, where cos(dlon) is formed as
//   cos(own lon) cos(lon) + sin(own lon) sin(lon), B and A as the products of
//   the latitudes' cosines and sines, all from the tables. Each table value is
//   within 2u of the truth (glibc's sin and cos are within 1 ulp; we allow 2);
//   a product of two of them is then within 4u + u/2, cos(dlon) within 10u, B
//   and A within 4.5u, and X_F within 14.5u + u/2 + 4.5u + u = 20.5u < 24u.
// - Exact cosine X_E in extended, from sinl and cosl (within 2 ulp each) and
//   an exactly formed longitude difference: within 12.5v < 16v, by the same
//   steps.
// - Exact angle C_E = pi/2 - atan(X_E / sqrt(1 - X_E^2)): 1 - X^2 carries a
//   relative error v / s^2, which reaches the angle as v / (2 s); the square
//   root, the quotient, atanl (2 ulp), pi/2 = 2 atanl(1) and the subtraction add
//   less than 13v. Plus the propagated 16v / s. s bounds sqrt(1 - X^2) from
//   below between X_E and X*.
//
// The distance is Round(C_E R + 0.5), ties to even, R = EarthRadiusKm: its
// boundaries lie where C_E R is a whole number n, at the angles theta_n = n / R,
// and the extended product and the sum with 0.5 move them by less than 2.2e-15
// km. The fast path needs no arccosine: cos decreases on [0, pi], so C* lies
// between theta_{D-1} and theta_D exactly when X* lies between their cosines.
// The table T[n] holds cos(theta_n) for n = 0 to 10021 (a quarter turn, pi R /
// 2 = 10019 km, and two more), worked out in extended as cos(j S / R) cos(i /
// R) - sin(j S / R) sin(i / R) for n = j S + i, S = 128, from sinl and cosl of
// 79 + 128 angles (each within pi v / 2 for the angle and 2 ulp, so 5.2v, of
// the truth): within 5.2v 2 sqrt(2) + 1.5v < 16.2v, then rounded to double
// (u/2), so T[n] is within 0.51u of cos(theta_n). Past a quarter turn the
// table serves mirrored: R lies within v (relatively) of 40076 / (2 pi), so pi
// R within 20038 v km of 20038, pi - theta_n within 3.2v of theta_{20038-n},
// and -T[20038 - n] within 0.52u of cos(theta_n).
//
// So the fast path works with t = |X_F| and vouches for the distance D' of t
// when t + M < T[D' - 1] and t - M > T[D'], M = 6.4e-12, each sum rounded
// (within 0.51u); the distance is D = D' for X_F >= 0 and D = 20039 - D' for
// X_F < 0, whose bracket the mirrored table gives: X_F + M < -T[D'] ~
// cos(theta_{D-1}) and X_F - M > -T[D' - 1] ~ cos(theta_D). Either way X_F + M
// and X_F - M lie within 0.52u of the cosines of theta_{D-1} and theta_D, and
// X* more than M' = M - 24u - 0.52u - 0.51u > 6.39e-12 below cos(theta_{D-1})
// and above cos(theta_D). All these angles lie within [0, pi], and as |cos a -
// cos b| <= |a - b|, C* lies more than M' from either, and C* R more than M' R >
// 4.07e-8 km from D - 1 and from D. Only |X_F| <= 1 - 5e-13 gets this far (C*
// at least 1e-6 from 0 and pi), so s >= 9.99e-7 and C_E R lies within R (16.5v
// / s + 13v) < 5.8e-9 km of C* R: at least 3.4e-8 km from D - 1 and D, so that
// the exact calculation rounds to D, and farther than the 2e-8 km that
// computeBearing's distanceClear promises. Closer to 0 or pi the exact
// calculation runs. Whole numbers are not rare: two latitudes 90 degrees apart
// on one meridian give exactly 10019 km, a tie the exact calculation settles by
// its last bits.
//
// Which D' to try comes from a table of acos(1 - y) R by y = 1 - t, read
// without a square root: y, formed from the products of X_F as the smaller of
// (1 - A) - cos(dlon) B and (1 + A) + cos(dlon) B, lies within 3u of 1 - t,
// which moves acos(1 - y) R by less than 3u R / 7e-7 < 1e-5 km; with |X_F| <=
// nearLimit it lies between 4.99e-13 (above 2^-41) and 1 + 2^-51. The bits of
// y pick a bucket, its exponent (-41 to 0) and the top 5 bits of its fraction,
// and its place inside from the next 16 bits; across each bucket the guess G
// runs on the straight line through the arc's ends, lifted by half the arc's
// height above it at the middle (the arc is concave in y), in whole numbers of
// 2^-32 km. Buckets from y = 1 up hold 10019.07 km, and every line is held
// between 0 and 10019.49 km: round(G) lies from 0 to 10019, floor(G) + 1 from
// 1 to 10020. G lies within 0.075 km of acos(1 - y) R (checked on 2e7 points
// and at every bucket's ends), so within 0.08 km of acos(t) R, and the first
// candidate is a = round(G) - 1, from -1 to 10018: a <= G - 0.5 < acos(t) R and
// a >= G - 1.5 > acos(t) R - 2, so D' is a + 1 or a + 2. T[a], T[a + 1] and T[a + 2] are read at once (T[-1] =
// cos(-1 / R) = T[1], whose test never passes, as t - M > T[0] = 1 cannot
// hold) and the test above made for both; at most one passes, as t + M < T[a
// + 1] and t - M > T[a + 1] exclude each other. A worse guess only costs a
// fallback: that test alone vouches.
//
// The north-south leg from the latitude indices. The exact calculation takes
// the cosine of the latitude difference with cos(0) = 1, and its arccosine is
// the difference itself, |lat - own lat|; for centres whose indices differ by
// d (1 to 4319) the true difference is d pi / 4320, and the stored one lies
// within 2.88e-12 of it (1.84e-8 km). The exact leg, at least 2.5 minutes of
// latitude from 0 and pi (s >= 7.27e-4), is within R (16.5v / s + 13v) <
// 8e-12 km of the stored difference's, so within 2e-8 km of d pi R / 4320 =
// d 10019 / 2160 km (R within v of 40076 / (2 pi) adding 1.1e-15 km). 10019 =
// 43 x 233 has no factor in common with 2160, so unless d is 2160 that value
// lies at least 1/2160 km from a whole number, and the leg is the whole number
// above it: d 10019 / 2160 + 1 in whole-number division. At d = 2160 (90 degrees) it is exactly 10019 km, and the exact
// calculation works out the leg. Equal latitudes give 0 in both.
//
// The east-west leg E = sqrt(|D1^2 - D2^2|) stored as Real48: the square of
// whole numbers below 2^15 is exact in both formats, and storing keeps 40
// significant bits, rounding up when the first bit cut off is 1. The double
// square root (correctly rounded) and the extended one store the same value
// unless the double one lies exactly on a 40-bit midpoint (the true root never
// does: it is either a whole number below 2^15 or irrational); that case is
// computed in extended, as the exact calculation does.
//
// The direction is Trunc(atan(E / D2) 180 / pi + 0.5), pi the extended one: its
// boundaries are the ratios tan((k + 1/2) pi / 180), k = 0 to 89. The fast path
// compares r = min(E, D2) / max(E, D2), within u of the exact quotient (r <= 1),
// with a table of tan((k + 1/2) pi / 180), k = 0 to 44, worked out in extended
// and rounded to double (within u/2). Above 45 degrees it compares D2 / E with
// the same table, as 90 minus the angle; the exact boundaries there differ from
// the table's by (true pi - extended pi) / 2 < 3e-20 in the angle. The exact
// calculation's quotient, atanl and conversion to degrees move its own
// boundaries by less than 1e-17 in r. Margin: 1e-13, far above these 1.6e-16.
//
// Most contacts need neither that square root nor E: squared, the test E / D2
// >= t reads E^2 / D2^2 >= t^2, and E^2 = N (1 + d)^2 with N = D1^2 - D2^2
// (D1 >= D2: no point on a parallel lies nearer than along the own meridian)
// and |d| <= 2^-40 (the store's rounding). So q = N / D2^2, formed as N times
// 1 / D2^2 (within 2u of the quotient of the two whole numbers), is compared
// with the squared thresholds t_k = tan^2((k + 1/2) pi / 180), k = 0 to 89,
// worked out in extended (within u), each widened by 2^-38 t_k on either side
// and rounded (within u more). With q above t_k (1 + 2^-38) and below t_{k+1} (1
// - 2^-38), E^2 / D2^2 lies above t_k and below t_{k+1} by more than 2^-38 -
// 2^-39 - 6u > 2^-40 relatively, where the exact calculation's boundaries, within
// 3e-15 relatively of the t_k (the 1e-17 in r above, at r >= 0.0087), cannot
// reach: the angle is k. Otherwise (a negative q too, which right legs never
// give) E is computed and the test above decides. Which k to try comes from a
// table of buckets of q (the exponent's low 6 bits and 4 fraction bits; every
// positive q of right legs, 2^-14 to 2^24, has a bucket of its own, and a q of
// 0 or below is clear of nothing whatever its bucket): no bucket spans a ratio
// of 17/16 and neighbouring t_k lie at least 7 % apart, so a bucket holds at
// most one of them; with c of them below the bucket, k is c or c + 1. Both
// tests are made from the four widened thresholds read at once; at most one
// passes, as q < t_{c+1} (1 - 2^-38) and q > t_{c+1} (1 + 2^-38) exclude each
// other. The angle itself is c plus whether q lies above the double t_{c+1}
// (the one the counts were made with), read beside c: where the first test
// passes q lies below t_{c+1}, and where the second passes q lies above it,
// both as the widening keeps either side; so it is the angle of the test that
// passed.
//
// computeBearing with table indices, the contact's path, takes the common case
// (the tables filled, latitudes neither equal nor 90 degrees apart, q clear) in
// one pass without a call, the north-south leg read from a table by the index
// steps, and leaves every other case to indexedBearing. It tries one distance
// only, the one G lies in: D' = floor(G) + 1 (1 to 10020, as G lies from 0 to
// 10019.49), vouched for by the same test, t + M < T[D' - 1] and t - M > T[D'];
// for X_F < 0 the line itself is mirrored, giving 20039 - D' from G at once.
// Its distance and angle are worked out from G alone, while the boundaries and
// thresholds are read: these decide only whether they hold. Where G and the arc
// lie on either side of a whole number (G lies within 0.08 km of it, so for a
// few contacts in a hundred) indexedBearing tries both candidates.
constexpr double radiusKm = static_cast<double>(0xc.752591630089443p+9L);
constexpr double nearLimit = 1 - 5e-13;
constexpr double cosineMargin = 6.4e-12;
constexpr double ratioMargin = 1e-13;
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
            const Extended tangent = std::tan((k + Extended{0.5}) * pi / 180);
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
int angleOf(double eastWest, double northSouth, double margin = ratioMargin)
{
    const HalfDegreeTangents& tangents = halfDegreeTangents();
    const bool steep = eastWest > northSouth;
    const double ratio = std::min(eastWest, northSouth) / std::max(eastWest, northSouth);
    int k = tangents.below[static_cast<int>(ratio * HalfDegreeTangents::parts)];
    k += ratio >= tangents.tangent[k + 1];
    if (ratio - tangents.tangent[k] <= margin || tangents.tangent[k + 1] - ratio <= margin)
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

/// latitude indices 90 degrees apart, where the north-south leg is a tie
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
    centres::CentreIndices confirmed;
    centres::CentreIndices own;
    const centres::Centre& latitude;
    const centres::Centre& longitude;
    const centres::Centre& ownLatitude;
    const centres::Centre& ownLongitude;

    Centres(const FastTables& tables, const centres::CentreIndices& confirmedIndices,
            const centres::CentreIndices& ownIndices)
        : confirmed(confirmedIndices),
          own(ownIndices),
          latitude(tables.latitudes.centres[confirmed.latitude]),
          longitude(tables.longitudes.centres[confirmed.longitude]),
          ownLatitude(tables.latitudes.centres[own.latitude]),
          ownLongitude(tables.longitudes.centres[own.longitude])
    {
    }
};

std::uint64_t bitsOf(const Real48& value) { return std::bit_cast<std::uint64_t>(value.exactDouble()); }

/// Whether the state holds the positions of the centres: the indices stand for
/// them only then. No centre is 0 or NaN, so equal bits are equal values.
inline bool holdsCentres(const CalcState& state, const Centres& c)
{
    return ((bitsOf(c.latitude.angle) ^ bitsOf(state.Latitude)) | (bitsOf(c.longitude.angle) ^ bitsOf(state.Longitude)) |
            (bitsOf(c.ownLatitude.angle) ^ bitsOf(state.OwnLatitude)) |
            (bitsOf(c.ownLongitude.angle) ^ bitsOf(state.OwnLongitude))) == 0;
}

/// The indices of a position's centres; unknown where it is no locator's centre.
centres::CentreIndices indicesOf(const Real48& latitude, const Real48& longitude)
{
    return {centres::latitudeIndexOf(latitude.exactDouble()), centres::longitudeIndexOf(longitude.exactDouble())};
}

/// X_F, the fast cosine of the central angle, and 1 - |X_F| for the guess of
/// its distance.
struct FastCosine {
    double x;
    double rest;
};

inline FastCosine fastCosine(const Centres& c)
{
    const double cosLongitudes = c.ownLongitude.cosine * c.longitude.cosine + c.ownLongitude.sine * c.longitude.sine;
    const double product = cosLongitudes * (c.latitude.cosine * c.ownLatitude.cosine);
    const double sines = c.latitude.sine * c.ownLatitude.sine;
    // 1 - |x| as the smaller of 1 - x and 1 + x, each with its constant part
    // formed beside the product: the guess does not wait on x.
    return {product + sines, std::min((1 - sines) - product, (1 + sines) + product)};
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
    exact::computeDistance(leg);
    return static_cast<std::int32_t>(leg.Distance.exactDouble());
}


/// Where the exact calculation places an angle, 0 to 90, from the stored
/// angles, here from their indices: the direction is offset + the angle, or
/// offset - the angle where negate is -1 (0 otherwise).
struct Placing {
    int negate;
    int offset;
};

inline Placing placingOf(const centres::CentreIndices& confirmed, const centres::CentreIndices& own)
{
    static constexpr Placing placings[3][3] = {
        // north      on the parallel  south
        {{-1, 360}, {0, 180}, {0, 180}},  // west
        {{0, 0}, {0, 180}, {0, 180}},     // on the own meridian
        {{0, 0}, {0, 0}, {-1, 180}},      // east
    };
    const int eastWest = (confirmed.longitude > own.longitude) - (confirmed.longitude < own.longitude) + 1;
    const int northSouth = (confirmed.latitude < own.latitude) - (confirmed.latitude > own.latitude) + 1;
    return placings[eastWest][northSouth];
}

/// The direction, 0 to 359.
inline std::int16_t directionOf(Placing placing, int angle)
{
    // Negated in two's complement, without a multiplication.
    const int placed = placing.offset + ((angle ^ placing.negate) - placing.negate);
    return static_cast<std::int16_t>(placed == 360 ? 0 : placed);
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

/// computeBearing with the indices, every case.
[[gnu::noinline]] std::int16_t indexedBearing(CalcState& state, const centres::CentreIndices& confirmed,
                                              const centres::CentreIndices& own, bool* distanceClear)
{
    if (distanceClear)
        *distanceClear = false;
    if (!confirmed.known() || !own.known())
        return computeBearing(state);
    const FastTables& tables = fastTables();
    const Centres c(tables, confirmed, own);
    if (!holdsCentres(state, c))
        return computeBearing(state);
    Bearing bearing;
    if (!fastBearingOf(tables, c, bearing))
        return exact::computeBearing(state);
    state.Distance = Real48::ofWhole(bearing.distanceKm);
    if (distanceClear)
        *distanceClear = true;
    return bearing.direction;
}

}  // namespace

namespace exact {

void computeDistance(CalcState& state)
{
    confirmedLatitude.of(state.Latitude.value());
    ownLatitude.of(state.OwnLatitude.value());
    const Extended a = confirmedLatitude.sine * ownLatitude.sine;
    const Extended b = confirmedLatitude.cosine * ownLatitude.cosine;
    const Extended x = std::cos(state.OwnLongitude.value() - state.Longitude.value()) * b + a;
    const Extended centralAngle = centralAngleOfCosine(
        x, state.Latitude == state.OwnLatitude && state.Longitude == state.OwnLongitude);
    state.Distance = Real48::store(roundToInt(centralAngle * EarthRadiusKm + Extended{0.5}));
}

Extended centralAngleOfCosine(Extended cosine, bool samePosition)
{
    Extended x = cosine;
    if (samePosition)
        x = 1;
    else if (x > 1)
        x = 1;
    else if (x < -1)
        x = -1;
    // At x = +-1 the quotient is infinite and the arctangent gives +-pi/2.
    static const Extended halfPi = 2 * std::atan(Extended{1});
    return halfPi - std::atan(x / std::sqrt(1 - x * x));
}

std::int16_t computeBearing(CalcState& state)
{
    exact::computeDistance(state);
    const Real48 d1 = state.Distance;

    const Real48 keptLongitude = state.Longitude;
    state.Longitude = state.OwnLongitude;
    exact::computeDistance(state);
    const Real48 d2 = state.Distance;
    state.Longitude = keptLongitude;

    const Extended d1Value = d1.value();
    const Extended d2Value = d2.value();
    const Real48 eastWest = Real48::store(std::sqrt(std::fabs(d1Value * d1Value - d2Value * d2Value)));
    state.Distance = d1;

    std::int16_t angle = 90;
    if (d2Value != 0)
        angle = checkedInt16(truncToInt(std::atan(eastWest.value() / d2Value) * 180 / pi + Extended{0.5}));

    const Real48& longitude = state.Longitude;
    const Real48& latitude = state.Latitude;
    if (longitude < state.OwnLongitude && latitude > state.OwnLatitude)
        angle = checkedInt16(360 - angle);
    else if (longitude <= state.OwnLongitude && latitude <= state.OwnLatitude)
        angle = checkedInt16(angle + 180);
    else if (longitude > state.OwnLongitude && latitude < state.OwnLatitude)
        angle = checkedInt16(180 - angle);
    if (angle == 360)
        angle = 0;

    return angle;
}

}  // namespace exact

HalfDegreeTangents::HalfDegreeTangents()
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    tangent[0] = -infinity;
    for (int k = 0; k < 45; ++k)
        tangent[k + 1] = static_cast<double>(std::tan((k + Extended{0.5}) * pi / 180));
    tangent[46] = infinity;
    // The parts' lowest values rise, so each count goes on from the last.
    int count = 0;
    for (int part = 0; part <= parts; ++part) {
        while (count < 45 && tangent[count + 1] < static_cast<double>(part) / parts)
            ++count;
        below[part] = static_cast<std::uint8_t>(count);
    }
}

std::optional<Bearing> fastBearing(const Real48& latitude, const Real48& longitude, const Real48& ownLatitude,
                                   const Real48& ownLongitude)
{
    const centres::CentreIndices confirmed = indicesOf(latitude, longitude);
    const centres::CentreIndices own = indicesOf(ownLatitude, ownLongitude);
    if (!confirmed.known() || !own.known())
        return std::nullopt;
    const FastTables& tables = fastTables();
    Bearing bearing;
    if (!fastBearingOf(tables, Centres(tables, confirmed, own), bearing))
        return std::nullopt;
    return bearing;
}

void computeDistance(CalcState& state)
{
    const centres::CentreIndices confirmed = indicesOf(state.Latitude, state.Longitude);
    const centres::CentreIndices own = indicesOf(state.OwnLatitude, state.OwnLongitude);
    if (confirmed.known() && own.known()) {
        const FastTables& tables = fastTables();
        if (const std::int32_t distance = fastDistance(tables, Centres(tables, confirmed, own)); distance >= 0) {
            state.Distance = Real48::ofWhole(distance);
            return;
        }
    }
    exact::computeDistance(state);
}

std::int16_t computeBearing(CalcState& state)
{
    const std::optional<Bearing> bearing = fastBearing(state.Latitude, state.Longitude, state.OwnLatitude,
                                                       state.OwnLongitude);
    if (!bearing)
        return exact::computeBearing(state);
    state.Distance = Real48::ofWhole(bearing->distanceKm);
    return bearing->direction;
}

std::int16_t computeBearing(CalcState& state, const centres::CentreIndices& confirmed,
                            const centres::CentreIndices& own, bool* distanceClear)
{
    // The common case in one pass without a call: the tables filled, the
    // indices known and standing for the state's positions, the distance
    // vouched for, the latitudes neither equal nor 90 degrees apart, and the
    // angle clear of its thresholds. Everything else (1 contact in 100 or
    // fewer) goes to indexedBearing, which works it out again.
    if (const FastTables* tables = filledTables.load(std::memory_order_acquire);
        tables && confirmed.known() && own.known()) {
        const Centres c(*tables, confirmed, own);
        const std::int32_t northSouthKm = tables->northSouth.km[std::abs(confirmed.latitude - own.latitude)];
        const FastCosine cosine = fastCosine(c);
        const double x = cosine.x;
        if (holdsCentres(state, c) && northSouthKm != 0 && std::fabs(x) <= nearLimit) {
            // The distance that the guess lies in, and its angle, straight
            // from the guess: their values wait neither on the distance's
            // boundaries nor on the direction's thresholds, which only decide
            // whether they hold (nearly always: the guess lies within 0.08 km
            // of the arc). Where not, indexedBearing tries both candidates.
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
                if (distanceClear)
                    *distanceClear = true;
                return directionOf(placingOf(confirmed, own), place.below + static_cast<int>(place.above));
            }
        }
    }
    return indexedBearing(state, confirmed, own, distanceClear);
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
    TextBuffer<16> digits;
    digits.appendDigits(degrees) << DegreeSign;
    text = digits.view();
    return text;
}

}  // namespace quorvel
