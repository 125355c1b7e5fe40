/*
 * Checks the random helpers by feeding them scripted 32-bit words, so a test can fix both the
 * result and the number of words consumed. The count matters because later draws from the same
 * source shift when a helper takes one more or one fewer. The standard twister and the xorshift
 * source are checked separately against known outputs, and the nearest-pitch helper needs no
 * source.
 */
#include "generation/ZLGenerationRandom.h"
#include "generation/ZLXorShiftRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using R = ZLGenerationRandom;

// Hands out scripted 32-bit words and counts them.
struct ScriptedSource
{
    std::vector<uint32_t> words;
    size_t used = 0;
    // at() throws once the script is used up, so an unexpected extra draw fails the test instead
    // of reading past the end.
    uint32_t operator()() { return words.at (used++); }
};

TEST (GenerationRandom, MersenneTwisterUsesTheStandardSeeding)
{
    std::mt19937 rng (5489u);
    EXPECT_EQ (rng(), 3499211612u);
}

struct BoundedCase
{
    int32_t n;
    std::vector<uint32_t> words;
    int32_t expected;
    size_t drawsTaken;
};

TEST (GenerationRandom, BoundedDrawRejectsOnlyLowWordsBelowTheThreshold)
{
    // Low word of x * n: n = 5 rejects only 0, n = 100 rejects below 96, n = 23 below 12.
    const BoundedCase cases[] = {
        {5, {0x0u, 0xCCCCCCCDu}, 4, 2},           // low 0 rejected, low 1 accepted
        {5, {0xCCCCCCCDu}, 4, 1},                 // low 1 < n but above the threshold
        {100, {0x3AE147AFu, 0x3D70A3D8u}, 24, 2}, // low 92 rejected, low 96 accepted
        {100, {0x3D70A3D8u}, 24, 1},
        {23, {0x0B21642Du, 0xF4DE9BD4u}, 22, 2}, // low 11 rejected, low 12 accepted
        {23, {0xF4DE9BD4u}, 22, 1},
    };

    for (const auto& c : cases)
    {
        ScriptedSource source{c.words};
        EXPECT_EQ (R::uniformInt (source, 0, c.n - 1), c.expected) << "n = " << c.n;
        EXPECT_EQ (source.used, c.drawsTaken) << "n = " << c.n;
    }
}

TEST (GenerationRandom, BoundedDrawOffsetsAndFullRange)
{
    // The range -10..10 has 21 values, and the high word of 0xFFFFFFFF * 21 is 20, giving -10 + 20
    // = 10. The full range has 2^32 values, a count that does not fit in 32 bits; there the word 7
    // is simply added to the minimum.
    ScriptedSource source{{0xFFFFFFFFu, 7u}};
    EXPECT_EQ (R::uniformInt (source, -10, 10), 10);
    EXPECT_EQ (
        R::uniformInt (source, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
        std::numeric_limits<int32_t>::min() + 7);

    ScriptedSource none{{}};
    EXPECT_EQ (R::uniformIntRange (none, 3, 2), 3);
    EXPECT_EQ (none.used, 0u);
}

TEST (GenerationRandom, UnitValuesUseTheDocumentedBits)
{
    ScriptedSource source{{0xFFFFFFFFu, 0x00000100u, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    EXPECT_FLOAT_EQ (R::unitFloat (source), 16777215.0f / 16777216.0f);
    EXPECT_FLOAT_EQ (R::unitFloat (source), 1.0f / 16777216.0f);
    EXPECT_DOUBLE_EQ (R::unitDouble (source), 9007199254740991.0 / 9007199254740992.0);
    EXPECT_EQ (source.used, 4u);
}

TEST (GenerationRandom, ChanceAlwaysTakesExactlyOneDraw)
{
    for (float p : {-1.0f, 0.0f, 0.5f, 1.0f, 7.0f})
    {
        ScriptedSource source{{0u, 0u}};
        const bool result = R::chance (source, p);
        EXPECT_EQ (source.used, 1u) << p;
        EXPECT_EQ (result, p > 0.0f) << p; // a draw of 0 passes any positive p
    }
}

TEST (GenerationRandom, WeightedPickFallsBackToAUniformIndex)
{
    // The word gives 0.5, so the target is 0.5 * 4 = 2.0. That equals the running sum after index
    // 1, and a target on the boundary belongs to the lower index.
    ScriptedSource positive{{0x80000000u}};
    EXPECT_EQ (R::pickWeighted (positive, {1.0f, 1.0f, 1.0f, 1.0f}), 1);
    EXPECT_EQ (positive.used, 1u);

    // No weight is positive, so one draw picks among the three indices: the high word of
    // 0xFFFFFFFF * 3 is 2.
    ScriptedSource zero{{0xFFFFFFFFu}};
    EXPECT_EQ (R::pickWeighted (zero, {0.0f, -1.0f, 0.0f}), 2);
    EXPECT_EQ (zero.used, 1u);

    ScriptedSource empty{{}};
    EXPECT_EQ (R::pickWeighted (empty, {}), 0);
    EXPECT_EQ (empty.used, 0u);
}

TEST (GenerationRandom, NearestPitchPrefersTheLowerOnATie)
{
    EXPECT_EQ (R::nearestPitch ({60, 62, 64}, 63), 62);
    EXPECT_EQ (R::nearestPitch ({64, 60}, 62), 60);
    EXPECT_EQ (R::nearestPitch ({60, 62}, 100), 62);
    EXPECT_EQ (R::nearestPitch ({}, 55), 55);
}

TEST (XorShiftRandom, StepsAndReplacesAZeroState)
{
    ZLXorShiftRandom one (1);
    EXPECT_EQ (one.next(), 270369u); // 13/17/5 shifts of 1

    // Shifts and xors turn 0 into 0 again, so a zero seed has to be replaced or the sequence would
    // never leave 0.
    ZLXorShiftRandom zero (0);
    EXPECT_EQ (zero.getState(), 0xA341316Cu);
    EXPECT_EQ (zero.next(), 686983322u);

    ZLXorShiftRandom a (99), b (99);
    const uint32_t x = a.next();
    EXPECT_EQ (b.choice (7), x % 7);
    EXPECT_DOUBLE_EQ (a.unit(), (double) (b.next() & 0xFFFFFFu) / 16777216.0);
}
} // namespace
