/*
 * Checks how a style name and a seed become notes in a riff, and how generated velocities reach
 * the step volumes. The first two tests call the style dispatcher directly, without a riff. The
 * others go through the riff: parameters are made for a style, the seed is set, the riff
 * generates, and the notes are read back from it. The last test fills the generated-note table by
 * hand and commits its velocities to the manager's riffs.
 */
#include "DiceRiffFixture.h"
#include "GenerationTestHelpers.h"

#include "generation/ZLStyleDispatcher.h"

#include <thread>

using namespace kestro::test;

namespace
{
struct Dispatcher : DiceRiff
{
    // The lock covers both generating and capturing, so the returned notes belong to this run.
    // Setting the seed here makes two calls with the same style and seed comparable.
    std::vector<ZLGeneratedNote> generate (const juce::String& style, uint32_t seed)
    {
        auto params = ZLSequencer::makeStyleParams (riff, style);
        params.seed = seed;
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.generateFromStyle (params);
        return riff.captureGeneratedNotes();
    }
};
} // namespace

TEST (StyleDispatcher, HybridPickIsOneBoundedDrawOverFive)
{
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        std::mt19937 reference (seed);
        // The product's high word is the pick, always 0 to 4. For seed 0 the first output is
        // 2357136044; times 5 and divided by 2^32 that is 2.74, so style 2.
        const auto expected = (int) (((uint64_t) reference() * 5u) >> 32);
        // Only a low word of 0 is redrawn, which none of these seeds meets.
        EXPECT_EQ (ZLStyleDispatcher::resolveStyleFromSeed (zlStyleHybrid, seed), expected) << seed;
        // A fixed style passes through whatever the seed is.
        EXPECT_EQ (ZLStyleDispatcher::resolveStyleFromSeed (zlStyleGuitar, seed), zlStyleGuitar);
    }
}

TEST (StyleDispatcher, StyleWindowsComeFromTheStyleTable)
{
    juce::Random random (99);
    const std::vector<juce::Range<int>> pulse{{36, 60}, {50, 68}, {48, 84}, {43, 91}};
    for (int i = 0; i < 200; ++i)
    {
        const auto w = ZLStyleDispatcher::drawStyleWindow (zlStylePulse, random);
        EXPECT_NE (std::find (pulse.begin(), pulse.end(), w), pulse.end())
            << w.getStart() << ".." << w.getEnd();

        const auto bass = ZLStyleDispatcher::drawStyleWindow (zlStyleBassHooks, random);
        EXPECT_GE (bass.getStart(), 22);
        EXPECT_LE (bass.getEnd(), 66);
    }
}

TEST_F (Dispatcher, HybridPlaysThePickedStyleWithTheSameSeed)
{
    int ownSourceStyles = 0;
    for (uint32_t seed = 1; seed < 60; ++seed)
    {
        const int picked = ZLStyleDispatcher::resolveStyleFromSeed (zlStyleHybrid, seed);
        const auto hybrid = generate ("Hybrid", seed);
        const auto unknown = generate ("", seed);
        // An empty name must give the same notes as Hybrid, so an unknown style falls back to the
        // seeded pick.
        EXPECT_EQ (hybrid, unknown) << "seed " << seed;

        // Pulse, Guitar and Bass Hooks run sources of their own from the seed; the pick does not shift them.
        if (picked == zlStylePulse || picked == zlStyleGuitar || picked == zlStyleBassHooks)
        {
            ++ownSourceStyles;
            // The same record with the picked name: only the source the generator starts on may differ.
            auto params = ZLSequencer::makeStyleParams (riff, "Hybrid");
            params.seed = seed;
            params.styleName = getStyleName (picked);
            {
                const ZLRiffLock::ScopedLockType sl (riff.getLock());
                riff.generateFromStyle (params);
            }
            EXPECT_EQ (hybrid, riff.captureGeneratedNotes()) << "seed " << seed;
        }
    }
    // Guards against an empty test: without such a pick the comparison inside the branch would
    // never have run.
    EXPECT_GT (ownSourceStyles, 0);
}

TEST_F (Dispatcher, EveryNoteGetsOneRecordAndItsVelocityOnItsStep)
{
    dice.setRootGhostFill (60);
    for (int style = 0; style < 5; ++style)
    {
        for (uint32_t seed = 1; seed < 20; ++seed)
        {
            const auto records = generate (getStyleName (style), seed);
            // The table runs parallel to the note list, one record for each note at the same
            // index, so a size mismatch would pair notes with the wrong velocities.
            ASSERT_EQ (ZLGeneratedNoteTables::forRiff (0).size(), riff.notes.size()) << style;
            for (size_t i = 0; i < records.size(); ++i)
            {
                const int step = riff.notes[i].start / 100;
                // Notes that start past step 31 are left out of the volume check.
                if (step < 32)
                {
                    EXPECT_GE (riff.steps[(size_t) step].volume, 1);
                    EXPECT_EQ (riff.generatedVolumes[(size_t) step], riff.steps[(size_t) step].volume);
                }
            }
        }
    }
}

TEST_F (Dispatcher, InvertedPlayingRangeWrapsItsLength)
{
    // A range whose end lies before its start: the length wraps to 8 bits and nothing breaks.
    riff.range = {20, 3};
    for (int style = 0; style < 5; ++style)
    {
        const auto records = generate (getStyleName (style), 7);
        EXPECT_LE (records.size(), 128u);
    }
}

TEST_F (Dispatcher, CommittedVelocityReachesEveryRiffThatHasNotSetTheStepByHand)
{
    riff.notes.clear();
    riff.notes.push_back ({400, 100, 60, 0, 0, 0});
    auto& table = ZLGeneratedNoteTables::forRiff (0);
    table.assign (1, ZLGenerationInfo{});
    // Record 0 belongs to note 0, whose start of 400 puts it on step 4, so that is the step that
    // should receive 99.
    table[0].velocity = 99;

    auto& free = manager.getRiff (2);
    auto& edited = manager.getRiff (3);
    auto& busy = manager.getRiff (4);
    free.steps[4].volume = 33;
    edited.steps[4].volume = 33;
    // The flag marks step 4 as set by hand in this riff, so its 33 must survive the commit.
    edited.manualVolumeOverrides[4] = 1;
    busy.steps[4].volume = 33;

    // A riff whose lock another thread holds is passed over instead of waited for.
    juce::WaitableEvent locked, release;
    std::thread holder (
        [&]
        {
            const ZLRiffLock::ScopedLockType sl (busy.getLock());
            locked.signal();
            release.wait (5000);
        });
    // The commit may start only once the other thread surely holds the lock, and that thread keeps
    // it until release is signalled. The timeouts stop a failed handshake from hanging the test.
    locked.wait (5000);
    riff.commitGeneratedVelocities (manager);
    release.signal();
    // The thread uses both events by reference, so it has to finish before they go out of scope.
    holder.join();

    EXPECT_EQ (riff.generatedVolumes[4], 99);
    EXPECT_EQ (riff.steps[4].volume, 99);
    EXPECT_EQ (free.steps[4].volume, 99);
    EXPECT_EQ (edited.steps[4].volume, 33);
    EXPECT_EQ (busy.steps[4].volume, 33);
}
