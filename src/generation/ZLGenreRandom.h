#pragma once

#include <cstdint>

/** The genre engine's random source: one SplitMix64 state word that the caller
    owns. Every draw advances the state by exactly one step, except a pick from
    fewer than two entries, which takes none. */

/** The state word a generation with this seed starts from. */
constexpr uint64_t splitMixSeedState (uint32_t seed) noexcept
{
    return uint64_t (seed) + 0x9E3779B97F4A7C15ull;
}

/** Advances the state and returns the next 64-bit output. */
uint64_t splitMixNext (uint64_t& state) noexcept;

/** A double in [0, 1). */
double splitMixUnit (uint64_t& state) noexcept;

/** True with probability p (clamped into 0 to 1); always takes one step. */
bool splitMixChance (uint64_t& state, double p) noexcept;

/** An index below n; n <= 1 gives 0 and takes no step. */
uint64_t splitMixPick (uint64_t& state, uint64_t n) noexcept;

/** A value 0 to 7. */
int32_t splitMixBits3 (uint64_t& state) noexcept;
