#pragma once

#include <cmath>
#include <cstdint>

/** std::floor and std::ceil for the audio thread's per-sample timing. Without SSE4.1 the compiler
    builds both from a dozen instructions with a branch on the exponent; within the range of a 64-bit
    integer a truncation and a compare give the same result (sign of zero included). */
namespace ZL
{
inline double floorOf (double x) noexcept
{
    constexpr double exactBeyond = 4503599627370496.0; // 2^52: every double this large is whole
    if (!(std::fabs (x) < exactBeyond))
        return std::floor (x); // also NaN and the infinities
    double r = (double) (int64_t) x;
    if (r > x)
        r -= 1.0;
    return r == 0.0 ? std::copysign (0.0, x) : r;
}

inline double ceilOf (double x) noexcept
{
    constexpr double exactBeyond = 4503599627370496.0;
    if (!(std::fabs (x) < exactBeyond))
        return std::ceil (x);
    double r = (double) (int64_t) x;
    if (r < x)
        r += 1.0;
    return r == 0.0 ? std::copysign (0.0, x) : r;
}
} // namespace ZL
