/*
 * Follows a bar of groove through its three stages: parseGroovePattern turns sixteen characters
 * into hits on a grid, morphGroove blends two such bars, and fitGrooveDensity thins, fills, shifts
 * and adds pickups in place. A hit's pos is in beats within a four-beat bar, while step is a
 * sixteenth index, four to the beat. The random stages advance a state passed by reference, so
 * tests compare that state as well as the hits to prove how many draws were taken.
 */
#include "generation/ZLGenreRandom.h"
#include "generation/ZLGrooveRhythm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
struct ExpectedHit
{
    double pos;
    int32_t step;
    bool accent;
    bool tie;
};

// The size assertion comes first because the loop indexes both vectors. A failed ASSERT leaves
// only this helper, so the calling test carries on with its next pattern.
void expectHits (const std::vector<ZLGrooveHit>& hits, const std::vector<ExpectedHit>& expected)
{
    ASSERT_EQ (hits.size(), expected.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_DOUBLE_EQ (hits[i].pos, expected[i].pos);
        EXPECT_EQ (hits[i].step, expected[i].step);
        EXPECT_EQ (hits[i].accent, expected[i].accent);
        EXPECT_EQ (hits[i].tie, expected[i].tie);
    }
}

// Half-beat spacing means two steps per hit: hit 3 lies at 1.5 beats, step 6. Only the downbeat is
// accented.
std::vector<ZLGrooveHit> evenEighths()
{
    std::vector<ZLGrooveHit> hits;
    for (int i = 0; i < 8; ++i)
        hits.push_back ({ i * 0.5, i * 2, i == 0, false });
    return hits;
}

// Density and energy whose target keeps an 8-hit bar at 8 hits.
ZLGenreParams keepEightParams()
{
    ZLGenreParams p;
    p.gridBeats = 0.25;
    p.density = 0.7f;
    p.energy = 0.1f;
    p.syncopation = 0.0f;
    p.variation = 1.0f;
    return p;
}

ZLGenreOptions noPickups()
{
    ZLGenreOptions o;
    o.pickups = false;
    return o;
}

// Positions must lie in [0, 4) and rise by more than 1e-9, which rules out unsorted hits as well
// as two hits sharing a slot.
void expectWellFormed (const std::vector<ZLGrooveHit>& hits)
{
    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_GE (hits[i].pos, 0.0);
        EXPECT_LT (hits[i].pos, 4.0);
        if (i > 0)
        {
            EXPECT_GT (hits[i].pos, hits[i - 1].pos + 1e-9);
        }
    }
}
} // namespace

// A tolerance test written as |fmod(x + 1e-9, 2)| < 1e-9 never holds at 0 or 2;
// these positions must count as the bar's halves.
TEST (GrooveRhythm, OnBarHalfCountsBeatsZeroAndTwo)
{
    // The distance has to be measured from both sides of a half: 2.0 - 5e-10 leaves a remainder
    // close to 2, not close to 0. The tolerance lies between 5e-10, which counts, and 1e-8, which
    // does not. Position 4.0 wraps round to beat 0.
    const struct
    {
        double pos;
        bool expected;
    } cases[] = {
        { 0.0, true },   { 2.0, true },    { 5e-10, true },  { 2.0 - 5e-10, true }, { 2.0 + 5e-10, true },
        { 4.0, true },   { 1.0, false },   { 3.0, false },   { 0.5, false },        { 2.25, false },
        { 1e-8, false }, { 1.875, false }, { 3.875, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isOnBarHalf (c.pos), c.expected) << c.pos;
}

// Character i sits at i / 4 beats and goes to the nearest grid line, with halves rounding up: on a
// one-beat grid step 2 is 0.5 and lands on 1.0. Hits that land together merge into one, which
// keeps the earliest step but gains an accent or tie from either.
TEST (GrooveRhythm, ParsesPatternsOntoTheGrid)
{
    // techno_01 pattern A on a one-beat grid: steps 7 and 8 merge at 2.0, steps 10, 12, 14, 15 at 3.0.
    expectHits (parseGroovePattern ("H-h-hh-hH-h-h-hh", 1.0),
                { { 0.0, 0, true, false },
                  { 1.0, 2, false, false },
                  { 2.0, 7, true, false },
                  { 3.0, 10, false, false } });

    EXPECT_TRUE (parseGroovePattern ("", 0.25).empty());
    EXPECT_TRUE (parseGroovePattern ("----------------", 0.25).empty());
    EXPECT_TRUE (parseGroovePattern ("----------------H", 0.25).empty()); // only 16 characters count
    expectHits (parseGroovePattern ("H", 0.25), { { 0.0, 0, true, false } });
    expectHits (parseGroovePattern ("--h-", 1.0), { { 1.0, 2, false, false } });
    expectHits (parseGroovePattern ("---h", 1.0), { { 1.0, 3, false, false } });
    // Step 14 is 3.5 beats and would round to 4.0, outside the bar, so it is held on the last grid
    // line, 3.0.
    expectHits (parseGroovePattern ("--------------h-", 1.0), { { 3.0, 14, false, false } });
    expectHits (parseGroovePattern ("---------------h", 1.0), { { 3.0, 15, false, false } });
    // Upper case marks an accent and the letter o a tie, so O carries both.
    expectHits (parseGroovePattern ("h-o-O", 0.125),
                { { 0.0, 0, false, false }, { 0.5, 2, false, true }, { 1.0, 4, true, true } });

    // Merging: "x" into "O" keeps accent and tie; "O" into "x" makes the hit accented and tied.
    expectHits (parseGroovePattern ("Oh", 1.0), { { 0.0, 0, true, true } });
    // The accent and tie come from step 1 although the merged hit still reports step 0.
    expectHits (parseGroovePattern ("hO", 1.0), { { 0.0, 0, true, true } });
}

TEST (GrooveRhythm, MorphAtTheExtremesGivesEitherPattern)
{
    const auto a = parseGroovePattern ("H-h-hh-hH-h-h-hh", 0.25);
    const auto b = parseGroovePattern ("H-hh-h-hH-hh-h-h", 0.25);

    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        uint64_t state = splitMixSeedState (seed);
        const auto same = morphGroove (a, b, 0.0f, state);
        ASSERT_EQ (same.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            // Exact comparison is fine here because quarter-beat positions have exact binary
            // values.
            EXPECT_EQ (same[i].pos, a[i].pos);
            EXPECT_EQ (same[i].accent, a[i].accent);
            EXPECT_EQ (same[i].step, a[i].step);
        }

        // Draws are taken even at 0: one per hit of a missing from b, one per hit of b.
        size_t missing = 0;
        // Steps 4, 12 and 14 of a have no partner in b, so missing is 3; with the 10 hits of b the
        // state must have moved 13 steps.
        for (const auto& h : a)
            missing += std::none_of (b.begin(), b.end(),
                                     [&] (const ZLGrooveHit& x) { return x.pos == h.pos; });
        uint64_t expectedState = splitMixSeedState (seed);
        for (size_t i = 0; i < missing + b.size(); ++i)
            splitMixNext (expectedState);
        EXPECT_EQ (state, expectedState);

        state = splitMixSeedState (seed);
        const auto moved = morphGroove (a, b, 1.0f, state);
        ASSERT_EQ (moved.size(), b.size());
        for (size_t i = 0; i < b.size(); ++i)
        {
            EXPECT_EQ (moved[i].pos, b[i].pos);
            EXPECT_EQ (moved[i].accent, b[i].accent);
            EXPECT_EQ (moved[i].tie, b[i].tie);
            EXPECT_EQ (moved[i].step, b[i].step);
        }
    }

    // A morph never leaves a bar empty while either pattern has hits.
    uint64_t state = 1;
    // At 1.0 the blend would otherwise take everything from the empty side; the next call checks
    // the mirrored case at 0.0.
    EXPECT_EQ (morphGroove (a, {}, 1.0f, state).size(), a.size());
    EXPECT_EQ (morphGroove ({}, b, 0.0f, state).size(), b.size());
}

TEST (GrooveRhythm, EmptyBarGetsOneAccentedHit)
{
    auto params = keepEightParams();
    for (bool odd : { false, true })
    {
        std::vector<ZLGrooveHit> hits;
        uint64_t state = 7;
        // An empty even bar gets its hit on the downbeat, an empty odd bar half a beat later, at
        // step 0.5 * 4 = 2.
        fitGrooveDensity (hits, odd ? 1 : 0, odd, params, noPickups(), state);
        ASSERT_EQ (hits.size(), 1u);
        EXPECT_EQ (hits[0].pos, odd ? 0.5 : 0.0);
        EXPECT_EQ (hits[0].step, odd ? 2 : 0);
        EXPECT_TRUE (hits[0].accent);
    }
}

TEST (GrooveRhythm, DensityTargetsThinAndFill)
{
    const struct
    {
        // The rows cover both limits and both directions: a full grid of 4 / 0.25 = 16 slots caps
        // the target, four hits thin to two or grow to five, and a lone hit survives even at zero
        // density and energy.
        const char* pattern;
        float density, energy;
        size_t expected;
    } cases[] = {
        { "hhhhhhhhhhhhhhhh", 1.0f, 1.0f, 16 }, // 22 wanted, 16 fit
        { "h---h---h---h---", 0.0f, 0.0f, 2 },
        { "h---------------", 0.0f, 0.0f, 1 },
        { "h---h---h---h---", 1.0f, 1.0f, 5 },
    };

    for (const auto& c : cases)
    {
        for (uint32_t seed = 0; seed < 10; ++seed)
        {
            auto params = keepEightParams();
            params.density = c.density;
            params.energy = c.energy;
            auto hits = parseGroovePattern (c.pattern, 0.25);
            uint64_t state = splitMixSeedState (seed);
            fitGrooveDensity (hits, 0, false, params, noPickups(), state);
            SCOPED_TRACE (c.pattern);
            EXPECT_EQ (hits.size(), c.expected);
            ASSERT_FALSE (hits.empty());
            // Thinning draws at random which hits to drop, so this is checked for each seed.
            EXPECT_EQ (hits[0].pos, 0.0); // the first hit is never thinned
            expectWellFormed (hits);
        }
    }
}

TEST (GrooveRhythm, FilledHitsOnBarHalvesAreAccented)
{
    // Two hits on beats 1 and 3 of a one-beat grid ask for a third; only beats 0 and 2 are free.
    auto params = keepEightParams();
    params.gridBeats = 1.0;
    params.density = 1.0f;
    params.energy = 1.0f;

    for (uint32_t seed = 0; seed < 40; ++seed)
    {
        std::vector<ZLGrooveHit> hits { { 1.0, 4, false, false }, { 3.0, 12, false, false } };
        uint64_t state = splitMixSeedState (seed);
        fitGrooveDensity (hits, 0, false, params, noPickups(), state);
        ASSERT_EQ (hits.size(), 3u);
        for (const auto& h : hits)
        {
            // The original hits sit on 1.0 and 3.0, so this condition singles out the added one.
            // Whichever half it takes, its step must follow its position: 2.0 gives 8.
            if (h.pos == 0.0 || h.pos == 2.0)
            {
                EXPECT_TRUE (h.accent) << "seed " << seed << " pos " << h.pos;
                EXPECT_EQ (h.step, int32_t (h.pos * 4));
            }
        }
    }
}

TEST (GrooveRhythm, ShiftsStartFromTheThirdBarAndKeepTheFirstHit)
{
    const auto params = keepEightParams();
    const auto original = evenEighths();
    bool anyMoved = false;

    for (uint32_t seed = 0; seed < 50; ++seed)
    {
        // Bars 0 and 1 must come back unchanged, while 2 and 5 cover an even and an odd bar in
        // which shifts are allowed.
        for (int32_t bar : { 0, 1, 2, 5 })
        {
            auto hits = original;
            uint64_t state = splitMixSeedState (seed);
            fitGrooveDensity (hits, bar, (bar % 2) == 1, params, noPickups(), state);
            ASSERT_EQ (hits.size(), 8u);
            expectWellFormed (hits);
            EXPECT_EQ (hits[0].pos, 0.0);
            EXPECT_TRUE (hits[0].accent);

            bool moved = false;
            for (size_t i = 0; i < hits.size(); ++i)
            {
                moved = moved || hits[i].pos != original[i].pos;
                // A shift moves a hit by whole grid slots, and step has to be updated with it, or
                // the two fields would disagree.
                EXPECT_DOUBLE_EQ (std::fmod (hits[i].pos, 0.25), 0.0);
                EXPECT_EQ (hits[i].step, int32_t (std::lround (hits[i].pos * 4)));
            }
            if (bar < 2)
            {
                EXPECT_FALSE (moved) << "bar " << bar << " seed " << seed;
            }
            anyMoved = anyMoved || moved;
        }
    }
    // Shifts depend on chance, so movement is collected over all seeds and bars; without this
    // check the test would also pass if nothing ever shifted.
    EXPECT_TRUE (anyMoved);
}

TEST (GrooveRhythm, PickupsLieAnEighthBeforeAHitOnCoarseGridsOnly)
{
    auto params = keepEightParams();
    params.energy = 1.0f;
    params.density = 1.0f;
    params.variation = 0.0f;
    ZLGenreOptions withPickups;
    withPickups.pickups = true;

    int pickups = 0;
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        auto hits = parseGroovePattern ("H---h---H---h---", 0.25);
        uint64_t state = splitMixSeedState (seed);
        fitGrooveDensity (hits, 0, false, params, withPickups, state);
        expectWellFormed (hits);
        for (const auto& h : hits)
        {
            const double inGrid = std::fmod (h.pos, 0.25);
            // Every other hit lies on a multiple of 0.25, so a remainder identifies a pickup. One
            // leading into the hit at 1.0 sits at 0.875, unaccented.
            if (inGrid != 0.0)
            {
                ++pickups;
                EXPECT_DOUBLE_EQ (inGrid, 0.125);
                EXPECT_FALSE (h.accent);
                EXPECT_TRUE (std::any_of (hits.begin(), hits.end(),
                                          [&] (const ZLGrooveHit& x) { return x.pos == h.pos + 0.125; }));
            }
        }
    }
    // Makes sure the checks inside the loop ran at least once.
    EXPECT_GT (pickups, 0);

    // On an eighth-beat grid no pickup is tried and no draw is taken for it.
    params.gridBeats = 0.125;
    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        auto with = parseGroovePattern ("H---h---H---h---", 0.125);
        auto without = with;
        uint64_t stateWith = splitMixSeedState (seed), stateWithout = splitMixSeedState (seed);
        fitGrooveDensity (with, 0, false, params, withPickups, stateWith);
        fitGrooveDensity (without, 0, false, params, noPickups(), stateWithout);
        // Both runs start from the same seed, so equal final states show that enabling pickups
        // used no extra draw; comparing only the hits could miss a draw whose result was
        // discarded.
        EXPECT_EQ (stateWith, stateWithout);
        ASSERT_EQ (with.size(), without.size());
        for (size_t i = 0; i < with.size(); ++i)
            EXPECT_EQ (with[i].pos, without[i].pos);
    }
}
