/*
 * Tests the performance keyboard: note zones for riffs, sequencer and remixes, and 24 slots that
 * each hold a snapshot of the six riffs. Notes sent directly act before the call returns, while
 * notes sent through a harness block leave stores and recalls to the message thread, so the test
 * has to pump before looking. A quantized recall has one stage more: the press waits until a
 * running block reaches a step, and that step posts the recall. Generated remixes arrive one after
 * another on the message loop.
 */
#include <gtest/gtest.h>

#include "MidiTestSupport.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLUndoHistory.h"
#include "midi/ZLPerformanceManager.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "sequencer/ZLSequencer.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace kestro::test;

namespace
{
// Slots are logged in order of arrival, so tests can check which came first and not just how many
// came.
struct Log : ZLPerformanceManager::Listener
{
    int keyStates = 0;
    int zones = 0;
    std::vector<int> stored, cleared;
    int stateChanges = 0;
    void keyStatesChanged() override { ++keyStates; }
    void keyZonesChanged() override { ++zones; }
    void remixStored (uint8_t, int slot) override { stored.push_back (slot); }
    void remixCleared (uint8_t, int slot) override { cleared.push_back (slot); }
    void remixStateChanged (uint8_t) override { ++stateChanges; }
};

struct Rig
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    ZLPerformanceManager& pm = manager.getPerformanceManager();
    Log log;

    Rig() { pm.addListener (&log); }
    // The log is destroyed before the harness, so it is taken off the manager's list first.
    ~Rig() { pm.removeListener (&log); }

    // As the on-screen remixes keyboard hands notes over: on the message thread, at once.
    bool note (int number, bool on, int channel = 1, int velocity = 100)
    {
        // The false marks a call from outside the audio block. Calls that leave the argument out
        // are made under the callback lock, as a block makes them.
        return pm.handleMidiMessage (on ? juce::MidiMessage::noteOn (channel, number, (uint8_t) velocity)
                                        : juce::MidiMessage::noteOff (channel, number),
                                     false);
    }
    // The release ends the press, so a second tap of the same key counts as a new one.
    void tap (int number)
    {
        note (number, true);
        note (number, false);
    }
    // Six snapshots with the riff as index, the same shape that snapshotsOf gives for a slot, so
    // the two compare with ==.
    std::vector<ZLRiffSnapshot> live()
    {
        std::vector<ZLRiffSnapshot> s;
        for (int r = 0; r < 6; ++r)
            s.push_back (manager.getRiff (r).captureSnapshot());
        return s;
    }
    // Besides giving the riffs content, this moves the live arrangement away from what a slot
    // holds, so that a later recall has something to bring back.
    void generateAll()
    {
        for (int r = 0; r < 6; ++r)
            manager.getRiff (r).generateSequence (5);
    }
};

std::vector<ZLRiffSnapshot> snapshotsOf (const ZLRemixSlot& slot)
{
    return {slot.snapshots.begin(), slot.snapshots.end()};
}

// The riffs play on after a recall, so only what a recall brings is compared: steps and notes.
void expectStepsAndNotes (const std::vector<ZLRiffSnapshot>& live, const std::vector<ZLRiffSnapshot>& expected,
                          const char* what)
{
    for (size_t r = 0; r < live.size(); ++r)
    {
        EXPECT_TRUE (live[r].steps == expected[r].steps) << what << ", riff " << r;
        EXPECT_TRUE (live[r].notes == expected[r].notes) << what << ", riff " << r;
    }
}

// Start, channel and length as one tuple, so a single comparison covers the zone.
std::tuple<int, int, int> zoneOf (ZLPerformanceManager& pm, ZLPerformanceManager::PerformanceFeature f)
{
    const auto z = pm.getKeyZone (f);
    return {z.startNote, z.channel, z.length};
}
} // namespace

TEST (PerformanceZones, DefaultsAndWhatEachNoteDoes)
{
    Rig rig;
    // The zones join without gaps: 36 + 12 = 48, 48 + 12 = 60 and 60 + 24 = 84. Notes 35 and 84,
    // tried below, are therefore the nearest ones outside.
    EXPECT_EQ (zoneOf (rig.pm, ZLPerformanceManager::PerformanceFeature::riffs), std::make_tuple (36, 0, 12));
    EXPECT_EQ (zoneOf (rig.pm, ZLPerformanceManager::PerformanceFeature::sequencer),
               std::make_tuple (48, 0, 12));
    EXPECT_EQ (zoneOf (rig.pm, ZLPerformanceManager::PerformanceFeature::remixes),
               std::make_tuple (60, 0, 24));

    {
        const juce::ScopedLock sl (rig.manager.getCallbackLock());
        EXPECT_FALSE (rig.pm.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 1, 64)));
        EXPECT_FALSE (rig.pm.handleMidiMessage (juce::MidiMessage::pitchWheel (1, 9000)));
    }
    EXPECT_FALSE (rig.note (35, true)) << "below every zone";
    EXPECT_FALSE (rig.note (84, true)) << "above every zone";

    EXPECT_TRUE (rig.note (37, true)) << "a black key is claimed";
    EXPECT_EQ (rig.log.keyStates, 0) << "and changes nothing";
    for (const auto& k : rig.pm.riffKeys)
        EXPECT_FALSE (k.load());

    // The key follows the pitch class: C all, D..B riffs 1..6.
    const std::pair<int, int> keys[] = {
        {36, ZLPerformanceManager::allRiffsKey}, {38, 0}, {40, 1}, {41, 2}, {43, 3}, {45, 4}, {47, 5}};
    for (const auto& [noteNumber, key] : keys)
    {
        EXPECT_TRUE (rig.note (noteNumber, true));
        EXPECT_TRUE (rig.pm.riffKeys[(size_t) key].load()) << noteNumber;
        rig.note (noteNumber, true, 1, 0);
        EXPECT_FALSE (rig.pm.riffKeys[(size_t) key].load()) << "velocity 0 releases " << noteNumber;
    }
    // Note 50 is 48 + 2, the same pitch class as 38 in the Riffs zone. It has to set the flag of
    // its own zone and leave the other one alone.
    rig.note (50, true);
    EXPECT_TRUE (rig.pm.sequencerKeys[0].load()) << "D of the Sequencer zone";
    EXPECT_FALSE (rig.pm.riffKeys[0].load());
}

// Riffs ask at every segment of a block whether the keys trigger them: the answer read straight from
// the flags must be the rule the keys' record gives, for every riff, mode and set of held keys.
TEST (PerformanceZones, WhichRiffsTheHeldKeysTrigger)
{
    using Mode = ZLSequencerMode;
    constexpr int all = ZLPerformanceManager::allRiffsKey;
    struct Case
    {
        const char* name;
        std::vector<int> riffKeys, sequencerKeys;
        bool remixAny, playbackAll;
        Mode mode;
        uint8_t expected; // bit r: riff r is triggered (r = 6 and 7 lie beyond the riffs)
    };
    // Keys of both zones add up: Riffs key 0 and Sequencer key 5 give bits 0 and 5, which is 0x21.
    // Playback's all counts only in Playback mode and while no key is held: Sequencer key 3
    // narrows 0xff to bit 3, 0x08.
    const Case cases[] = {
        {"nothing held", {}, {}, false, false, Mode::Playback, 0x00},
        {"playback alone", {}, {}, false, true, Mode::Playback, 0xff},
        {"playback in Keyboard mode", {}, {}, false, true, Mode::Keyboard, 0x00},
        {"a Sequencer key ends playback's all", {}, {3}, false, true, Mode::Playback, 0x08},
        {"a Riffs key ends playback's all", {1}, {}, false, true, Mode::Playback, 0x02},
        {"Riffs and Sequencer keys", {0}, {5}, false, false, Mode::Keyboard, 0x21},
        {"the Riffs zone's all key", {all}, {}, false, false, Mode::Keyboard, 0xff},
        {"the Sequencer zone's all key", {2}, {all}, false, false, Mode::Playback, 0xff},
        {"a remix key", {}, {}, true, false, Mode::Keyboard, 0xff},
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.pm.setTriggerMode (c.mode);
        // The flags are written directly, so each case has exactly its own combination, without
        // the other effects of a note such as starting the transport.
        for (int k : c.riffKeys)
            rig.pm.riffKeys[(size_t) k] = true;
        for (int k : c.sequencerKeys)
            rig.pm.sequencerKeys[(size_t) k] = true;
        rig.pm.remixKeys[ZLPerformanceManager::anyRemixKey] = c.remixAny;
        rig.pm.playbackTriggersAll = c.playbackAll;

        // Taken after all flags are set, since this record and the direct question below must
        // describe the same keys.
        const auto keys = rig.pm.getTriggerKeys();
        for (int r = 0; r < 8; ++r)
        {
            const bool expected = ((c.expected >> r) & 1) != 0;
            EXPECT_EQ (rig.pm.triggersRiff (r), expected) << c.name << ", riff " << r;
            EXPECT_EQ (keys.triggers (c.mode, (uint8_t) r), expected) << c.name << ", riff " << r;
        }
    }
}

TEST (PerformanceZones, ChannelsAndHolds)
{
    Rig rig;
    rig.pm.setKeyZoneChannel (ZLPerformanceManager::PerformanceFeature::riffs, 5);
    EXPECT_FALSE (rig.note (38, true, 4)) << "another channel";
    EXPECT_TRUE (rig.note (38, true, 5));
    EXPECT_TRUE (rig.pm.riffKeys[0].load());
    // Released before the hold is switched on, so that the latch checks below start with no key
    // held.
    rig.note (38, false, 5);

    rig.pm.setRiffsHold (true);
    rig.note (40, true, 5);
    rig.note (40, false, 5);
    EXPECT_TRUE (rig.pm.riffKeys[1].load()) << "latched over the release";
    rig.note (40, true, 5);
    EXPECT_FALSE (rig.pm.riffKeys[1].load()) << "the second press lets go";

    // Latches the key once more, so that the change of hold has something to clear.
    rig.note (40, true, 5);
    rig.pm.setRiffsHold (false);
    EXPECT_FALSE (rig.pm.riffKeys[1].load()) << "a hold change clears every key";
}

TEST (PerformanceZones, MovingAZoneSwapsAndPushesTheOthersUpByOctaves)
{
    Rig rig;
    // The Remixes zone is 24 notes long and now covers 48 to 71. The Sequencer zone at 48 is in
    // its way: an octave up, at 60, it still overlaps, so it goes on to 72. The Riffs zone ends at
    // 47 and stays.
    rig.pm.setKeyZoneStart (ZLPerformanceManager::PerformanceFeature::remixes, 48);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::riffs).startNote, 36);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote, 48);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::sequencer).startNote, 72);
    // One notice for the whole move, although two zones changed.
    EXPECT_EQ (rig.log.zones, 1);

    // The push carries on: Riffs onto 60 overlaps the Remixes zone (48..71) and moves to 72, which
    // pushes the Sequencer zone an octave further.
    rig.pm.setKeyZoneStart (ZLPerformanceManager::PerformanceFeature::riffs, 60);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote, 48);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::riffs).startNote, 72);
    EXPECT_EQ (rig.pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::sequencer).startNote, 84);
}

TEST (PerformanceZones, KeyboardModeRunsTheTransportWhileARiffsKeyIsHeld)
{
    Rig rig;
    auto& playhead = rig.manager.getPlayhead();
    rig.pm.setTriggerMode (ZLSequencerMode::Keyboard);
    // Any position but zero will do: it makes the jump to the start visible. The 777 below serves
    // the same purpose for the second key.
    playhead.setPosition (12345);

    rig.note (38, true);
    EXPECT_EQ (playhead.getPositionSamples(), 0);
    EXPECT_TRUE (playhead.isKeyboardPlaying());
    playhead.setPosition (777);
    rig.note (40, true);
    EXPECT_EQ (playhead.getPositionSamples(), 777) << "only the first key starts from zero";

    // Pressed while two Riffs keys are down and never released, so the stop below also shows that
    // this key does not count.
    rig.note (50, true); // a Sequencer key does not keep the Riffs zone going
    rig.note (38, false);
    EXPECT_TRUE (playhead.isKeyboardPlaying());
    rig.note (40, false);
    EXPECT_FALSE (playhead.isKeyboardPlaying()) << "the last Riffs key stops it";

    rig.pm.setTriggerMode (ZLSequencerMode::Playback);
    rig.note (38, true);
    EXPECT_FALSE (playhead.isKeyboardPlaying()) << "Playback mode leaves the transport alone";
}

TEST (RemixSlots, AnEmptyKeyStoresAndTheNextPressRecalls)
{
    Rig rig;
    rig.generateAll();
    const auto arrangement = rig.live();

    // Note 60 is the first key of the Remixes zone, so 60 plus the slot number is that slot's key.
    rig.tap (60 + 4);
    EXPECT_EQ (rig.log.stored, std::vector<int> ({4}));
    auto slot = rig.pm.getRemix (4);
    EXPECT_TRUE (slot.active && slot.user && slot.fullState);
    EXPECT_EQ (snapshotsOf (slot), arrangement);
    EXPECT_EQ (rig.pm.getSelectedRemix(), -1) << "a store selects nothing";

    rig.generateAll();
    ASSERT_NE (rig.live(), arrangement);
    EXPECT_FALSE (rig.pm.isRemixCurrent (4));
    auto& undo = rig.manager.getUndoHistory();
    // Counted before the recall because the set-up may have made entries of its own. The recall
    // changes six riffs and may add only one.
    const auto undoBefore = undo.getNumUndoEntries();
    rig.tap (64);
    EXPECT_EQ (rig.live(), arrangement);
    EXPECT_EQ (rig.pm.getSelectedRemix(), 4);
    EXPECT_TRUE (rig.pm.isRemixCurrent (4));
    EXPECT_EQ (undo.getNumUndoEntries(), undoBefore + 1) << "one undo step";

    // Changing a single riff is enough, even though slot 4 is still the last one recalled.
    rig.manager.getRiff (2).generateSequence (5);
    EXPECT_FALSE (rig.pm.isRemixCurrent (4)) << "any change of a riff ends it";
}

TEST (RemixSlots, AKeyFromTheAudioThreadStoresAndRecallsOnTheMessageThreadAfterwards)
{
    Rig rig;
    rig.generateAll();
    const auto arrangement = rig.live();
    rig.harness.run (
        1, {{0, juce::MidiMessage::noteOn (1, 61, (uint8_t) 100)}, {10, juce::MidiMessage::noteOff (1, 61)}});
    // Has to be checked before the message loop runs, as the store is due there. Pumping first
    // would hide a store made in the block.
    EXPECT_FALSE (rig.pm.getRemix (1).active) << "no slot copy inside the block";
    pumpFor (20);
    EXPECT_TRUE (rig.pm.getRemix (1).active);
    EXPECT_EQ (snapshotsOf (rig.pm.getRemix (1)), arrangement);

    rig.generateAll();
    // The same key as before, but the slot is filled by now, so the press recalls instead of
    // storing.
    rig.harness.run (
        1, {{0, juce::MidiMessage::noteOn (1, 61, (uint8_t) 100)}, {10, juce::MidiMessage::noteOff (1, 61)}});
    pumpFor (20);
    EXPECT_EQ (rig.live(), arrangement);
    EXPECT_EQ (rig.pm.getSelectedRemix(), 1);
}

TEST (RemixSlots, ABlockSeesARecallWholeAcrossTheSixRiffs)
{
    // Two arrangements told apart by their shuffle; a block (a thread that holds the callback lock
    // and each riff's lock in turn, as the audio thread does) must find all six riffs of one of them.
    Rig rig;
    // The slot's key is tapped while the slot is still empty, so the tap stores what was just set
    // up.
    const auto arrange = [&rig] (uint8_t shuffle, int key)
    {
        rig.generateAll();
        for (int r = 0; r < 6; ++r)
            rig.manager.getRiff (r).setShuffle (shuffle);
        rig.tap (key);
    };
    arrange (10, 60);
    arrange (20, 61);

    std::atomic<bool> done{false};
    std::atomic<int> mixed{0}, switches{0};
    std::thread block (
        [&]
        {
            // At -1 there is no earlier look to compare with, so the first look does not count as
            // a switch.
            int last = -1;
            while (!done.load())
            {
                const juce::ScopedLock sl (rig.manager.getCallbackLock());
                // The number of riffs that have the first arrangement's shuffle: 6 means the
                // first, 0 the second, and 1 to 5 a recall caught halfway.
                int tens = 0;
                for (int r = 0; r < 6; ++r)
                {
                    auto& riff = rig.manager.getRiff (r);
                    // Given up after each riff, while the callback lock spans all six. A recall
                    // that relied on the riff locks alone could slip in between two riffs and be
                    // counted as mixed.
                    const ZLRiffLock::ScopedLockType riffLock (riff.getLock());
                    tens += riff.getShuffle() == 10 ? 1 : 0;
                }
                if (tens != 0 && tens != 6)
                    ++mixed;
                else if (last >= 0 && tens != last)
                    ++switches;
                last = tens;
            }
        });

    // Recalls go on until the block has seen the arrangement change under it many times: only then
    // did it look while recalls were running. The guard is for a machine that starves the block.
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    for (int i = 0; (i < 400 || switches.load() < 50) && juce::Time::getMillisecondCounter() < end; ++i)
        rig.tap (60 + i % 2);
    // Ends the block's loop so that the join can return. The assertion comes after the join,
    // because leaving the test with the thread still running would end the whole program.
    done = true;
    block.join();

    ASSERT_GE (switches.load(), 50) << "the block never looked between recalls";
    EXPECT_EQ (mixed.load(), 0) << "some riffs recalled and the others not yet";
}

TEST (RemixSlots, LocksClearsAndMoves)
{
    Rig rig;
    rig.generateAll();

    rig.pm.toggleRemixLock (2);
    rig.tap (62);
    EXPECT_FALSE (rig.pm.getRemix (2).active) << "a locked empty slot refuses the store";

    rig.pm.toggleRemixLock (2);
    // The slot is unlocked for the store and locked again afterwards, which gives a filled and
    // locked slot to erase.
    rig.pm.storeRemix (2);
    rig.pm.toggleRemixLock (2);
    rig.pm.clearRemix (2);
    EXPECT_TRUE (rig.pm.getRemix (2).active) << "erasing a locked slot only unlocks it";
    EXPECT_FALSE (rig.pm.getRemix (2).locked);
    // The second call finds the slot unlocked and empties it. The log below holds one entry, so
    // the first call sent no notice of a clear.
    rig.pm.clearRemix (2);
    EXPECT_FALSE (rig.pm.getRemix (2).active);
    EXPECT_EQ (rig.log.cleared, std::vector<int> ({2}));

    // Move 3 onto a filled 7: 7 takes 3's content, 3 ends empty and unlocked, the selection follows.
    rig.pm.storeRemix (3);
    const auto content = snapshotsOf (rig.pm.getRemix (3));
    rig.tap (63); // recall: selects 3
    rig.pm.toggleRemixLock (3);
    // Gives slot 7 content of its own, so that finding slot 3's snapshots there proves that the
    // move replaced it.
    rig.generateAll();
    rig.pm.storeRemix (7);
    rig.pm.moveRemix (3, 7);
    EXPECT_EQ (snapshotsOf (rig.pm.getRemix (7)), content);
    EXPECT_TRUE (rig.pm.getRemix (7).locked);
    EXPECT_FALSE (rig.pm.getRemix (3).active || rig.pm.getRemix (3).locked);
    EXPECT_EQ (rig.pm.getSelectedRemix(), 7);

    // Nothing lands on a locked slot.
    rig.pm.storeRemix (9);
    const auto nine = snapshotsOf (rig.pm.getRemix (9));
    rig.pm.moveRemix (9, 7);
    EXPECT_EQ (snapshotsOf (rig.pm.getRemix (7)), content);
    // The refused move leaves its source as it was, so nothing is lost on either side.
    EXPECT_EQ (snapshotsOf (rig.pm.getRemix (9)), nine);

    rig.pm.storeRemix (10);
    rig.pm.clearUnlockedRemixes();
    EXPECT_TRUE (rig.pm.getRemix (7).active) << "locked slots survive clearing";
    EXPECT_FALSE (rig.pm.getRemix (9).active || rig.pm.getRemix (10).active);
}

TEST (RemixSlots, AQuantizedRecallWaitsForTheNextStepAndTheLastPressWins)
{
    Rig rig;
    rig.generateAll();
    rig.pm.storeRemix (0);
    const auto first = rig.live();
    rig.generateAll();
    rig.pm.storeRemix (1);
    const auto second = rig.live();
    // A third arrangement, different from both slots, so that a recall of either would show.
    rig.generateAll();
    const auto playing = rig.live();

    rig.pm.setQuantizeRemixes (true);
    rig.harness.playhead().setPlaying (true, false);
    rig.harness.run (4);
    // Makes sure that a riff is running, so that there is a next step for the presses to wait for.
    ASSERT_TRUE (rig.manager.getRiff (rig.manager.getSelectedRiff()).running);

    rig.tap (60);
    // Pressed before any block has run since the first tap, so both presses wait for the same step
    // and the later one replaces the earlier.
    rig.tap (61);
    EXPECT_EQ (rig.live(), playing) << "nothing until the next step";
    // Enough blocks to reach a step. The riffs are still not compared here, since the step only
    // posts the recall.
    rig.harness.run (40);
    pumpFor (20); // the step hands the recall to the message thread
    const auto after = rig.live();
    // Only the step content is compared: the riffs go on playing after the recall.
    for (size_t r = 0; r < 6; ++r)
    {
        EXPECT_TRUE (after[r].steps == second[r].steps) << r;
        EXPECT_TRUE (after[r].notes == second[r].notes) << r;
    }
    EXPECT_EQ (rig.pm.getSelectedRemix(), 1);
    (void) first;
}

TEST (RemixSlots, AStepThatCameBeforeTheNextPressRecallsItsOwnSlotWhole)
{
    // The step hands a quantized recall to the message thread; a press that comes before the message
    // thread gets to it neither changes what that recall brings nor is lost.
    Rig rig;
    rig.generateAll();
    rig.pm.storeRemix (0);
    const auto first = rig.live();
    rig.generateAll();
    rig.pm.storeRemix (1);
    const auto second = rig.live();
    rig.generateAll();

    rig.pm.setQuantizeRemixes (true);
    rig.harness.playhead().setPlaying (true, false);
    rig.harness.run (4);
    rig.tap (60);
    rig.harness.run (40); // slot 0's step came: its recall is posted, not yet run
    rig.tap (61);
    pumpFor (20);
    // No block has run since slot 1's press, so its step cannot have come yet: just slot 0 may
    // show.
    expectStepsAndNotes (rig.live(), first, "slot 0 at its step");
    EXPECT_EQ (rig.pm.getSelectedRemix(), 0);

    // Slot 1's press is still waiting and needs a step of its own, then another turn of the
    // message loop.
    rig.harness.run (40);
    pumpFor (20);
    expectStepsAndNotes (rig.live(), second, "slot 1 at the step after its press");
    EXPECT_EQ (rig.pm.getSelectedRemix(), 1);
}

TEST (RemixSlots, ARecallAtOnceEndsAQuantizedOneStillWaiting)
{
    Rig rig;
    rig.generateAll();
    rig.pm.storeRemix (0);
    rig.generateAll();
    rig.pm.storeRemix (1);
    const auto second = rig.live();
    rig.generateAll();

    rig.pm.setQuantizeRemixes (true);
    rig.harness.playhead().setPlaying (true, false);
    rig.harness.run (4);
    rig.tap (60); // waits for the step
    rig.pm.setQuantizeRemixes (false);
    rig.tap (61); // at once
    expectStepsAndNotes (rig.live(), second, "at once");

    // Runs past the step at which slot 0 would have been recalled. Had its press stayed pending,
    // it would overwrite slot 1 here.
    rig.harness.run (40);
    pumpFor (20);
    expectStepsAndNotes (rig.live(), second, "the last press wins");
    EXPECT_EQ (rig.pm.getSelectedRemix(), 1);
}

TEST (RemixGeneration, SlotZeroIsTheLiveArrangementAndLockedSlotsStay)
{
    auto rig = std::make_unique<Rig>();
    rig->generateAll();
    const auto arrangement = rig->live();
    rig->pm.storeRemix (5);
    rig->tap (65);
    ASSERT_EQ (rig->pm.getSelectedRemix(), 5);
    const auto kept = snapshotsOf (rig->pm.getRemix (5));
    rig->pm.storeRemix (6);
    // Leaves the unlocked slot 6 selected rather than the locked 5, so the selected slot is one
    // that the generation replaces.
    rig->tap (66);
    ASSERT_EQ (rig->pm.getSelectedRemix(), 6);
    rig->pm.toggleRemixLock (5);
    // Makes the live arrangement differ from both stored slots, so slot 0 can match the source
    // only if it was taken from the riffs as they are now.
    rig->manager.getRiff (0).generateSequence (5);
    const auto source = rig->live();

    rig->pm.generateRemixes();
    EXPECT_EQ (rig->pm.getSelectedRemix(), -1) << "the current slot is being regenerated";
    EXPECT_TRUE (rig->log.stored.size() == 2u) << "nothing arrives during the call";

    // Slot 1 is due after 15 ms and slot 23 after 345 ms; wait for all of them.
    for (int i = 0; i < 200 && rig->log.stored.size() < 2u + 23u; ++i)
        pumpFor (10);
    // Two stores were made by hand, and 24 slots less the locked one follow. Index 2 is therefore
    // the first generated slot.
    ASSERT_EQ (rig->log.stored.size(), 2u + 23u);
    EXPECT_EQ (rig->log.stored[2], 0) << "the lowest slot arrives first";

    const auto zero = rig->pm.getRemix (0);
    EXPECT_TRUE (zero.active && !zero.user && zero.fullState);
    EXPECT_EQ (snapshotsOf (zero), source);
    EXPECT_EQ (snapshotsOf (rig->pm.getRemix (5)), kept) << "locked";
    int varied = 0;
    for (int s = 1; s < 24; ++s)
        if (s != 5)
        {
            const auto slot = rig->pm.getRemix (s);
            EXPECT_TRUE (slot.active && !slot.user) << s;
            // Only a sum is kept: the variations are random, so a single slot may happen to equal
            // the source, but not all of them.
            varied += snapshotsOf (slot) != source ? 1 : 0;
        }
    EXPECT_GT (varied, 0);
    (void) arrangement;
}

TEST (RemixGeneration, LateCompletionsReachNobodyAndSpareSlotsLockedMeanwhile)
{
    {
        auto rig = std::make_unique<Rig>();
        rig->generateAll();
        rig->pm.generateRemixes();
        // Locked after the generation began and before its remix arrived. The lock is thus looked
        // at again on arrival, which leaves 23 of the 24 slots to fill.
        rig->pm.toggleRemixLock (20);
        for (int i = 0; i < 200 && rig->log.stored.size() < 23u; ++i)
            pumpFor (10);
        EXPECT_EQ (rig->log.stored.size(), 23u);
        EXPECT_FALSE (rig->pm.getRemix (20).active) << "locked while its remix was on the way";
    }
    {
        auto rig = std::make_unique<Rig>();
        rig->generateAll();
        rig->pm.generateRemixes();
        // Takes the manager away while all its completions are still pending. There is nothing to
        // compare afterwards: the test passes if none of them touches the destroyed object.
        rig.reset();
        pumpFor (400); // every completion is due now and finds no manager
    }
}

TEST (RemixGeneration, BlocksSetByHandKeepTheirContentAndRandomLinkDecidesTheGates)
{
    Rig rig;
    // With four blocks, block 0 covers the first quarter of the steps, for example steps 0 to 3 of
    // 16. The comparison below divides by four for that reason.
    rig.manager.setGategridBlockCount (4);
    rig.generateAll();
    auto& riff = rig.manager.getRiff (0);
    riff.setGategridBlockLocked (0, true);
    const auto before = riff.captureSnapshot();
    rig.manager.setRandomLink (false);

    rig.pm.generateRemixes();
    for (int i = 0; i < 200 && rig.log.stored.size() < 24u; ++i)
        pumpFor (10);
    ASSERT_EQ (rig.log.stored.size(), 24u);

    // Starts at slot 1 because slot 0 is the live arrangement itself and would match in any case.
    for (int s = 1; s < 24; ++s)
    {
        const auto snap = rig.pm.getRemix (s).snapshots[0];
        for (int step = 0; step < before.stepsCount / 4; ++step)
            EXPECT_TRUE (snap.steps[(size_t) step] == before.steps[(size_t) step]) << s << " " << step;
        // The gates are compared on all six riffs, not just on the one with the locked block,
        // since random link applies to them all.
        for (size_t r = 0; r < 6; ++r)
            EXPECT_EQ (rig.pm.getRemix (s).snapshots[r].gategridBlocks,
                       rig.manager.getRiff ((int) r).captureSnapshot().gategridBlocks)
                << "random link off keeps the gates";
    }
}
