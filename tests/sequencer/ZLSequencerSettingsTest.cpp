/*
 * Checks single setters of a riff by the state they leave and the events they cause. RiffFixture
 * supplies the riff, its manager and a log that collects events as strings; a test clears the log
 * after its setup when only later calls count. The expected lists fix the order of events as well
 * as their number. Some tests write playback fields such as increment and currentStep directly to
 * set up a moment of playback without running it.
 */
#include "RiffFixture.h"

#include "support/MessagePump.h"

#include <thread>

using kestro::test::RiffFixture;
using Events = std::vector<std::string>;

TEST_F (RiffFixture, StepCountStaysThirtyTwo)
{
    riff.setSteps (16);
    EXPECT_EQ (riff.stepsCount, 32);
    EXPECT_TRUE (log.events.empty());
}

// The range event comes first, so a listener told of the new length already finds the end at 32.
// Going back to a plain sixteenth does not pull the end back, hence the single event.
TEST_F (RiffFixture, TripletNoteLengthMovesTheRangeEndBeforeNotifying)
{
    riff.setNoteLength (ZLNoteLength::sixteenthTriplet);
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 32}));
    EXPECT_EQ (log.events, (Events{"range 0 32", "noteLength 10"}));

    log.events.clear();
    riff.setNoteLength (ZLNoteLength::sixteenth);
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 32}));
    EXPECT_EQ (log.events, (Events{"noteLength 9"}));

    log.events.clear();
    riff.setNoteLength (ZLNoteLength::sixteenth);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (RiffFixture, TripletLengthLeavesAShorterRangeAlone)
{
    riff.setStepRangeEnd (15);
    log.events.clear();
    riff.setNoteLength (ZLNoteLength::eighthTriplet);
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 15}));
    EXPECT_EQ (log.events, (Events{"noteLength 8"}));
}

// An end of 3 lies before the start 5, and a start of 21 after the end 20: both are ignored, not
// swapped or clamped. The next two calls repeat stored values and stay silent.
TEST_F (RiffFixture, StepRangeSettersRefuseInvertedRanges)
{
    riff.setStepRange ({5, 20});
    log.events.clear();
    riff.setStepRangeEnd (3);
    riff.setStepRangeStart (21);
    riff.setStepRangeEnd (20);
    riff.setStepRange ({5, 20});
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{5, 20}));

    riff.setStepRangeStart (7);
    riff.setStepRangeEnd (9);
    EXPECT_EQ (log.events, (Events{"range 7 20", "range 7 9"}));
}

TEST_F (RiffFixture, RangeChangeWhileStoppedRequestsNoRestart)
{
    riff.setStepRange ({2, 10});
    EXPECT_FALSE (riff.restart);
    EXPECT_FALSE (riff.resync);
    EXPECT_FALSE (riff.flush);
}

// The values fit 0.5 + shuffle / 400: 100 gives 0.75 and 40 gives 0.6.
TEST_F (RiffFixture, ShuffleSetsTheSwingRatio)
{
    riff.setShuffle (100);
    EXPECT_DOUBLE_EQ (riff.getSwingRatio(), 0.75);
    riff.setShuffle (100);
    riff.setShuffle (40);
    EXPECT_DOUBLE_EQ (riff.getSwingRatio(), 0.6);
    EXPECT_EQ (log.events, (Events{"shuffle 100", "shuffle 40"}));
}

// pingPongBackward and increment must change together: true goes with -1, false with 1.
TEST_F (RiffFixture, MotionSetsTheLeg)
{
    riff.setMotion (ZLMotion::backwards);
    EXPECT_TRUE (riff.pingPongBackward);
    EXPECT_EQ (riff.increment, -1);
    riff.setMotion (ZLMotion::pingPong); // transport stopped: forward leg
    EXPECT_FALSE (riff.pingPongBackward);
    EXPECT_EQ (riff.increment, 1);
    riff.setMotion (ZLMotion::pingPong);
    EXPECT_EQ (log.events, (Events{"motion 1", "motion 2"}));
}

// 40 is stored as 24, and 30 also clamps to 24, so it counts as no change. With false as the
// second argument the value is stored without an event.
TEST_F (RiffFixture, OctaveOffsetIsClampedAndComparedAfterClamping)
{
    riff.setOctaveOffset (40, true);
    EXPECT_EQ (riff.getOctaveOffset(), 24);
    riff.setOctaveOffset (30, true);
    riff.setOctaveOffset (-12, false);
    EXPECT_EQ (riff.getOctaveOffset(), -12);
    EXPECT_EQ (log.events, (Events{"octaveOffset 24"}));
}

TEST_F (RiffFixture, OctaveChangeCanTransposeTheNotes)
{
    setNotes ({{0, 100, 60}, {100, 100, 120}});
    // With true the notes move up by 12 semitones and their event precedes the octave's; with
    // false, below, only the stored octave changes.
    riff.setOctave (3, true);
    ASSERT_EQ (riff.notes.size(), 1u); // 132 left the MIDI range
    EXPECT_EQ (riff.notes[0].pitch, 72);
    riff.setOctave (1, false);
    EXPECT_EQ (riff.notes[0].pitch, 72);
    EXPECT_EQ (riff.getOctave(), 1);
    EXPECT_EQ (log.events, (Events{"notes", "octave 3", "octave 1"}));
}

TEST_F (RiffFixture, GrowInfinityStartsFromAnEmptyRiff)
{
    riff.addNote (0, 100, 60, 0, 0);
    riff.setStepVolume (3, 0);
    riff.setInfinityMode (ZLInfinityMode::grow);
    log.events.clear();
    // Activation in grow mode empties the notes and resets the steps without a notes or steps
    // event; listeners see only the two infinity events.
    riff.setInfinityActive (true);
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_EQ (riff.steps[3], (ZLStep{}));
    EXPECT_TRUE (riff.flush);
    EXPECT_EQ (log.events, (Events{"infinityActive true", "infinityPass 0"}));
}

TEST_F (RiffFixture, MuteClearsSoloAndSwitchesTheRiffOff)
{
    riff.setRiffSolo (true);
    log.events.clear();
    riff.setRiffMute (true);
    EXPECT_EQ (log.events, (Events{"enabled false", "mute 0 true", "solo 0 false"}));
    EXPECT_TRUE (riff.isRiffMuted());
    EXPECT_FALSE (riff.isRiffSoloed());
    EXPECT_FALSE (riff.isEnabled());

    log.events.clear();
    riff.setRiffMute (true);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (RiffFixture, SoloClearsMuteButLeavesTheSoundingFlag)
{
    riff.setRiffMute (true);
    log.events.clear();
    riff.setRiffSolo (true);
    EXPECT_EQ (log.events, (Events{"solo 0 true", "mute 0 false"}));
    EXPECT_FALSE (riff.isEnabled()); // the next block derives it
}

TEST_F (RiffFixture, LinkNotifiesChangesOnly)
{
    riff.setRiffLink (true);
    riff.setRiffLink (true);
    riff.setRiffLink (false);
    EXPECT_EQ (log.events, (Events{"link 0 true", "link 0 false"}));
}

TEST_F (RiffFixture, UnlinkingEndsTheAllModeBeforeTheRiffNotifies)
{
    struct ManagerLog : ZLManager::Listener
    {
        // Refers to the log's own list, so that events of the manager and of the riff can be
        // compared in one order.
        Events& events;
        explicit ManagerLog (Events& e)
            : events (e)
        {
        }
        void allModeChanged (bool v) override
        {
            events.push_back ("all " + std::string (v ? "true" : "false"));
        }
        void selectionMaskChanged (uint8_t m) override { events.push_back ("mask " + std::to_string (m)); }
    } managerLog{log.events};

    auto& linked = manager.getRiff (2);
    linked.setRiffLink (true);
    linked.addListener (&log);
    manager.addListener (&managerLog);

    linked.setRiffLink (true); // unchanged: nothing
    linked.setRiffLink (false);
    linked.setRiffLink (true); // linking alone does not repeat the manager's state

    // The manager outlives this test body, so managerLog, a local, must be detached before it is
    // destroyed.
    manager.removeListener (&managerLog);
    linked.removeListener (&log);
    EXPECT_EQ (log.events, (Events{"all false", "mask 0", "link 2 false", "link 2 true"}));
}

// The flag being switched off is reported before the one being switched on, so listeners are not
// told of both at once.
TEST_F (RiffFixture, ArticulationFlagsExcludeEachOther)
{
    riff.setStaccatoAll (true);
    riff.setLegatoAll (true);
    EXPECT_EQ (log.events, (Events{"staccato true", "staccato false", "legato true"}));
    EXPECT_TRUE (riff.isLegatoAll());
    EXPECT_FALSE (riff.isStaccatoAll());

    log.events.clear();
    riff.setStaccatoAll (true);
    EXPECT_EQ (log.events, (Events{"legato false", "staccato true"}));

    log.events.clear();
    riff.setStaccatoAll (true);
    riff.setDensityBypass (false);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (RiffFixture, StoredStepVolumesReplaceSilenceWithEighty)
{
    riff.setStepVolume (0, 0);
    riff.setStepVolume (1, 110);
    riff.storeStepVolumes();
    EXPECT_EQ (riff.generatedVolumes[0], 80);
    EXPECT_EQ (riff.generatedVolumes[1], 110);
    EXPECT_EQ (riff.generatedVolumes[2], 80);
}

TEST_F (RiffFixture, SettersOffTheMessageThreadPostTheValueOfTheirTime)
{
    // Each post must carry its own value: reading the riff on delivery would log 30 twice.
    std::thread worker (
        [this]
        {
            riff.setShuffle (20);
            riff.setShuffle (30);
        });
    worker.join();
    EXPECT_TRUE (log.events.empty()); // posted, not yet delivered
    EXPECT_TRUE (kestro::test::pumpUntil ([this] { return log.events.size() == 2; }));
    EXPECT_EQ (log.events, (Events{"shuffle 20", "shuffle 30"}));
}

// An increment of 0 marks a turn at an edge step. Once the range widens, that step is no longer
// the edge, so playback goes on outward: from 4 down towards 2, from 12 up towards 20.
TEST_F (RiffFixture, PingPongTurnFollowsAWidenedRange)
{
    riff.setMotion (ZLMotion::pingPong);
    riff.setStepRange ({4, 12});

    riff.increment = 0; // a turn in progress at the first step
    riff.currentStep = 4;
    riff.setStepRange ({2, 12});
    EXPECT_TRUE (riff.pingPongBackward);
    EXPECT_EQ (riff.increment, -1);

    riff.increment = 0; // a turn at the last step
    riff.currentStep = 12;
    riff.setStepRangeEnd (20);
    EXPECT_FALSE (riff.pingPongBackward);
    EXPECT_EQ (riff.increment, 1);

    riff.increment = 0; // the end setter never turns at the first step
    riff.currentStep = 2;
    riff.setStepRangeEnd (25);
    EXPECT_EQ (riff.increment, 0);
}
