/*
 * Exercises the hook that a riff runs at each new step: a pending action, the pass counters of the
 * volume, pitch and bend lanes, and the regeneration that follows when a counter wraps. Some tests
 * play blocks through the processor; others call the hook directly with the pass end set by hand.
 * Lane notifications are posted, so a test must pump the message loop before it reads the logs,
 * and must pump and reset after its setup to drop what the setup caused.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <string>
#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::pumpFor;

namespace
{
/** The lane counters and content notifications of one riff, in order. */
struct LaneLog : ZLSequencer::Listener
{
    // Each entry is the counter's value after a counted pass; 0 marks the pass at which it wraps.
    std::vector<int> volumeCounters, pitchCounters, bendCounters;
    int steps = 0, notes = 0, shapes = 0;

    void volumeInfinityCounterChanged (uint8_t, uint8_t c) override { volumeCounters.push_back (c); }
    void pitchInfinityCounterChanged (uint8_t, uint8_t c) override { pitchCounters.push_back (c); }
    void bendInfinityCounterChanged (uint8_t, uint8_t c) override { bendCounters.push_back (c); }
    void stepsChanged() override { ++steps; }
    void notesChanged() override { ++notes; }
    void pitchShapesChanged() override { ++shapes; }
};

/** Counts the shared lanes' regenerations. */
struct SharedLaneLog : ZLManager::Listener
{
    int volume = 0, bend = 0;
    void volumeLaneChanged() override { ++volume; }
    void bendLaneChanged() override { ++bend; }
};

/** Riff 1 and riff 2 of a stopped arrangement, with the hook called as the emission calls it. */
struct StepHook : ::testing::Test
{
    // Declared first because the references below are initialised from it. It is also destroyed
    // last, after the logs.
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    // The names count from 0 and the messages from 1: riff0 is riff 1 in the texts, riff1 is riff
    // 2.
    ZLSequencer& riff0 = manager.getRiff (0);
    ZLSequencer& riff1 = manager.getRiff (1);
    LaneLog log0, log1;
    SharedLaneLog shared;

    StepHook()
    {
        riff0.addListener (&log0);
        riff1.addListener (&log1);
        manager.addListener (&shared);
        riff0.setUseOwnVelocities (false); // the shared volume lane follows riff 1's generator
        // Delivers what the setup posted, so that reset can discard it; otherwise it would turn up
        // in a test's counts.
        pumpFor (5);
        reset();
    }
    ~StepHook() override
    {
        // The logs are destroyed before the harness that owns the riffs, so they are detached
        // while both still exist.
        riff0.removeListener (&log0);
        riff1.removeListener (&log1);
        manager.removeListener (&shared);
    }

    void reset()
    {
        // Assigns in place, so the logs keep their addresses and stay registered.
        log0 = {};
        log1 = {};
        shared = {};
    }

    /** One step of the emission; passEnd says whether it completes a pass over the step range. */
    static void step (ZLSequencer& riff, bool passEnd)
    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        // Set before the call and under the same lock, since the hook takes the pass end from this
        // flag.
        riff.passEnded = passEnd;
        riff.onProcessMessagesNewStep();
    }
};
} // namespace

TEST_F (StepHook, APendingActionSetWhileStoppedRunsOnceAtTheFirstStepOfPlayback)
{
    int runs = 0;
    riff0.setPendingStepAction ([&runs] { ++runs; });

    // Blocks processed while stopped take no step, so the action has to survive them.
    harness.run (20);
    EXPECT_EQ (runs, 0);

    harness.playhead().setPlaying (true, false);
    harness.run (1);
    EXPECT_EQ (runs, 1);
    // Further playback shows that the action is dropped once it has run.
    harness.run (100);
    EXPECT_EQ (runs, 1);
}

TEST_F (StepHook, VolumePassesTwoRegenerateTheSharedLaneAtEverySecondPassWhilePlaying)
{
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            // Short steps and a range of four make passes end quickly. Giving all riffs the same
            // length and range lets one cycle flag stand for the pass ends of both logged riffs.
            riff.setNoteLength (ZLNoteLength::sixtyFourth);
            riff.setStepRange ({0, 3});
        });
    riff0.setVolumeInfinitySteps (2);
    riff0.setVolumeInfinityActive (true);
    riff1.setVolumeInfinitySteps (2);
    riff1.setVolumeInfinityActive (true);
    pumpFor (1);
    reset();

    harness.playhead().setPlaying (true, false);
    int cycles = 0;
    // The block limit ends the loop if no cycle is ever reported; the counter checks then fail
    // instead of the test hanging.
    for (int block = 0; block < 5000 && cycles < 4; ++block)
    {
        harness.run (1);
        cycles += harness.processor().getLastBoundaries().cycleEnded ? 1 : 0;
    }
    pumpFor (5);

    // With two passes per regeneration, four passes count 1, 0, 1, 0. The two wraps give the two
    // regenerations expected below.
    EXPECT_EQ (log0.volumeCounters, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ (log1.volumeCounters, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ (shared.volume, 2) << "only riff 1 regenerates the shared lane";
}

TEST_F (StepHook, OnlyPassEndsOfSelectedRiffsCount)
{
    // All three lanes are active on riff 1, so the empty logs below can only come from the
    // selection.
    riff0.setVolumeInfinityActive (true);
    riff0.setBendInfinityActive (true);
    riff0.setPitchInfinityActive (true);
    riff1.setVolumeInfinityActive (true);
    manager.selectRiff (1);
    pumpFor (1);
    reset();

    int runs = 0;
    riff0.setPendingStepAction ([&runs] { ++runs; });
    step (riff0, true);
    step (riff0, true);
    pumpFor (5);

    EXPECT_EQ (runs, 1) << "the pending action runs whatever the selection";
    EXPECT_TRUE (log0.volumeCounters.empty());
    EXPECT_TRUE (log0.pitchCounters.empty());
    EXPECT_TRUE (log0.bendCounters.empty());
    // Checks the state itself too, as a counter could move without a notification.
    EXPECT_EQ (riff0.getVolumeInfinity().counter, 0);
    EXPECT_EQ (shared.volume + shared.bend, 0)
        << "while riff 1 is not selected nobody regenerates the shared lanes";

    // A step that completes no pass counts nothing either.
    step (riff1, false);
    step (riff1, true);
    pumpFor (5);
    // Two steps but one entry: the first completed no pass. The entry is 0 because, with no number
    // of passes set, the counter wraps at once.
    EXPECT_EQ (log1.volumeCounters, (std::vector<int>{0}));
    EXPECT_EQ (shared.volume, 0) << "riff 2 counts but does not regenerate";
}

TEST_F (StepHook, PitchLaneRedrawsFreeNotesInsideItsRange)
{
    struct Case
    {
        uint8_t root;
        uint16_t type;
        // Both ends count as allowed pitches here, although juce::Range itself excludes its end:
        // {60, 60} stands for pitch 60 alone.
        juce::Range<int> range;
        int lowest;
        int highest;
    };
    // Scale type 1 is the first built-in scale; pitch 60 is not in it on root 1.
    const std::vector<Case> cases{
        {0, 1, {60, 60}, 60, 60}, {1, 1, {60, 60}, 60, 60}, {0, 1, {40, 52}, 40, 52}};

    for (const auto& c : cases)
    {
        riff0.setScaleRoot (c.root);
        riff0.setScaleType (c.type);
        riff0.setPitchInfinitySteps (1);
        // Switching off first makes each case activate the lane anew instead of finding it on from
        // the case before.
        riff0.setPitchInfinityActive (false);
        riff0.setPitchInfinityActive (true);
        riff0.getDice().setPitchInfinityRange (c.range);
        {
            // The scope ends before the passes, because step takes this lock itself.
            const ZLRiffLock::ScopedLockType sl (riff0.getLock());
            riff0.notes.clear();
            // Pitch 90 lies outside all the ranges tested, so a free note that was not redrawn is
            // caught.
            for (uint16_t s = 0; s < 16; ++s)
                riff0.notes.push_back ({(uint16_t) (s * 100), 100, 90, 0, 0, 0});
            riff0.notes[3].locked = 1;
            riff0.notes[7].excluded = 1;
        }

        for (int pass = 0; pass < 5; ++pass)
            step (riff0, true);

        for (size_t i = 0; i < riff0.notes.size(); ++i)
        {
            const int pitch = riff0.notes[i].pitch;
            if (i == 3 || i == 7)
            {
                EXPECT_EQ (pitch, 90) << "locked and excluded notes keep their pitch";
                continue;
            }
            EXPECT_GE (pitch, c.lowest);
            EXPECT_LE (pitch, c.highest);
            // With a single allowed pitch the range wins over the scale: on root 1 the result is
            // 60 although the scale lacks it. Membership is checked only where there is a choice.
            if (c.lowest != c.highest)
            {
                EXPECT_TRUE (riff0.getScale().contains (pitch)) << pitch;
            }
        }
    }

    pumpFor (5);
    EXPECT_EQ (log0.pitchCounters.back(), 0);
    // Three cases of five passes give at least 15; the bound is open because other changes may
    // notify too.
    EXPECT_GE (log0.notes, 15);
}

TEST_F (StepHook, BendPassesOneRegenerateTheSharedBendLaneAtEveryPassEnd)
{
    riff0.setBendInfinitySteps (1);
    riff0.setBendInfinityActive (true);
    riff1.setBendInfinitySteps (3);
    riff1.setBendInfinityActive (true);
    pumpFor (1);
    reset();

    for (int pass = 0; pass < 3; ++pass)
    {
        // Both riffs end their passes in turn, with different pass numbers, so their counters can
        // be told apart.
        step (riff0, true);
        step (riff1, true);
    }
    pumpFor (5);

    EXPECT_EQ (log0.bendCounters, (std::vector<int>{0, 0, 0}));
    EXPECT_GE (log0.shapes, 3);
    // Three wraps of riff 1. Riff 2 also wraps once, at its third pass, and would make this 4 if
    // it regenerated the lane.
    EXPECT_EQ (shared.bend, 3);
    EXPECT_EQ (log1.bendCounters, (std::vector<int>{1, 2, 0}));
}

TEST_F (StepHook, NotificationsArePostedEvenOnTheMessageThread)
{
    riff0.setVolumeInfinityActive (true);
    pumpFor (1);
    reset();

    step (riff0, true);
    // The hook ran on this very thread, so a direct call to the listener would already have filled
    // the log.
    EXPECT_TRUE (log0.volumeCounters.empty()) << "nothing is delivered inside the riff's lock";
    pumpFor (5);
    EXPECT_EQ (log0.volumeCounters, (std::vector<int>{0}));
}
