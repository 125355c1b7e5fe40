/*
 * Checks how the bass generator turns a style record into engine input and the engine's notes into
 * riff notes. Most tests run the engine directly with the generator's own parameters and compare
 * that with what generate writes, which relies on equal parameters giving equal notes. Positions
 * are in hundredths of a step with four steps to a beat, so an engine beat is worth 400. The last
 * test goes through a whole riff and its scale instead.
 */
#include "DiceRiffFixture.h"
#include "GenerationTestHelpers.h"

#include "generation/ZLBassHooksGenerator.h"
#include "generation/ZLGenreGenerator.h"

#include <cmath>

using namespace kestro::test;

namespace
{
// The range 28 to 60 set here is the one that the pitch checks and the scalePitches calls below
// repeat, so they have to change together.
ZLStyleParams bassParams (uint32_t seed, uint16_t type = 4)
{
    return styleParams ("Bass Hooks", 0, type, 28, 60, seed);
}

// Runs the engine exactly as the generator asks it to.
ZLGenreResult engineNotes (const ZLStyleParams& params)
{
    return generateGenreGroove (ZLBassHooksGenerator::makeGenreParams (params),
                                ZLBassHooksGenerator::makeGenreOptions());
}
} // namespace

TEST (BassHooks, StyleRecordMapsOntoTheEngineInput)
{
    auto params = bassParams (77);
    params.dynamics = 0.3f;
    params.baseVelocity = 90;
    params.velocitySpread = 7;
    params.allowGhosts = true;
    params.extraVariation = false;
    const auto g = ZLBassHooksGenerator::makeGenreParams (params);
    EXPECT_EQ (g.root, params.rootNote);
    EXPECT_EQ (g.lowNote, 28);
    EXPECT_EQ (g.highNote, 60);
    EXPECT_DOUBLE_EQ (g.lengthBeats, params.lengthBeats);
    EXPECT_DOUBLE_EQ (g.gridBeats, params.stepBeats);
    EXPECT_FLOAT_EQ (g.accentAmount, 0.3f);
    EXPECT_EQ (g.velocity, 90);
    EXPECT_EQ (g.velocitySpread, 7);
    EXPECT_EQ (g.mono, params.monophonic);
    EXPECT_EQ (g.slides, params.allowSlides);
    EXPECT_FALSE (g.bends);
    EXPECT_TRUE (g.ghostNotes);
    EXPECT_FALSE (g.ratchets);
    EXPECT_EQ (g.seed, 77u);

    // The options take no style record, so these values are the same for every riff.
    const auto o = ZLBassHooksGenerator::makeGenreOptions();
    EXPECT_EQ (o.genre, 0);
    EXPECT_FLOAT_EQ (o.responseAmount, 0.82f);
    EXPECT_FLOAT_EQ (o.octaveAmount, 0.70f);
    EXPECT_FLOAT_EQ (o.anchorAmount, 0.84f);
    EXPECT_EQ (o.grooveIndex, -1);
    EXPECT_TRUE (o.zones.empty());
}

TEST (BassHooks, OnlyBuiltInScalesReachTheEngine)
{
    struct Case
    {
        uint16_t type;
        int32_t engineType;
    };
    // 1 and 67 are the ends of the accepted types, 0 and 68 their neighbours, which fall back to
    // 1. 300 also catches a cut to eight bits, which would turn it into the acceptable 44.
    for (const auto& c : {Case{4, 4}, Case{67, 67}, Case{1, 1}, Case{0, 1}, Case{68, 1}, Case{300, 1}})
        EXPECT_EQ (ZLBassHooksGenerator::makeGenreParams (bassParams (1, c.type)).scaleType, c.engineType)
            << c.type;
}

TEST (BassHooks, EngineBeatsBecomeStepsFromTheRangeStart)
{
    // Find a seed whose groove has a main note on beat 1.0.
    for (uint32_t seed = 1; seed < 200; ++seed)
    {
        const auto params = bassParams (seed);
        const auto result = engineNotes (params);
        const auto onBeat = std::find_if (result.notes.begin(), result.notes.end(),
                                          [] (const ZLGenreNote& n) { return n.main && n.start == 1.0; });
        if (onBeat == result.notes.end())
            continue;

        // The range starts at step 4, so beat 1.0 belongs at 4 * 100 + 400 = 800. A generator that
        // counted beats from the start of the riff would put the note at 400.
        ZLGeneratedRiff riff;
        ZLBassHooksGenerator::generate (params, {}, 4, 28, riff);
        const auto placed =
            std::find_if (riff.getNotes().begin(), riff.getNotes().end(),
                          [] (const ZLGeneratedNote& g) { return g.note.start == 4 * 100 + 400; });
        ASSERT_NE (placed, riff.getNotes().end()) << "seed " << seed;
        EXPECT_EQ (placed->info.velocity, onBeat->velocity);
        EXPECT_EQ (placed->info.step, onBeat->step);
        EXPECT_EQ (placed->info.accent, onBeat->accent ? 1 : 0);
        return;
    }
    FAIL() << "no seed put a note on beat 1";
}

TEST (BassHooks, NotesOutsideTheRangeAreDroppedAndCutAtItsEnd)
{
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        const auto params = bassParams (seed);
        const auto pitches = scalePitches (0, 4, 28, 60);

        // The range is a first step and a number of steps: step 10 alone covers 1000 up to, but
        // not including, 1100. A note may end exactly at 1100, and a groove with nothing in this
        // step passes with an empty riff.
        ZLGeneratedRiff oneStep;
        ZLBassHooksGenerator::generate (params, pitches, 10, 1, oneStep);
        for (const auto& g : oneStep.getNotes())
        {
            EXPECT_GE (g.note.start, 1000);
            EXPECT_LT (g.note.start, 1100);
            EXPECT_LE (g.note.start + g.note.length, 1100);
        }

        ZLGeneratedRiff halfRiff;
        ZLBassHooksGenerator::generate (params, pitches, 0, 16, halfRiff);
        size_t inFirstHalf = 0;
        // Rounds before comparing, because the rounded position decides whether a note is in the
        // range: beat 3.999 gives 1599.6, which becomes 1600 and is already outside the 16 steps.
        for (const auto& n : engineNotes (params).notes)
            inFirstHalf += n.main && std::nearbyint (n.start * 400.0) < 1600 ? 1 : 0;
        EXPECT_EQ (halfRiff.size(), inFirstHalf) << "seed " << seed;
        for (const auto& g : halfRiff.getNotes())
            EXPECT_LE (g.note.start + g.note.length, 1600);
    }
}

TEST (BassHooks, GhostNotesAreNotPlaced)
{
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        auto params = bassParams (seed);
        params.allowGhosts = true;
        params.energy = 1.0f;
        size_t mainNotes = 0;
        for (const auto& n : engineNotes (params).notes)
            mainNotes += n.main ? 1 : 0;

        // All 32 steps are open, so the sizes differ if a ghost note is written or a main note is
        // lost.
        ZLGeneratedRiff riff;
        ZLBassHooksGenerator::generate (params, {}, 0, 32, riff);
        EXPECT_EQ (riff.size(), mainNotes) << "seed " << seed;
    }
}

TEST (BassHooks, PitchesSnapToTheListOrStayInTheStyleRange)
{
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        const auto params = bassParams (seed);
        const std::vector<int> pitches{36, 43};

        ZLGeneratedRiff snapped;
        ZLBassHooksGenerator::generate (params, pitches, 0, 32, snapped);
        for (const auto& g : snapped.getNotes())
            EXPECT_TRUE (g.note.pitch == 36 || g.note.pitch == 43) << (int) g.note.pitch;

        // An empty pitch list turns snapping off, and the style's own range, both ends included,
        // is then the only limit.
        ZLGeneratedRiff free;
        ZLBassHooksGenerator::generate (params, {}, 0, 32, free);
        for (const auto& g : free.getNotes())
        {
            EXPECT_GE (g.note.pitch, 28);
            EXPECT_LE (g.note.pitch, 60);
        }
    }
}

TEST (BassHooks, EmptyOrInvertedRangeWritesNothing)
{
    ZLGeneratedRiff riff;
    ZLBassHooksGenerator::generate (bassParams (5), {}, 3, 0, riff);
    EXPECT_EQ (riff.size(), 0u);
}

using BassHooksRiff = DiceRiff;

TEST_F (BassHooksRiff, CustomScaleStillEndsInTheRiffsScale)
{
    // The list is shared by the whole program, so the scale is added before the riff selects type
    // 90 and taken out again at the end. Type 90 is not one the engine accepts, so the riff's own
    // scale has to shape the final pitches.
    ZLManager::getUserScales().push_back ({"Tri", {0, 4, 7}, 90});
    ASSERT_TRUE (riff.getScale().setType (90));
    riff.getScale().setRoot (2);
    dice.setPitchRange (juce::Range<int> (28, 60));

    auto params = ZLSequencer::makeStyleParams (riff, "Bass Hooks");
    params.seed = 321;
    {
        // The riff's notes are rewritten under its lock.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.generateFromStyle (params);
    }

    ASSERT_FALSE (riff.notes.empty());
    for (const auto& n : riff.notes)
    {
        // Pitch class relative to the root 2: pitch 45 gives 43 % 12 = 7, which is in the scale.
        // Adding 12 keeps the result positive for pitches below the root, such as 0, which gives
        // 10.
        const int pc = ((n.pitch - 2) % 12 + 12) % 12;
        EXPECT_TRUE (pc == 0 || pc == 4 || pc == 7) << (int) n.pitch;
    }
    ZLManager::getUserScales().pop_back();
}
