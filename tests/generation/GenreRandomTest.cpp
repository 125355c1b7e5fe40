/*
 * Pins the generator's exact output and the number of steps each helper takes. Callers share one
 * running state, so a helper that took a different number of steps would change every later draw
 * made from that state.
 */
#include "generation/ZLGenreRandom.h"

#include <gtest/gtest.h>

#include <limits>

TEST (GenreRandom, FollowsThePublishedSplitMix64)
{
    uint64_t state = 0;
    EXPECT_EQ (splitMixNext (state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ (splitMixNext (state), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ (splitMixNext (state), 0x06C45D188009454Full);

    // A generation's state starts one golden-ratio step past its seed.
    EXPECT_EQ (splitMixSeedState (0), 0x9E3779B97F4A7C15ull);
    // The largest 32-bit seed must be added in 64 bits, with the carry reaching the upper half.
    EXPECT_EQ (splitMixSeedState (0xFFFFFFFFu), 0x9E3779B97F4A7C15ull + 0xFFFFFFFFull);
}

TEST (GenreRandom, EveryChanceTakesOneStepAndPicksOfOneTakeNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double p : { -1.0, 0.0, 0.5, 1.0, 2.0, nan })
    {
        uint64_t state = 77, reference = 77;
        const bool result = splitMixChance (state, p);
        splitMixNext (reference);
        EXPECT_EQ (state, reference) << p;
        // Written as a negation so that NaN, which fails every comparison, is expected to give
        // false along with zero and negatives.
        if (! (p > 0.0))
        {
            EXPECT_FALSE (result) << p;
        }
        if (p >= 1.0)
        {
            EXPECT_TRUE (result) << p;
        }
    }

    uint64_t state = 5;
    EXPECT_EQ (splitMixPick (state, 0), 0u);
    EXPECT_EQ (splitMixPick (state, 1), 0u);
    EXPECT_EQ (state, 5u);

    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_LT (splitMixPick (state, 7), 7u);
        const double u = splitMixUnit (state);
        EXPECT_GE (u, 0.0);
        EXPECT_LT (u, 1.0);
        const auto bits = splitMixBits3 (state);
        EXPECT_GE (bits, 0);
        EXPECT_LE (bits, 7);
    }
}
