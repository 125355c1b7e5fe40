/*
 * Tests the pulse from its step pattern and scale tables to finished riffs. Style parameters
 * become a config, the config yields events in steps and beats, and the riff stores them in grid
 * units, 400 to a beat. Everything random comes from the seed, so equal parameters must reproduce
 * a riff exactly.
 */
#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;

std::vector<int> setSteps (const std::vector<bool>& pattern)
{
    std::vector<int> steps;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i])
            steps.push_back ((int) i);
    return steps;
}

TEST (PulseGenerator, EuclideanPatternOfSevenOverSixteen)
{
    // A hit falls where (i + 1) * 7 / 16 reaches a new whole number: 14/16 at step 1 does not,
    // 21/16 at step 2 does. Rotation 1 moves each hit one step later, and 15 wraps to 0. A count
    // of 40 is limited to the 16 steps.
    EXPECT_EQ (setSteps (ZLPulseGenerator::euclideanPattern (7, 0)),
               (std::vector<int>{2, 4, 6, 9, 11, 13, 15}));
    EXPECT_EQ (setSteps (ZLPulseGenerator::euclideanPattern (7, 1)),
               (std::vector<int>{0, 3, 5, 7, 10, 12, 14}));
    EXPECT_EQ (setSteps (ZLPulseGenerator::euclideanPattern (0, 0)).size(), 0u);
    EXPECT_EQ (setSteps (ZLPulseGenerator::euclideanPattern (40, 0)).size(), 16u);
}

TEST (PulseGenerator, ScaleKindsAndDegrees)
{
    EXPECT_EQ (ZLPulseGenerator::kindForScaleType (3), 0);
    EXPECT_EQ (ZLPulseGenerator::kindForScaleType (4), 1);
    EXPECT_EQ (ZLPulseGenerator::kindForScaleType (13), 7);
    EXPECT_EQ (ZLPulseGenerator::kindForScaleType (8), 9);  // Lydian: all semitones, fitted later
    EXPECT_EQ (ZLPulseGenerator::kindForScaleType (70), 9); // custom scale

    // Degrees run on past the octave in both directions: -1 is the B below 60, and 7 is the C
    // above it. In the third check degree 4 an octave up is 79, above 72; of the G pitches in the
    // window, 55 is five from the centre and 67 is seven.
    EXPECT_EQ (ZLPulseGenerator::degreeToPitch (60, 0, -1, 0, 0, 127, 60), 59);
    EXPECT_EQ (ZLPulseGenerator::degreeToPitch (60, 0, 7, 0, 0, 127, 60), 72);
    // Outside the window: the pitch of the degree's class nearest to the centre.
    EXPECT_EQ (ZLPulseGenerator::degreeToPitch (60, 0, 4, 1, 48, 72, 60), 55);
    EXPECT_EQ (ZLPulseGenerator::degreeToPitch (60, 0, 0, 0, 61, 61, 61), 61);
}

TEST (PulseGenerator, WindowWithoutScalePitchesMakesNoNotes)
{
    auto params = styleParams ("Pulse", 0, 3, 48, 84, 5);
    params.rootNote = 0;
    params.pitchLow = 61;
    params.pitchHigh = 61;
    // 61 is not in C major, and the pulse answers such a window with silence, whereas the guitar's
    // pitch list falls back to one pitch.
    EXPECT_TRUE (ZLPulseGenerator::generateEvents (ZLPulseGenerator::makeConfig (params)).empty());
}

TEST (PulseGenerator, FirstHitIsTheRootOnTheBarWithItsAccent)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        const auto params = styleParams ("Pulse", 0, 3, 48, 84, seed);
        const auto events = ZLPulseGenerator::generateEvents (ZLPulseGenerator::makeConfig (params));
        ASSERT_FALSE (events.empty());
        const auto& first = events.front();
        EXPECT_EQ (first.step, 0);
        EXPECT_DOUBLE_EQ (first.startBeats, 0.0);

        // 96 base, spread 8, bar start +10, accent +14.
        const int bonus = first.velocity - 96;
        const int accent = first.accent ? 14 : 0;
        EXPECT_GE (bonus, 10 + accent - 8) << seed;
        EXPECT_LE (bonus, 10 + accent + 8) << seed;
    }
}

TEST (PulseGenerator, SixteenStepRangeSpreadsOverTheWholeGrid)
{
    const auto params = styleParams ("Pulse", 0, 3, 48, 84, 11, 0, 15);
    EXPECT_DOUBLE_EQ (params.stepBeats, 0.5);
    const auto riff = runStyle (params, 0, 0, 15);
    ASSERT_GT (riff.size(), 3u);
    for (const auto& n : riff.getNotes())
    {
        EXPECT_EQ (n.note.start % 200, 0);
        EXPECT_LT (n.info.step, 16);
        EXPECT_EQ (n.note.start, n.info.step * 200);
    }
    // A last note in the second half shows that the 16 steps are stretched over the grid and do
    // not stop midway.
    EXPECT_GE (riff.getNotes().back().note.start, 1600);
}

TEST (PulseGenerator, SameSeedSameRiffOtherSeedOtherRiff)
{
    const auto a = runStyle (styleParams ("Pulse", 2, 5, 48, 84, 77), 2);
    const auto b = runStyle (styleParams ("Pulse", 2, 5, 48, 84, 77), 2);
    const auto c = runStyle (styleParams ("Pulse", 2, 5, 48, 84, 78), 2);
    EXPECT_EQ (a.getNotes(), b.getNotes());
    EXPECT_NE (a.getNotes(), c.getNotes());
}
} // namespace
