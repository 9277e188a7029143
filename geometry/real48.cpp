#include "real48.h"

#include "errors.h"

#include <cmath>
#include <limits>

namespace quorvel {

namespace {
constexpr int exponentBias = 129;
constexpr int fractionBits = 39;
constexpr std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
constexpr std::uint64_t significandLimit = std::uint64_t{1} << (fractionBits + 1);
}  // namespace

Real48 Real48::store(Extended value)
{
    if (!std::isfinite(value))
        throw Error(messages::floatingPointOverflow);
    const bool negative = std::signbit(value);
    const Extended magnitude = std::fabs(value);
    if (magnitude < std::ldexp(Extended{1}, -128))
        return Real48{};

    // magnitude = m * 2^e with m in [0.5, 1): its 64 significant bits as an integer.
    int binaryExponent = 0;
    const Extended m = std::frexp(magnitude, &binaryExponent);
    const auto significand64 = static_cast<std::uint64_t>(std::ldexp(m, 64));

    // Keep 40 bits; the first bit cut off alone decides the rounding.
    std::uint64_t significand = significand64 >> 24;
    if ((significand64 >> 23) & 1)
        ++significand;
    int exponent = binaryExponent + 128;  // 1.f * 2^(e-1), biased by 129
    if (significand == significandLimit) {
        significand >>= 1;
        ++exponent;
    }
    if (exponent > 255)
        throw Error(messages::floatingPointOverflow);

    const std::uint64_t fraction = significand & fractionMask;
    std::array<std::uint8_t, 6> bytes{};
    bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 5; ++i)
        bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
    if (negative)
        bytes[5] |= 0x80;
    return fromBytes(bytes);
}

Extended Real48::value() const
{
    const int exponent = bytes_[0];
    if (exponent == 0)
        return 0;
    std::uint64_t fraction = 0;
    for (int i = 4; i >= 0; --i)
        fraction = (fraction << 8) | bytes_[1 + i];
    fraction &= fractionMask;
    const Extended magnitude =
        std::ldexp(static_cast<Extended>(fraction | (std::uint64_t{1} << fractionBits)),
                   exponent - exponentBias - fractionBits);
    return (bytes_[5] & 0x80) ? -magnitude : magnitude;
}

std::array<std::uint16_t, 3> Real48::words() const
{
    std::array<std::uint16_t, 3> words{};
    for (int i = 0; i < 3; ++i)
        words[i] = static_cast<std::uint16_t>(bytes_[2 * i] | (bytes_[2 * i + 1] << 8));
    return words;
}

namespace {
std::int32_t toInt32(Extended whole)
{
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
        throw Error(messages::invalidFloatingPointOperation);
    return static_cast<std::int32_t>(whole);
}
}  // namespace

std::int32_t Trunc(Extended x) { return toInt32(std::trunc(x)); }

// The default rounding mode rounds to nearest with ties to even.
std::int32_t Round(Extended x) { return toInt32(std::nearbyint(x)); }

Extended Frac(Extended x) { return x - std::trunc(x); }

std::int16_t CheckedInt16(std::int32_t value)
{
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw Error(messages::integerOverflow);
    return static_cast<std::int16_t>(value);
}

}  // namespace quorvel
