/*
 * Tests the hook from its pitch choice up to whole event lists. Scale pitches are reduced to
 * degrees, a degree is turned into a pitch near a point in the window, and the event generator
 * places motif notes on steps relative to the range it is given. Many seeds are tried because
 * thinning and pitch choices are random, so those tests assert rules rather than exact riffs.
 */
#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace kestro::test;

TEST (HookGenerator, RootRoleLandsNearSixtyTwoPercentOfTheWindow)
{
    const auto params = styleParams ("Hook", 0, 3, 48, 84, 1);
    const auto pitches = scalePitches (0, 3, 48, 84);
    const auto degrees = ZLHookGenerator::collectScaleDegrees (pitches, params.rootNote);
    EXPECT_EQ (degrees, (std::vector<int>{0, 2, 4, 5, 7, 9, 11}));

    // 62 percent of 48..84 is 48 + 0.62 * 36 = 70.3, and the nearest C is 72. Degree 4 is G, where
    // 67 is closer than 79, and degree -1 wraps to the last entry, B, at 71. Empty lists still
    // give a pitch.
    EXPECT_EQ (ZLHookGenerator::pitchForDegree (params, pitches, degrees, 0, 0), 72);
    EXPECT_EQ (ZLHookGenerator::pitchForDegree (params, pitches, degrees, 0, 1), 84);
    EXPECT_EQ (ZLHookGenerator::pitchForDegree (params, pitches, degrees, 4, 0), 67);
    EXPECT_EQ (ZLHookGenerator::pitchForDegree (params, pitches, degrees, -1, 0), 71);
    EXPECT_EQ (ZLHookGenerator::pitchForDegree (params, {}, {}, 3, 0), 60);
}

TEST (HookGenerator, DegreeIndicesTakeTheNearestEntry)
{
    // Two roles may share an entry when the scale has gaps: second and third both take index 1,
    // the degree 2.
    const auto gapped = ZLHookGenerator::findDegreeIndices ({0, 2, 5, 7, 10});
    EXPECT_EQ (gapped.second, 1);
    EXPECT_EQ (gapped.third, 1);
    EXPECT_EQ (gapped.fifth, 3);
    EXPECT_EQ (gapped.seventh, 4);

    const auto empty = ZLHookGenerator::findDegreeIndices ({});
    EXPECT_EQ (empty.third + empty.fifth + empty.seventh, 0);
}

TEST (HookGenerator, NotesLastOneOrTwoGatedSteps)
{
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        const auto params = styleParams ("Hook", 0, 3, 48, 84, seed);
        std::mt19937 rng (seed);
        const auto events = ZLHookGenerator::generateEvents (params, rng, scalePitches (0, 3, 48, 84), 0, 32);
        ASSERT_FALSE (events.empty());

        for (size_t i = 0; i < events.size(); ++i)
        {
            const auto& e = events[i];
            // A step is 100 units and the gate is 0.78, hence 78 or 156. A two-step note followed
            // by an event one step later would overlap it, so its length becomes the gap, 100.
            const bool cut = i + 1 < events.size() && e.length == events[i + 1].start - e.start;
            EXPECT_TRUE (e.length == 78 || e.length == 156 || cut)
                << "seed " << seed << " length " << e.length;
            if (i + 1 < events.size())
            {
                EXPECT_LE (e.start + e.length, events[i + 1].start);
            }
        }
    }
}

TEST (HookGenerator, AnchorsAreNeverThinned)
{
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        const auto params = styleParams ("Hook", 0, 4, 48, 84, seed);
        std::mt19937 rng (seed);
        const auto events = ZLHookGenerator::generateEvents (params, rng, scalePitches (0, 4, 48, 84), 0, 32);
        std::set<int> steps;
        for (const auto& e : events)
            steps.insert (e.step);
        for (int anchor : {0, 4, 8, 12, 16, 24, 28, 31})
            EXPECT_EQ (steps.count (anchor), 1u) << "seed " << seed << " step " << anchor;
    }
}

TEST (HookGenerator, ShortRangesPlayTheCallOnly)
{
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        const auto params = styleParams ("Hook", 0, 3, 48, 84, seed);
        const auto pitches = scalePitches (0, 3, 48, 84);

        std::mt19937 rng16 (seed);
        for (const auto& e : ZLHookGenerator::generateEvents (params, rng16, pitches, 0, 16))
            EXPECT_LT (e.step, 16);

        // Steps 12 and 14 of the call fall outside a 12-step range, starting at step 4 of the riff.
        std::mt19937 rng12 (seed);
        for (const auto& e : ZLHookGenerator::generateEvents (params, rng12, pitches, 4, 12))
        {
            EXPECT_LT (e.step, 12);
            // step counts from the start of the range while start is a position on the whole grid:
            // step 8 here begins at (4 + 8) * 100 = 1200.
            EXPECT_EQ (e.start, (4 + e.step) * 100);
        }
    }
}

TEST (HookGenerator, SkippedMotifNotesTakeNoDraws)
{
    // A 12-step range drops the call's last two notes before drawing, so the source is left where
    // a 14-step range leaves it after the note at step 12 (the note at 14 is also outside).
    const auto params = styleParams ("Hook", 0, 3, 48, 84, 9);
    const auto pitches = scalePitches (0, 3, 48, 84);
    // Both engines start equal, so comparing their next words afterwards reveals whether the two
    // calls took the same number of draws.
    std::mt19937 a (9), b (9);
    ZLHookGenerator::generateEvents (params, a, pitches, 0, 12);
    const auto withTwelve = ZLHookGenerator::generateEvents (params, b, pitches, 0, 13);
    const bool twelvePlayed = !withTwelve.empty() && withTwelve.back().step == 12;
    ASSERT_TRUE (twelvePlayed); // an anchor
    EXPECT_NE (a(), b());

    std::mt19937 c (9), d (9);
    ZLHookGenerator::generateEvents (params, c, pitches, 0, 13);
    ZLHookGenerator::generateEvents (params, d, pitches, 0, 14);
    EXPECT_EQ (c(), d());
}
} // namespace
