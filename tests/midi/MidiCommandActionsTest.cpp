/*
 * Drives MIDI commands through the manager the way a controller or a key would and checks their
 * effect on the riffs, the dice settings and the shared lanes. Each test builds a Rig, names a
 * command with bind and sends values with cc or key presses with press; the binding itself is made
 * on the first send. Effects are read back through getters or through listeners that count
 * notifications. Most actions take effect within the send, but the instrument commands are posted,
 * so those tests have to pump the message loop before looking.
 */
#include <gtest/gtest.h>

#include "MidiTestSupport.h"
#include "midi/ZLMidiCommand.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

using namespace kestro::test;

namespace
{
/** A processor with one command under test, bound to controller 20 or to key 60 as the test sends
    (a command holds one binding at a time). */
struct Rig
{
    // The references below are initialised from this member, so it has to stay declared before
    // them.
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLMidiMapping& mapping = manager.getMidiManager().getMapping();
    ZLMidiCommandId current = ZLMidiCommandId::none;

    // Only remembers the command; the mapping is changed by the next cc or press.
    void bind (const char* key) { current = command (key); }
    bool cc (int value)
    {
        // Learns again only when the binding has changed, for instance after a press replaced the
        // controller with a key.
        if (mapping.getControllerNumber (current) != 20)
            mapping.learnController (current, 20);
        return sendController (manager, 20, value);
    }
    bool press()
    {
        if (mapping.getNoteNumber (current) != 60)
            mapping.learnNote (current, 60);
        // The key is released only if the note-on was taken, and the result is true only if both
        // messages were.
        return sendNoteOn (manager, 60) && sendNoteOff (manager, 60);
    }
    ZLSequencer& riff (int index) { return manager.getRiff (index); }
};

/** Counts notesChanged of each riff (delivered at once: the tests run on the message thread). */
struct ContentLog : ZLSequencer::Listener
{
    int changes = 0;
    void notesChanged() override { ++changes; }
};

// Listens to all six riffs for as long as it lives. The riffs hold pointers into logs, so the
// object must stay where it was built and must be destroyed before the processor: declare it after
// the Rig.
struct ContentLogs
{
    explicit ContentLogs (ZLManager& m)
        : manager (m)
    {
        for (int r = 0; r < 6; ++r)
            manager.getRiff (r).addListener (&logs[static_cast<size_t> (r)]);
    }
    ~ContentLogs()
    {
        for (int r = 0; r < 6; ++r)
            manager.getRiff (r).removeListener (&logs[static_cast<size_t> (r)]);
    }
    // Zero-based indices, in ascending order, of the riffs that changed at least once since the
    // last reset; how often they changed does not show here.
    std::vector<int> touched() const
    {
        std::vector<int> out;
        for (int r = 0; r < 6; ++r)
            if (logs[static_cast<size_t> (r)].changes > 0)
                out.push_back (r);
        return out;
    }
    void reset()
    {
        for (auto& l : logs)
            l.changes = 0;
    }
    ZLManager& manager;
    std::array<ContentLog, 6> logs;
};
} // namespace

TEST (MidiCommandActions, ButtonsActOnceAt127AndTogglesFollowTheController)
{
    Rig rig;
    rig.bind ("riff-3-regenerate");
    ContentLogs logs (rig.manager);

    EXPECT_TRUE (rig.cc (127));
    EXPECT_EQ (logs.touched(), std::vector<int> ({2}));
    // One press may notify more than once, so the count is kept and compared rather than expected
    // to be 1.
    const int afterOne = logs.logs[2].changes;
    EXPECT_TRUE (rig.cc (0));
    EXPECT_TRUE (rig.cc (126));
    EXPECT_EQ (logs.logs[2].changes, afterOne) << "only 127 presses a button";

    rig.bind ("riff-2-mute");
    // The border lies between 63 and 64, and the value sets the state instead of flipping it: the
    // second 100 leaves the riff muted.
    for (const auto& [value, muted] : {std::pair (64, true), std::pair (127, true), std::pair (63, false),
                                       std::pair (0, false), std::pair (100, true), std::pair (100, true)})
    {
        rig.cc (value);
        EXPECT_EQ (rig.riff (1).isRiffMuted(), muted) << value;
    }
    // A key press does flip the state. The loop ended muted, so the first press unmutes and the
    // second mutes again.
    rig.press();
    EXPECT_FALSE (rig.riff (1).isRiffMuted());
    rig.press();
    EXPECT_TRUE (rig.riff (1).isRiffMuted());
}

TEST (MidiCommandActions, ControllerValuesMapOntoTheirSteps)
{
    struct Case
    {
        const char* key;
        int value;
        double expected;
        std::function<double (Rig&)> read;
    };
    const auto speed = [] (Rig& r) { return r.manager.getPlaybackSpeed(); };
    const auto blocks = [] (Rig& r) { return (double) r.manager.getGategridBlockCount(); };
    const auto octave = [] (Rig& r) { return (double) r.riff (0).getOctave(); };
    const auto shift = [] (Rig& r) { return (double) r.manager.getOctaveShift(); };
    const auto scaleType = [] (Rig& r) { return (double) r.riff (0).getScale().getTypeId(); };
    const auto counter = [] (Rig& r) { return (double) r.riff (0).getInfinityCounter(); };
    const auto laneSteps = [] (Rig& r) { return (double) r.riff (0).getVolumeInfinity().passes; };
    const auto diceMode = [] (Rig& r) { return (double) r.manager.getDiceMode(); };
    const auto complexity = [] (Rig& r) { return (double) r.manager.getGategridComplexity(); };
    const auto root = [] (Rig& r) { return (double) r.riff (0).getScale().getRoot(); };
    const auto shuffle = [] (Rig& r) { return (double) r.riff (0).getShuffle(); };
    // Many rows sit on both sides of a border. The octave rows fit value * 5 / 128 rounded down:
    // 25 gives 0.98 and so 0, 26 gives 1.02 and so 1, and 102 gives 3.98 and so 3. Commands differ
    // in their borders: dice-mode changes between 41 and 42, gategrid-division between 42 and 43.
    const Case cases[] = {
        {"playback-speed", 0, 0.25, speed},
        {"playback-speed", 31, 0.25, speed},
        {"playback-speed", 32, 0.5, speed},
        {"playback-speed", 64, 1.0, speed},
        {"playback-speed", 95, 1.0, speed},
        {"playback-speed", 127, 2.0, speed},
        {"gategrid-division", 42, 4, blocks},
        {"gategrid-division", 43, 8, blocks},
        {"gategrid-division", 85, 16, blocks},
        {"gategrid-division", 0, 4, blocks},
        {"riff-1-octave", 127, 4, octave},
        {"riff-1-octave", 25, 0, octave},
        {"riff-1-octave", 26, 1, octave},
        {"riff-1-octave", 102, 3, octave},
        {"octave-transpose", 103, 4, shift},
        {"octave-transpose", 51, 1, shift},
        {"scale-type", 0, 1, scaleType},
        {"scale-type", 127, 67, scaleType},
        {"infinity-counter", 0, 1, counter},
        {"infinity-counter", 127, 16, counter},
        {"overlay-volume-infinity-steps", 127, 16, laneSteps},
        {"overlay-volume-infinity-steps", 0, 1, laneSteps},
        {"dice-mode", 42, 1, diceMode},
        {"dice-mode", 41, 0, diceMode},
        {"gategrid-complexity", 0, 0, complexity},
        {"gategrid-complexity", 85, 2, complexity},
        {"scale-root", 12, 1, root},
        {"scale-root", 127, 11, root},
        {"shuffle", 64, 50, shuffle},
        {"shuffle", 127, 100, shuffle},
    };
    for (const auto& c : cases)
    {
        // A fresh processor for each row keeps one command's effect out of the next reading. Riff
        // 0 is selected because the readers that look at a riff look at that one.
        Rig rig;
        rig.manager.selectRiff (0);
        rig.bind (c.key);
        EXPECT_TRUE (rig.cc (c.value));
        EXPECT_DOUBLE_EQ (c.read (rig), c.expected) << c.key << " at " << c.value;
    }
}

TEST (MidiCommandActions, SelectionAndLinksDecideWhichRiffsAnAspectCommandReaches)
{
    Rig rig;
    rig.bind ("mode-pitch-randomize");
    // Bit n of the mask stands for riff index n, so bits 0 and 3 are set.
    rig.manager.setRiffSelectionMask (0b001001); // riffs 1 and 4
    rig.riff (0).setRiffLink (true);
    rig.riff (5).setRiffLink (true);
    ContentLogs logs (rig.manager);

    rig.press();
    // Riff index 5 is not selected; it is reached because index 0 is both selected and linked,
    // which brings in the other linked riff.
    EXPECT_EQ (logs.touched(), std::vector<int> ({0, 3, 5}));

    // With index 0 unlinked, no selected riff is linked any more, so the link still set on index 5
    // has no effect.
    rig.riff (0).setRiffLink (false);
    logs.reset();
    rig.cc (127);
    EXPECT_EQ (logs.touched(), std::vector<int> ({0, 3}));

    // A command that names its riff goes to that riff alone, whatever is selected.
    rig.bind ("riff-5-clear");
    logs.reset();
    rig.press();
    EXPECT_EQ (logs.touched(), std::vector<int> ({4}));
}

TEST (MidiCommandActions, AspectEnableAndLaneEnableReadTheControllerTheirOwnWay)
{
    Rig rig;
    rig.manager.selectRiff (2);
    auto& dice = rig.riff (2).getDice();

    // The lock is the opposite of enabled. This command enables at 127 only, so even 100 locks,
    // while a key press flips the current state.
    rig.bind ("mode-volume-enable");
    rig.cc (100);
    EXPECT_TRUE (dice.getVolumeLock());
    rig.cc (127);
    EXPECT_FALSE (dice.getVolumeLock());
    rig.press();
    EXPECT_TRUE (dice.getVolumeLock());

    // Here 100 already enables, unlike the aspect command above; the bypass flag is again the
    // opposite of enabled.
    rig.bind ("lane-stutter-enable");
    rig.cc (10);
    EXPECT_TRUE (rig.riff (2).isDensityBypassed());
    rig.cc (100);
    EXPECT_FALSE (rig.riff (2).isDensityBypassed());

    // Like the aspect enable, this one is on at 127 only: 100 switches it off.
    rig.bind ("mode-pitch-repeat-notes");
    rig.cc (127);
    EXPECT_TRUE (dice.getRepeatNotes());
    rig.cc (100);
    EXPECT_FALSE (dice.getRepeatNotes());

    // This one follows the controller with its border between 63 and 64, so it stays pressed until
    // a lower value arrives.
    rig.bind ("instant-random");
    rig.cc (64);
    EXPECT_TRUE (rig.riff (2).isInstantRandomPressed());
    rig.cc (63);
    EXPECT_FALSE (rig.riff (2).isInstantRandomPressed());
}

TEST (MidiCommandActions, RangesKeepTheirOrderAndTheirEnds)
{
    Rig rig;
    rig.manager.selectRiff (0);
    auto& riff = rig.riff (0);
    auto& dice = riff.getDice();

    // Both commands receive 0 for the upper end but treat the range differently: the first holds
    // the end one above the start and gives 3..4, the second pulls the start down with it and
    // gives 1..1.
    dice.setDensityRange ({3, 6});
    rig.bind ("mode-density-range-end");
    rig.cc (0);
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (3, 4));
    dice.setDensityRange ({3, 6});
    rig.bind ("lane-stutter-max");
    rig.cc (0);
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (1, 1));

    // Scrolling keeps the width of 84 - 48 = 36 and moves the window between the ends of the
    // scale: 127 gives 91..127 and 0 gives 0..36. It also marks the range as custom.
    dice.setPitchRange (48, 84);
    rig.bind ("overlay-pitch-scroll");
    rig.cc (127);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (91, 127));
    EXPECT_TRUE (dice.getCustomPitchRange());
    rig.cc (0);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (0, 36));

    // The scroll above set the flag, so it is cleared here; otherwise a zoom that wrongly set it
    // would go unnoticed. An empty range cannot shrink, and 0..127 cannot grow.
    dice.setCustomPitchRange (false);
    dice.setPitchRange (50, 50);
    rig.bind ("overlay-pitch-zoom-in");
    rig.press();
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (50, 50));
    EXPECT_FALSE (dice.getCustomPitchRange()) << "nothing changes, not even the flag";
    dice.setPitchRange (0, 127);
    rig.bind ("overlay-pitch-zoom-out");
    rig.cc (127);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (0, 127));
    EXPECT_FALSE (dice.getCustomPitchRange());

    // The largest step index is 31 here, and 127 maps onto it. The value 0 would put the end below
    // the start at 4, so the earlier end stays.
    riff.setSteps (32);
    riff.setStepRangeStart (4);
    rig.bind ("step-range-end");
    rig.cc (127);
    EXPECT_EQ (riff.getStepRange().end, 31);
    rig.cc (0);
    EXPECT_EQ (riff.getStepRange().end, 31) << "an end below the start is ignored";
}

TEST (MidiCommandActions, VolumeLaneStepsMoveTogetherAndStopAtTheTop)
{
    Rig rig;
    // One step is put at the top and one at the bottom, so both limits are met by the commands
    // below.
    rig.manager.setVolumeStep (5, 127, false, false);
    rig.manager.setVolumeStep (6, 0, false, false);
    std::array<uint8_t, 128> before{};
    for (uint8_t s = 0; s < 128; ++s)
        before[s] = rig.manager.getSharedVolume (s);

    rig.bind ("overlay-volume-inc");
    rig.press();
    // The sum is computed as int, so 127 + 1 is 128 and is then limited to 127.
    for (uint8_t s = 0; s < 128; ++s)
        EXPECT_EQ (rig.manager.getSharedVolume (s), std::min (before[s] + 1, 127)) << int (s);

    rig.bind ("overlay-volume-dec");
    // The increase left step 6 at 1; two decreases must stop at 0 and not wrap round to 255.
    rig.cc (127);
    rig.cc (127);
    EXPECT_EQ (rig.manager.getSharedVolume (6), 0);
}

TEST (MidiCommandActions, RemixCommandsPutTheDiceModeBack)
{
    Rig rig;
    rig.manager.setDiceMode (0);
    struct ModeLog : ZLManager::Listener
    {
        std::vector<uint8_t> modes;
        void diceModeChanged (uint8_t m) override { modes.push_back (m); }
    } log;
    // Added after the mode was set, so the log holds only the changes the command itself makes.
    rig.manager.addListener (&log);
    rig.bind ("riff-2-remix");
    rig.press();
    // The remix switches to mode 1 for its work and then restores 0, and listeners are told of
    // both changes.
    EXPECT_EQ (log.modes, std::vector<uint8_t> ({1, 0}));
    EXPECT_EQ (rig.manager.getDiceMode(), 0);
    rig.manager.removeListener (&log);
}

TEST (MidiCommandActions, InstrumentCommandsArriveOnTheMessageThread)
{
    Rig rig;
    struct Log : ZLManager::Listener
    {
        int requests = 0;
        void instrumentUIRequested() override { ++requests; }
    } log;
    rig.manager.addListener (&log);

    rig.bind ("open-instrument-ui");
    rig.cc (127);
    // The message loop has not run since the send, so the posted request cannot have arrived yet.
    EXPECT_EQ (log.requests, 0) << "posted, not called at once";
    EXPECT_TRUE (pumpUntil ([&] { return log.requests == 1; }));

    rig.bind ("synth-volume");
    rig.cc (127);
    EXPECT_TRUE (pumpUntil ([&] { return rig.manager.getAudioTrackManager().getGain() == 1.0f; }));
    rig.cc (0);
    EXPECT_TRUE (pumpUntil ([&] { return rig.manager.getAudioTrackManager().getGain() == 0.0f; }));
    // The log is destroyed before the rig, so it has to be taken off the manager first.
    rig.manager.removeListener (&log);
}

TEST (MidiCommandActions, NoCommandRecordsAnUndoStep)
{
    Rig rig;
    auto& undo = rig.manager.getUndoHistory();
    const auto before = undo.getNumUndoEntries();
    for (const auto& row : midiCommandTable)
    {
        // Takes the id straight from the table, so rows added later are covered without naming
        // their keys.
        rig.current = row.id;
        // These values reach both ways of reading a controller: 127 presses a button, and 0 and 64
        // lie on either side of the toggle border.
        rig.cc (127);
        rig.cc (0);
        rig.cc (64);
        if (row.isButton)
            rig.press();
    }
    // Lets posted actions run before the count is read; an undo step they recorded would otherwise
    // be missed.
    pumpFor (50);
    EXPECT_EQ (undo.getNumUndoEntries(), before);
}

TEST (MidiCommandActions, TheCommandsWithoutAnActionAreStillConsumed)
{
    const char* withoutAction[] = {"trigger-hold",
                                   "mode-duration-enable",
                                   "mode-duration-adjust",
                                   "mode-duration-staccato-all",
                                   "mode-duration-legato-all",
                                   "mode-duration-range-start",
                                   "mode-duration-range-end",
                                   "riff-1-export",
                                   "riff-2-export",
                                   "riff-3-export",
                                   "riff-4-export",
                                   "riff-5-export",
                                   "riff-6-export",
                                   "show-scale",
                                   "performance-mode",
                                   "remixes-move",
                                   "remixes-lock",
                                   "remixes-erase",
                                   "edit-seq",
                                   "erase-seq",
                                   "export-seq",
                                   "gategrid-lock-mode"};
    EXPECT_EQ (std::size (withoutAction), 22u);

    Rig rig;
    rig.manager.setAllMode (true, false);
    auto snapshots = [&]
    {
        std::vector<ZLRiffSnapshot> s;
        for (int r = 0; r < 6; ++r)
            s.push_back (rig.riff (r).captureSnapshot());
        return s;
    };
    const auto before = snapshots();
    for (const auto* key : withoutAction)
    {
        // An unknown id would be looked up as the first row of the table, so a mistyped key has to
        // stop the test here.
        ASSERT_TRUE (isMidiCommandInTable (command (key))) << key;
        rig.bind (key);
        EXPECT_TRUE (rig.cc (127)) << key;
        EXPECT_TRUE (rig.cc (0)) << key;
        // Only rows marked as buttons are also tried with a key.
        if (findMidiCommand (command (key)).isButton)
        {
            EXPECT_TRUE (rig.press()) << key;
        }
    }
    // The snapshots were taken before the first command, so a change made by any command in the
    // list shows here unless a later one undid it. The flag that show-scale might set is read
    // separately.
    EXPECT_TRUE (snapshots() == before);
    for (int r = 0; r < 6; ++r)
        EXPECT_FALSE (rig.riff (r).isShowingScale());
}
