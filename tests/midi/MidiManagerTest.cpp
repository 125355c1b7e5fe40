/*
 * Exercises the MIDI manager and the performance manager inside a whole processor, either by
 * calling them directly or by running blocks through the harness. The tests cover what a panic
 * resets and queues, how pending messages join a block, output channel limits, and notes outside
 * the zones. The last two follow the playback indicator, which is read after a block has run
 * because processing updates it from the transport and the held keys.
 */
#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

#include <set>

using kestro::test::ProcessorHarness;

TEST (MidiManager, AllNotesOffDropsHeldNotesAndQueuesControllersOnEveryChannel)
{
    ProcessorHarness harness;
    auto& midiManager = harness.manager().getMidiManager();
    auto& riff = harness.manager().getRiff (3);
    // Sets the different kinds of held state by hand, without playing anything, so that the panic
    // has each of them to clear.
    riff.soundingNote.active = true;
    riff.soundingNote.stepsLeft = 2;
    riff.tailNote.active = true;
    riff.releasedNote.active = true;
    riff.bendState.active = true;
    riff.restart = true;
    // A leftover note that the panic must discard: the loop below fails on anything that is not
    // controller 123 at sample 0.
    midiManager.addPendingMessage (juce::MidiMessage::noteOn (1, 60, (uint8_t) 10), 5);
    midiManager.panicRequested = true;

    midiManager.allNotesOff();

    EXPECT_FALSE (riff.soundingNote.active || riff.tailNote.active || riff.releasedNote.active);
    EXPECT_EQ (riff.soundingNote.stepsLeft, 0);
    EXPECT_FALSE (riff.bendState.active);
    EXPECT_FALSE (riff.restart);
    EXPECT_FALSE (midiManager.panicRequested.load());

    // A set drops duplicates, so a size of 16 shows that all sixteen channels are covered.
    std::set<int> channels;
    for (const auto e : midiManager.getPendingMidi())
    {
        const auto m = e.getMessage();
        ASSERT_TRUE (m.isController());
        EXPECT_EQ (m.getControllerNumber(), 123);
        EXPECT_EQ (m.getControllerValue(), 0);
        EXPECT_EQ (e.samplePosition, 0);
        channels.insert (m.getChannel());
    }
    EXPECT_EQ (channels.size(), 16u);
}

TEST (MidiManager, PendingMessagesLeaveWithTheNextBlockOnce)
{
    ProcessorHarness harness;
    auto& midiManager = harness.manager().getMidiManager();
    // Controller 21 serves as a marker to pick this message out of whatever else the block holds,
    // and sample 17 shows that its position is kept.
    midiManager.addPendingMessage (juce::MidiMessage::controllerEvent (9, 21, 33), 17);

    int found = 0;
    for (const auto e : harness.runBlock ({}))
        if (e.getMessage().isController() && e.getMessage().getControllerNumber() == 21)
        {
            EXPECT_EQ (e.samplePosition, 17);
            ++found;
        }
    EXPECT_EQ (found, 1);
    // The first block emptied the queue, so the message must not be sent again.
    for (const auto e : harness.runBlock ({}))
        EXPECT_FALSE (e.getMessage().isController() && e.getMessage().getControllerNumber() == 21);
}

TEST (MidiManager, RiffsPlayOnTheirOutputChannels)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (m.getRiff (r).getOutputChannel(), r + 1);

    // Channels are limited to 1 to 16: 40 becomes 16 and 0 becomes 1.
    m.getMidiManager().setRiffOutputChannel (2, 40);
    EXPECT_EQ (m.getRiff (2).getOutputChannel(), 16);
    m.getMidiManager().setRiffOutputChannel (2, 0);
    EXPECT_EQ (m.getRiff (2).getOutputChannel(), 1);
}

TEST (MidiManager, NotesOutsideTheZonesAreNotClaimedAndTheTriggerModeNotifiesOnChange)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    const auto note = juce::MidiMessage::noteOn (1, 100, (uint8_t) 100);
    // Both handlers return false for a note they do not claim.
    EXPECT_FALSE (m.getMidiManager().getMapping().processMidiMessage (note));
    EXPECT_FALSE (m.getPerformanceManager().handleMidiMessage (note));

    struct Log : ZLPerformanceManager::Listener
    {
        int changes = 0;
        void triggerModeChanged (ZLSequencerMode) override { ++changes; }
    } log;
    auto& performance = m.getPerformanceManager();
    performance.addListener (&log);
    performance.setTriggerMode (ZLSequencerMode::Keyboard);
    // Setting the same mode again must not notify, so the count stays at 1.
    performance.setTriggerMode (ZLSequencerMode::Keyboard);
    EXPECT_EQ (log.changes, 1);
    EXPECT_EQ (m.getTriggerMode(), ZLSequencerMode::Keyboard);
    // The log goes out of scope before the harness, so it is removed while both still exist.
    performance.removeListener (&log);
}

TEST (MidiManager, PlaybackIndicatorFollowsTheTransport)
{
    ProcessorHarness harness;
    auto& performance = harness.manager().getPerformanceManager();
    harness.runBlock ({});
    EXPECT_FALSE (performance.playbackTriggersAll.load());
    // The change of transport shows up in the indicator and in the riff's trigger once the next
    // block has run.
    harness.playhead().setPlaying (true, false);
    harness.runBlock ({});
    EXPECT_TRUE (performance.playbackTriggersAll.load());
    EXPECT_TRUE (harness.manager().getRiff (0).isTriggerActive());
    harness.playhead().setPlaying (false, false);
    harness.runBlock ({});
    EXPECT_FALSE (performance.playbackTriggersAll.load());
    EXPECT_FALSE (harness.manager().getRiff (0).isTriggerActive());
}

TEST (MidiManager, OnlyASequencerKeyHoldsThePlaybackIndicatorBack)
{
    struct Case
    {
        const char* held;
        int note; // in the default zones: Riffs 36.., Sequencer 48.., Remixes 60..
        bool indicator;
    };
    const Case cases[] = {
        {"nothing", -1, true},
        {"a Riffs key", 38, true},
        {"the Riffs all key", 36, true},
        {"a Sequencer key", 50, false},
    };
    // Each case gets a new harness, so a key held in one cannot affect the next.
    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        auto& performance = harness.manager().getPerformanceManager();
        juce::MidiBuffer incoming;
        // A note of -1 stands for no key, and the first block is then empty.
        if (c.note >= 0)
            incoming.addEvent (juce::MidiMessage::noteOn (1, c.note, (uint8_t) 100), 0);
        // The key goes down one block before the transport starts. No note-off follows, so it is
        // still held when playback begins. Note 50 lies in the Sequencer zone, which starts at 48,
        // and keeps the indicator off; 36 and 38 lie in the Riffs zone and do not.
        harness.runBlock (incoming);
        harness.playhead().setPlaying (true, false);
        harness.runBlock ({});
        EXPECT_EQ (performance.playbackTriggersAll.load(), c.indicator) << c.held;
    }
}
