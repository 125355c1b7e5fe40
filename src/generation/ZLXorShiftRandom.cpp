/*
 * Produces repeatable draws from one 32-bit state, with each helper advancing it by one step.
 */
#include "generation/ZLXorShiftRandom.h"

#include <algorithm>

ZLXorShiftRandom::ZLXorShiftRandom (uint32_t seed) noexcept
    : state (seed != 0 ? seed : zeroReplacement)
{
}

uint32_t ZLXorShiftRandom::next() noexcept
{
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Zero maps to itself under the shifts, so the sequence would stick there.
    state = x != 0 ? x : zeroReplacement;
    return state;
}

double ZLXorShiftRandom::unit() noexcept
{
    return (double) (next() & 0xFFFFFFu) * (1.0 / 16777216.0);
}

bool ZLXorShiftRandom::chance (double p) noexcept
{
    return unit() < std::clamp (p, 0.0, 1.0);
}

uint32_t ZLXorShiftRandom::choice (uint32_t n) noexcept
{
    return next() % n;
}
