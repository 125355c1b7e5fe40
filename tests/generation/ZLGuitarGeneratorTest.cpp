/*
 * Tests the guitar path from pattern template to rendered notes. Template steps are simplified for
 * the energy, given accents and turned into a second bar with a fill; rendering then adds pitch,
 * velocity and length to both bars. One random source is passed through these stages by reference,
 * so the order of calls and the number of draws in each decide what the next stage produces.
 */
#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;
using Steps = ZLGuitarPatterns::Steps;

TEST (GuitarGenerator, BarsAreFourBeats)
{
    // A bar is four beats: 4 / 0.25 = 16 steps on the full range, while a range of 16 steps has
    // half-beat steps and so 4 / 0.5 = 8.
    EXPECT_EQ (ZLGuitarGenerator::stepsPerBar (styleParams ("Guitar", 0, 4, 40, 80, 1)), 16);
    EXPECT_EQ (ZLGuitarGenerator::stepsPerBar (styleParams ("Guitar", 0, 4, 40, 80, 1, 0, 15)), 8);
}

TEST (GuitarGenerator, ZeroSpreadTakesNoDraw)
{
    auto params = styleParams ("Guitar", 0, 4, 40, 80, 1);
    const auto step = ZLGuitarPatterns::makeGuitarTemplate (0).front();

    params.velocitySpread = 0;
    ZLXorShiftRandom rng (5);
    const int velocity = ZLGuitarGenerator::guitarStepVelocity (step, params, rng);
    EXPECT_EQ (rng.getState(), 5u);
    EXPECT_EQ (velocity, 96 + 23); // (1.0 bar start + 0.65 accent) x 0.78 x 18 = 23.2

    params.velocitySpread = 10;
    ZLXorShiftRandom spread (5);
    const int spreadVelocity = ZLGuitarGenerator::guitarStepVelocity (step, params, spread);
    EXPECT_NE (spread.getState(), 5u);
    EXPECT_GE (spreadVelocity, velocity - 10);
    EXPECT_LE (spreadVelocity, velocity + 10);
}

TEST (GuitarGenerator, GhostStepsAreCappedAndNeverCommitted)
{
    // The accent would raise a normal step well above the cap, so the result 48 shows that code 8
    // is limited after the accent is considered.
    auto params = styleParams ("Guitar", 0, 4, 40, 80, 1);
    params.velocitySpread = 0;
    ZLGuitarPatterns::Step ghost;
    ghost.start = 0;
    ghost.code = 8;
    ghost.accent = 1;
    ZLXorShiftRandom rng (5);
    EXPECT_EQ (ZLGuitarGenerator::guitarStepVelocity (ghost, params, rng), 48);

    ZLXorShiftRandom bars (5);
    // One ghost step in each bar gives two notes: ghosts stay in the rendered list and are told
    // apart by sounding being 0.
    auto notes = ZLGuitarGenerator::renderGuitarBars ({ghost}, {ghost}, 52, {52}, params, bars);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].sounding, 0);
}

TEST (GuitarGenerator, BarsWithoutNotesYieldOneAccentPalm)
{
    const auto params = styleParams ("Guitar", 0, 4, 40, 80, 1);
    ZLXorShiftRandom rng (3);
    const auto notes = ZLGuitarGenerator::renderGuitarBars (
        {}, {}, 48, ZLGuitarGenerator::collectGuitarPitches (params), params, rng);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].code, 5);
    EXPECT_EQ (notes[0].accent, 1);
    EXPECT_EQ (notes[0].pitch, 48);
    EXPECT_DOUBLE_EQ (notes[0].startBeats, 0.0);
    EXPECT_NEAR (notes[0].lengthBeats, 0.78 * 0.25, 1e-6);
}

TEST (GuitarGenerator, PitchesFollowTheScaleAndFallBackToTheRoot)
{
    auto params = styleParams ("Guitar", 0, 3, 40, 52, 1);
    EXPECT_EQ (ZLGuitarGenerator::collectGuitarPitches (params),
               (std::vector<int>{40, 41, 43, 45, 47, 48, 50, 52}));

    // The window holds a single pitch and the root lies below it, yet the list is not empty and
    // its one entry stays inside the window.
    params.rootNote = 31; // pitch class 6 above the root is not in the scale
    params.pitchLow = 61;
    params.pitchHigh = 61;
    EXPECT_EQ (ZLGuitarGenerator::collectGuitarPitches (params), (std::vector<int>{61}));
}

TEST (GuitarPatterns, LowEnergySimplifies)
{
    auto params = styleParams ("Guitar", 0, 4, 40, 80, 1);
    params.energy = 0.3f;
    params.density = 1.0f; // keep 0.914: optional steps still draw
    ZLXorShiftRandom rng (8);
    const auto steps =
        ZLGuitarPatterns::simplifyGuitarSteps (ZLGuitarPatterns::makeGuitarTemplate (3), params, rng);
    // The surviving optional steps depend on the draws, so the loop checks properties that must
    // hold for whichever remain.
    for (const auto& s : steps)
    {
        EXPECT_LE (std::abs (s.interval), 7);
        EXPECT_NE (s.code, 9);
        EXPECT_NE (s.interval, 6);
        if (s.start == 0)
        {
            EXPECT_EQ (s.code, 6); // accented code 9 becomes "Open"
        }
    }
}

TEST (GuitarPatterns, FillsEndTheBarAndKeepOneStepPerStart)
{
    auto params = styleParams ("Guitar", 0, 4, 40, 80, 1);
    params.energy = 0.8f;
    ZLXorShiftRandom rng (4);
    auto barA = ZLGuitarPatterns::simplifyGuitarSteps (ZLGuitarPatterns::makeGuitarTemplate (1), params, rng);
    ZLGuitarPatterns::addGuitarAccentSteps (barA, params, rng);
    // back() on an empty vector is undefined, so the test has to stop here.
    ASSERT_FALSE (barA.empty());
    EXPECT_EQ (barA.back().start, 15);
    EXPECT_EQ (barA.back().accent, 1);

    const auto barB = ZLGuitarPatterns::makeGuitarFillSteps (barA, params, rng);
    for (size_t i = 0; i + 1 < barB.size(); ++i)
        EXPECT_LT (barB[i].start, barB[i + 1].start);

    // The fill is indexed from the end because the number of steps before it varies with the
    // draws. size() is unsigned, so n - 4 would wrap to a huge index for a shorter list.
    ASSERT_GE (barB.size(), 4u);
    const auto n = barB.size();
    EXPECT_EQ (barB[n - 4].start, 11);
    EXPECT_EQ (barB[n - 3].interval, 12); // energy above 0.72
    EXPECT_EQ (barB[n - 2].start, 14);
    EXPECT_EQ (barB[n - 1].code, 5);
}

TEST (GuitarGenerator, GhostTemplateNeedsGhostsAllowed)
{
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        auto params = styleParams ("Guitar", 0, 4, 40, 80, seed);
        for (const auto& n : ZLGuitarGenerator::generateNotes (params))
            EXPECT_EQ (n.sounding, 1);
    }
}
} // namespace
