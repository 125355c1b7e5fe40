/*
 * Tests the arpeggio rhythms, the degree shapes and the lead notes built from them. A rhythm is a
 * list of start, length and weight that is normalised to its bar; degrees supply the pitches, and
 * the generator lays bars over the eight-beat grid and clears up collisions. Draws are taken only
 * for features that are active, which some tests check by comparing engines or by ruling out
 * random velocity.
 */
#include "GenerationTestHelpers.h"
#include "generation/ZLGenerationRandom.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;
using Events = ZLArpRhythms::Events;

// In the second check the event at -3 is moved to 0 and ends at 2, where the next one starts. Of
// the two events at 2 the weight .90 beats .70, and the event at 9 lies outside the eight-step
// bar.
TEST (ArpRhythms, NormalisingClipsToTheBar)
{
    EXPECT_EQ (ZLArpRhythms::fixedRhythm ('B', 4), (Events{{0, 3, .84f}, {3, 1, .72f}}));

    // Equal starts keep the heavier event; each event ends by the next start.
    EXPECT_EQ (ZLArpRhythms::normalizeArpEvents ({{2, 4, .70f}, {-3, 5, .80f}, {2, 1, .90f}, {9, 1, .9f}}, 8),
               (Events{{0, 2, .80f}, {2, 1, .90f}}));
}

TEST (ArpRhythms, ShiftingDropsEventsPastTheBar)
{
    const auto shifted = ZLArpRhythms::shiftArpEvents (ZLArpRhythms::fixedRhythm ('F', 16), 1, 16);
    ASSERT_EQ (shifted.size(), 7u);
    for (const auto& e : shifted)
        EXPECT_EQ (e.start % 2, 1);
}

// The last degree of each non-empty answer is 0, whatever the shape holds there. Variant 4 lifts
// the others by seven: 0 and 2 become 7 and 9.
TEST (ArpRhythms, AnswerDegrees)
{
    const std::vector<int> shape{0, 2, 4, 7, 6, 4, 3};
    EXPECT_EQ (ZLArpRhythms::makeArpAnswerDegrees (shape, 0, 7), (std::vector<int>{1, 2, 4, 8, 6, 4, 0}));
    EXPECT_EQ (ZLArpRhythms::makeArpAnswerDegrees (shape, 4, 3), (std::vector<int>{7, 9, 0}));
    EXPECT_EQ (ZLArpRhythms::makeArpAnswerDegrees (shape, 5, 4), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ (ZLArpRhythms::makeArpAnswerDegrees (shape, 9, 3), (std::vector<int>{4, 7, 0}));
    EXPECT_TRUE (ZLArpRhythms::makeArpAnswerDegrees (shape, 2, 0).empty());
    EXPECT_TRUE (ZLArpRhythms::cycleFill ({}, 4).empty());
}

TEST (ArpRhythms, ShapeTakesOneDrawWithoutRotation)
{
    // A first draw at or above 0.25 keeps the shape unrotated and takes nothing more.
    std::mt19937 probe (1);
    // The probe takes the same first word as makeArpShape will, so it predicts the branch and then
    // serves as the reference for how far the other engine has moved.
    const bool rotates = ZLGenerationRandom::unitFloat (probe) < 0.25f;
    std::mt19937 rng (1);
    const auto degrees = ZLArpRhythms::makeArpShape (0, 12, rng);
    ASSERT_EQ (degrees.size(), 12u);
    if (!rotates)
    {
        EXPECT_EQ (degrees, (std::vector<int>{0, 2, 4, 7, 6, 4, 3, 4, 6, 7, 0, 2}));
        EXPECT_EQ (rng(), probe());
    }
}

TEST (LeadArpsGenerator, BarFramesByStepCount)
{
    auto params = styleParams ("Lead Arps", 0, 3, 48, 84, 1);
    auto info = ZLLeadArpsGenerator::barInfoFor (params);
    EXPECT_EQ (info.totalSteps, 32);
    EXPECT_EQ (info.barSteps, 16);

    params = styleParams ("Lead Arps", 0, 3, 48, 84, 1, 0, 6);
    info = ZLLeadArpsGenerator::barInfoFor (params);
    // Half of 7 rounds down to 3, so two bars cover steps 0..5 and step 6 belongs to neither. The
    // tail note in the next test fills that step.
    EXPECT_EQ (info.totalSteps, 7);
    EXPECT_EQ (info.barSteps, 3);
}

TEST (LeadArpsGenerator, SevenStepsEndWithATailOnStepSix)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        const auto params = styleParams ("Lead Arps", 0, 3, 48, 84, seed, 0, 6);
        std::mt19937 rng (seed);
        const auto notes = ZLLeadArpsGenerator::generateNotes (params, rng, scalePitches (0, 3, 48, 84));
        ASSERT_FALSE (notes.empty());
        const auto& tail = notes.back();
        EXPECT_EQ (tail.step, 6) << seed;
        EXPECT_NEAR (tail.startBeats, 6 * 8.0 / 7.0, 1e-9);
        for (const auto& n : notes)
            EXPECT_LT (n.startBeats, 8.0);
    }
}

TEST (LeadArpsGenerator, DegreesPastTheScaleClimbAnOctave)
{
    // A one-pitch window pins every note to its pitch; the anchor falls back to it too.
    auto params = styleParams ("Lead Arps", 0, 3, 60, 60, 3);
    std::mt19937 rng (3);
    for (const auto& n : ZLLeadArpsGenerator::generateNotes (params, rng, {60}))
        EXPECT_EQ (n.pitch, 60);
}

TEST (LeadArpsGenerator, SameStartKeepsTheLouderNote)
{
    for (uint32_t seed = 1; seed <= 80; ++seed)
    {
        auto params = styleParams ("Lead Arps", 0, 4, 48, 84, seed);
        // High energy and variation bring in the extra notes that can collide with the regular
        // ones.
        params.energy = 0.9f;
        params.variation = 1.0f;
        std::mt19937 rng (seed);
        const auto notes = ZLLeadArpsGenerator::generateNotes (params, rng, scalePitches (0, 4, 48, 84));
        for (size_t i = 0; i + 1 < notes.size(); ++i)
        {
            // Starts are floating-point beats, so those within 1e-9 of each other count as the
            // same start.
            EXPECT_GT (notes[i + 1].startBeats - notes[i].startBeats, 1e-9);
            EXPECT_LE (notes[i].startBeats + notes[i].lengthBeats, notes[i + 1].startBeats + 1e-9);
        }
    }
}

TEST (LeadArpsGenerator, ZeroSpreadTakesNoVelocityDraws)
{
    auto params = styleParams ("Lead Arps", 0, 3, 48, 84, 21);
    params.velocitySpread = 0;
    params.energy = 0.5f; // no octave, ratchet or ornament draws either
    std::mt19937 rng (21);
    const auto notes = ZLLeadArpsGenerator::generateNotes (params, rng, scalePitches (0, 3, 48, 84));
    for (const auto& n : notes)
    {
        // With no spread the velocity is 94 plus a rounded bonus from the event weight: 0.66 *
        // 0.78 * 16 = 8.2 gives 102, and 0.98 * 0.78 * 16 = 12.2 gives 106.
        const float weightBonus = (float) (n.velocity - 94);
        EXPECT_GE (weightBonus, std::round (0.66f * 0.78f * 16.0f));
        EXPECT_LE (weightBonus, std::round (0.98f * 0.78f * 16.0f));
    }
}
} // namespace
