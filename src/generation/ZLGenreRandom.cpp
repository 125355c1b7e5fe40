/*
 * Advances the caller's state word and shapes each output into a fraction, a chance, an index or a
 * three-bit value.
 */
#include "generation/ZLGenreRandom.h"

uint64_t splitMixNext (uint64_t& state) noexcept
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double splitMixUnit (uint64_t& state) noexcept
{
    // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up to
    // 1.
    return double (splitMixNext (state) >> 11) * 0x1.0p-53;
}

bool splitMixChance (uint64_t& state, double p) noexcept
{
    // NaN counts as 0 so that a bad weight can never turn into a certainty
    const double clamped = p > 1.0 ? 1.0 : (p > 0.0 ? p : 0.0);
    // The strict comparison makes 0 always fail and 1 always succeed.
    return clamped > splitMixUnit (state);
}

uint64_t splitMixPick (uint64_t& state, uint64_t n) noexcept
{
    if (n <= 1)
        return 0;
    return splitMixNext (state) % n;
}

int32_t splitMixBits3 (uint64_t& state) noexcept
{
    return int32_t (splitMixNext (state) & 7u);
}
