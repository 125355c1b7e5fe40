/*
 * Drives a riff through its infinity passes by calling the disintegrate and grow steps directly,
 * without playback. A test switches the mode on through start(), puts known notes in place, runs
 * the passes, and then looks at the notes, the pass counter and the listener log. Switching grow
 * on empties the riff, so notes have to be set after start(). The last pass switches the riff off
 * at once, while the manager follows only when the message loop runs, which is why some tests pump
 * before they look at it.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <algorithm>
#include <set>
#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::pumpFor;

namespace
{
// Keeps progress and active reports in two separate lists, so their order relative to each other
// is not recorded.
struct PassLog : ZLSequencer::Listener
{
    std::vector<int> progress;
    std::vector<bool> active;
    void infinityProgressChanged (uint8_t, uint8_t p) override { progress.push_back (p); }
    void infinityActiveChanged (uint8_t, bool a) override { active.push_back (a); }
};

/** Riff 1 alone in the selection, running Disintegration or Grow with the manager's riff infinity. */
struct InfinityPasses : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLSequencer& riff = manager.getRiff (0);
    PassLog log;

    InfinityPasses()
    {
        // Eight blocks over 32 steps give four steps each, so step 9 lies in block 2 and step 20
        // in block 5.
        manager.setGategridBlockCount (8); // block 0 is steps 0 to 3
        manager.forEachRiff ([] (ZLSequencer& r) { r.setRiffLink (false); });
        manager.selectRiff (0);
        riff.addListener (&log);
    }
    // The log is declared after the harness and so is destroyed before it; the riff must not keep
    // a pointer to it.
    ~InfinityPasses() override { riff.removeListener (&log); }

    // Switches infinity on through the manager, lets pending messages run and only then empties
    // the log, so a test sees nothing but the reports of its own passes.
    void start (ZLInfinityMode mode, uint8_t counter)
    {
        manager.setRiffInfinityState (mode, counter, true);
        pumpFor (1);
        log = {};
    }

    // Replaces the notes under the riff's lock and resets every step to its defaults. Step values
    // a test needs must therefore be set after this call.
    void setNotes (const std::vector<ZLNote>& list)
    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.notes.assign (list.begin(), list.end());
        riff.steps.fill (ZLStep{});
    }

    // Integer division turns a start in hundredths into a step, and the set counts a chord once:
    // starts 300, 300 and 550 give {3, 5}.
    std::set<int> startSteps() const
    {
        std::set<int> s;
        for (const auto& n : riff.notes)
            s.insert (n.start / 100);
        return s;
    }
};

// Copies on one step get rising pitches from 60, so two copies on step 3 are 60 and 61 at start
// 300, distinct notes that share a start.
std::vector<ZLNote> notesOnSteps (std::initializer_list<int> stepList, int copies = 1)
{
    std::vector<ZLNote> list;
    for (int s : stepList)
        for (int c = 0; c < copies; ++c)
            list.push_back ({(uint16_t) (s * 100), 100, (uint8_t) (60 + c), 0, 0, 0});
    return list;
}
} // namespace

TEST_F (InfinityPasses, DisintegrationRemovesAnEvenShareOfStartStepsThenClearsTheRiff)
{
    start (ZLInfinityMode::disintegration, 4);
    // Twelve distinct start steps, two notes on each: a step goes with all its notes.
    setNotes (notesOnSteps ({1, 3, 5, 8, 10, 12, 15, 18, 21, 24, 27, 30}, 2));

    std::vector<size_t> remaining;
    for (int pass = 0; pass < 4; ++pass)
    {
        riff.disintegrateSequence();
        remaining.push_back (startSteps().size());
    }

    // Each pass takes the remaining steps divided by the remaining passes: 12/4, 9/3, 6/2 and 3/1
    // are all 3. The last pass reports the switch-off instead of a progress value, hence three
    // progress entries for four passes.
    EXPECT_EQ (remaining, (std::vector<size_t>{9, 6, 3, 0}));
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_EQ (log.progress, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ (log.active, (std::vector<bool>{false}));
    EXPECT_FALSE (riff.isInfinityActive());
    EXPECT_EQ (riff.getInfinityPass(), 0);
    EXPECT_TRUE (riff.flush) << "the notes that still sound are ended";

    // The manager's riff infinity goes off once the posted call has run.
    EXPECT_TRUE (manager.isRiffInfinityActive());
    pumpFor (5);
    EXPECT_FALSE (manager.isRiffInfinityActive());
}

TEST_F (InfinityPasses, NotesInALockedBlockSurviveEveryDisintegrationPass)
{
    start (ZLInfinityMode::disintegration, 3);
    setNotes (notesOnSteps ({1, 2, 6, 9, 13, 17, 22, 29}));
    {
        // Has to follow setNotes(), which would reset the volume.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.steps[1].volume = 111;
    }
    riff.setGategridBlockLocked (0, true);

    for (int pass = 0; pass < 3; ++pass)
    {
        riff.disintegrateSequence();
        const auto s = startSteps();
        EXPECT_TRUE (s.count (1) == 1 && s.count (2) == 1) << "pass " << pass;
        EXPECT_EQ (riff.steps[1].volume, 111);
    }
    // The six steps outside block 0 are gone after three passes; only steps 1 and 2 of the locked
    // block are left.
    EXPECT_EQ (startSteps(), (std::set<int>{1, 2}));
}

TEST_F (InfinityPasses, AnEmptyRiffOnlyReportsProgressUntilTheLastPassSwitchesOff)
{
    start (ZLInfinityMode::disintegration, 3);
    setNotes ({});

    riff.disintegrateSequence();
    riff.disintegrateSequence();
    EXPECT_TRUE (riff.isInfinityActive());
    riff.disintegrateSequence();

    // Passes are counted even when there is nothing to remove, so the third call still ends the
    // run.
    EXPECT_EQ (log.progress, (std::vector<int>{1, 2}));
    EXPECT_FALSE (riff.isInfinityActive());
}

TEST_F (InfinityPasses, LockedRiffsAreNeverTouched)
{
    for (auto mode : {ZLInfinityMode::disintegration, ZLInfinityMode::grow})
    {
        start (mode, 2);
        setNotes (notesOnSteps ({4, 8, 12}));
        riff.locked = true;

        // Three calls exceed the counter of 2. If a locked riff counted its passes, infinity would
        // have switched off and the pass number would have moved.
        for (int pass = 0; pass < 3; ++pass)
        {
            riff.disintegrateSequence();
            riff.growSequence();
        }

        EXPECT_EQ (startSteps(), (std::set<int>{4, 8, 12}));
        EXPECT_EQ (riff.getInfinityPass(), 0);
        EXPECT_TRUE (riff.isInfinityActive());
        EXPECT_TRUE (log.progress.empty());
        // Unlocked again so that the next mode starts on a riff that is free to change.
        riff.locked = false;
    }
}

TEST_F (InfinityPasses, GrowthOfOnePassReachesTheComplexityTarget)
{
    // Complexity 40 over 32 steps: c = 12.8, targets 10..15; the last pass adds target - 0 + 1 notes.
    std::set<size_t> counts;
    for (int trial = 0; trial < 120; ++trial)
    {
        start (ZLInfinityMode::grow, 1);
        riff.getDice().setComplexity (40);
        // Switching grow on has cleared what the previous trial added; the counts below rely on an
        // empty start.
        ASSERT_TRUE (riff.notes.empty());

        riff.growSequence();
        counts.insert (riff.notes.size());

        std::set<int> steps;
        for (const auto& n : riff.notes)
        {
            EXPECT_EQ (n.length, 100);
            EXPECT_EQ (n.start % 100, 0);
            EXPECT_TRUE (riff.getScale().contains (n.pitch)) << (int) n.pitch;
            const auto window = riff.getDice().getPitchRange();
            EXPECT_GE (n.pitch, window.getStart());
            // The upper end of the pitch window may itself be drawn, although juce::Range normally
            // leaves its end out.
            EXPECT_LE (n.pitch, window.getEnd());
            steps.insert (n.start / 100);
            const auto& step = riff.steps[(size_t) (n.start / 100)];
            EXPECT_EQ (step.stutter, 1);
            EXPECT_GE (step.volume, riff.getDice().getVolumeRange().getStart());
        }
        EXPECT_EQ (steps.size(), riff.notes.size()) << "one note per step";
        EXPECT_FALSE (riff.isInfinityActive());
    }

    // Targets 10 to 15 plus one give 11 to 16 notes, six possible sizes, of which 120 trials have
    // to show at least four.
    EXPECT_GE (*counts.begin(), 11u);
    EXPECT_LE (*counts.rbegin(), 16u);
    EXPECT_GE (counts.size(), 4u) << "the draws spread over the range";
}

TEST_F (InfinityPasses, GrowthWithoutRepeatNotesUsesEveryPitchOnce)
{
    riff.setScaleRoot (0);
    riff.setScaleType (1);
    for (int trial = 0; trial < 30; ++trial)
    {
        start (ZLInfinityMode::grow, 1);
        riff.getDice().setRepeatNotes (false);
        riff.getDice().setComplexity (15); // c = 4.8: at most 5 + 1 notes
        // The window spans 25 keys, far more than the six notes that can be added, so a free pitch
        // is always left.
        riff.getDice().setPitchRange (48, 72);

        riff.growSequence();

        std::set<int> pitches;
        for (const auto& n : riff.notes)
            pitches.insert (n.pitch);
        EXPECT_EQ (pitches.size(), riff.notes.size());
        EXPECT_FALSE (riff.notes.empty());
    }
}

TEST_F (InfinityPasses, GrowthKeepsEveryUncoveredStepACandidate)
{
    std::set<int> added;
    for (int trial = 0; trial < 40; ++trial)
    {
        start (ZLInfinityMode::grow, 1);
        riff.getDice().setComplexity (100);
        // The second note on step 0 must not use up another step's place among the candidates: 32
        // steps less one covered step leave 31.
        setNotes (notesOnSteps ({0}, 2)); // two notes on the same step

        riff.growSequence();

        int onStepZero = 0;
        for (const auto& n : riff.notes)
        {
            if (n.start / 100 == 0)
                ++onStepZero;
            else
                added.insert (n.start / 100);
        }
        EXPECT_EQ (onStepZero, 2) << "no note is added on a covered step";
    }
    // A single pass need not fill every step, so the added steps are gathered over 40 trials
    // before all 31 are expected.
    EXPECT_EQ (added.size(), 31u);
}

TEST_F (InfinityPasses, GrowthOverSeveralPassesLeavesLockedBlocksAsTheyWere)
{
    start (ZLInfinityMode::grow, 4);
    riff.getDice().setComplexity (100);
    riff.setGategridBlockLocked (0, true);
    setNotes (notesOnSteps ({2}));

    std::vector<int> progress;
    size_t before = riff.notes.size();
    for (int pass = 1; pass <= 4; ++pass)
    {
        riff.growSequence();
        EXPECT_GE (riff.notes.size(), before);
        before = riff.notes.size();
        for (const auto& n : riff.notes)
            if (n.start < 400)
            {
                EXPECT_EQ (n.start, 200) << "the locked block keeps exactly its own note";
            }
    }

    // Unlike disintegration, the last grow pass does report progress, as 0.
    EXPECT_EQ (log.progress, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE (riff.isInfinityActive());
    EXPECT_GT (riff.notes.size(), 10u);
    pumpFor (5);
    EXPECT_FALSE (manager.isRiffInfinityActive());
}

TEST_F (InfinityPasses, ACounterOfZeroCountsAsOnePass)
{
    // Set on the riff itself rather than through start(), so the zero reaches the riff directly.
    riff.setInfinityMode (ZLInfinityMode::grow);
    riff.setInfinityCounter (0);
    riff.setInfinityActive (true);
    riff.growSequence();
    EXPECT_FALSE (riff.notes.empty());
    EXPECT_FALSE (riff.isInfinityActive());

    riff.setInfinityMode (ZLInfinityMode::disintegration);
    // The grow pass has switched infinity off, so it must be activated again before the second
    // mode can run.
    riff.setInfinityActive (true);
    riff.disintegrateSequence();
    EXPECT_TRUE (riff.notes.empty());
    pumpFor (5);
}

TEST_F (InfinityPasses, SwitchingGrowOnEmptiesTheRiffButNotItsLockedBlocksOrALockedRiff)
{
    setNotes (notesOnSteps ({1, 9, 20}));
    riff.setGategridBlockLocked (0, true);
    manager.setRiffInfinityState (ZLInfinityMode::grow, 4, true);
    // Steps 9 and 20 lie outside the locked block 0 and are removed; step 1 stays.
    EXPECT_EQ (startSteps(), (std::set<int>{1}));
    EXPECT_TRUE (riff.flush);

    // Switched off first, so that the next call is again a change from off to on, this time with
    // the whole riff locked.
    manager.setRiffInfinityState (ZLInfinityMode::grow, 4, false);
    setNotes (notesOnSteps ({1, 9, 20}));
    riff.locked = true;
    manager.setRiffInfinityState (ZLInfinityMode::grow, 4, true);
    EXPECT_EQ (startSteps(), (std::set<int>{1, 9, 20}));
    riff.locked = false;
    pumpFor (5);
}
