#include <gtest/gtest.h>

#include "midi/ZLMidiCommandId.h"
#include "midi/ZLMidiManager.h"
#include "midi/ZLPerformanceManager.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <set>
#include <string>
#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::TimedMidiEvent;

namespace
{
constexpr int probeController = 20; // no riff sends it

juce::MidiMessage probe (int value)
{
    return juce::MidiMessage::controllerEvent (16, probeController, value);
}

bool isProbe (const juce::MidiMessage& m)
{
    return m.isController() && m.getControllerNumber() == probeController;
}

std::string describe (const TimedMidiEvent& e)
{
    return std::to_string (e.sample) + " " +
           juce::String::toHexString (e.message.getRawData(), e.message.getRawDataSize()).toStdString();
}

/** Renders the riffs from a fresh start of the transport in blocks of the given size. */
std::vector<std::string> renderRiffs (ProcessorHarness& harness, int blockSize, int64_t total,
                                      const std::vector<int>& eventPositions = {})
{
    auto& processor = harness.processor();
    harness.playhead().setPlaying (false, false);
    harness.runBlock ({});
    harness.playhead().setPlaying (true, false);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::vector<std::string> out;

    for (int64_t start = 0; start < total; start += blockSize)
    {
        midi.clear();
        for (int p : eventPositions)
            if (p < blockSize)
                midi.addEvent (probe (p % 128), p);
        audio.clear();
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            processor.processBlock (audio, midi);
        }
        for (const auto m : midi)
        {
            const auto message = m.getMessage();
            if (!isProbe (message))
                out.push_back (describe ({start + m.samplePosition, message}));
        }
    }
    return out;
}
} // namespace

TEST (BlockProcessing, RiffOutputDoesNotDependOnBlockSizeOrIncomingEvents)
{
    ProcessorHarness harness;
    const int64_t total = 44100;
    const auto reference = renderRiffs (harness, 512, total);
    ASSERT_GT (reference.size(), 20u) << "the generated riffs play";

    EXPECT_EQ (renderRiffs (harness, 512, total, {0, 100, 100}), reference) << "split at incoming events";
    for (int blockSize : {64, 333, 500})
        EXPECT_EQ (renderRiffs (harness, blockSize, total), reference) << blockSize;
}

TEST (BlockProcessing, IncomingEventsAreHandledInOrderAndPassedOnWhenUnclaimed)
{
    ProcessorHarness harness;
    harness.manager().getRiff (0).setScaleType (1); // chromatic
    harness.manager().forEachRiff ([] (ZLSequencer& riff) { riff.setRiffMute (true); });
    harness.playhead().setPlaying (true, false);

    juce::MidiBuffer in;
    in.addEvent (probe (1), 100);
    in.addEvent (probe (2), 0);
    in.addEvent (probe (3), 100);
    std::vector<std::pair<int, int>> out;
    for (const auto m : harness.runBlock (in))
        out.push_back ({m.samplePosition, m.getMessage().getControllerValue()});

    EXPECT_EQ (out, (std::vector<std::pair<int, int>>{{0, 2}, {100, 1}, {100, 3}}));
    EXPECT_EQ (harness.playhead().getPositionSamples(), 512);
}

TEST (BlockProcessing, UnclaimedNotesMoveIntoTheSelectedRiffsScale)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    m.selectRiff (2);
    m.getRiff (2).setScaleRoot (0);
    m.getRiff (2).setScaleType (3); // C major
    m.getRiff (0).setScaleType (1); // another riff's scale does not count

    // Above the performance keyboard's zones, which claim notes 36..83.
    juce::MidiBuffer in;
    int position = 0;
    for (int note : {85, 87, 94, 84})
    {
        in.addEvent (juce::MidiMessage::noteOn (1, note, (uint8_t) 90), position);
        in.addEvent (juce::MidiMessage::noteOff (1, note), position + 1);
        position += 10;
    }

    std::vector<int> ons, offs;
    for (const auto e : harness.runBlock (in))
    {
        const auto message = e.getMessage();
        if (message.isNoteOn())
            ons.push_back (message.getNoteNumber());
        else if (message.isNoteOff())
            offs.push_back (message.getNoteNumber());
    }
    EXPECT_EQ (ons, (std::vector<int>{86, 88, 95, 84}));
    EXPECT_EQ (offs, ons);
}

TEST (BlockProcessing, ScaleMoveSearchesUpFirstAndStaysInRange)
{
    const std::set<uint8_t> major{0, 2, 4, 5, 7, 9, 11};
    const std::set<uint8_t> noSeven{0, 2, 4, 5, 9, 11};
    struct Case
    {
        int note, root;
        const std::set<uint8_t>* scale;
        int expected;
    };
    const Case cases[] = {
        {61, 0, &major, 62},     {63, 0, &major, 64}, {70, 0, &major, 71},   {60, 0, &major, 60},
        {127, 0, &noSeven, 125}, {0, 1, &major, 0},   {130, 0, &major, 127}, {66, 0, nullptr, 66},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLProcessor::moveIntoScale (c.note, c.root, c.scale), c.expected) << c.note;
}

TEST (BlockProcessing, PanicSendsAllNotesOffOnEveryChannelInTheSameBlock)
{
    ProcessorHarness harness;
    harness.playhead().setPlaying (true, false);
    harness.run (4);

    auto& midiManager = harness.manager().getMidiManager();
    midiManager.panicRequested = true;
    std::set<int> channels;
    for (const auto e : harness.runBlock ({}))
    {
        const auto message = e.getMessage();
        if (message.isController() && message.getControllerNumber() == 123)
        {
            EXPECT_EQ (message.getControllerValue(), 0);
            EXPECT_EQ (e.samplePosition, 0);
            channels.insert (message.getChannel());
        }
    }
    EXPECT_EQ (channels.size(), 16u);
    EXPECT_FALSE (midiManager.panicRequested.load());
}

TEST (BlockProcessing, SoloAndMuteDecideWhichRiffsSound)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    harness.playhead().setPlaying (true, false);

    auto channelsHeard = [&] (int blocks)
    {
        std::set<int> channels;
        for (const auto& e : harness.run (blocks))
            if (e.message.getChannel() > 0)
                channels.insert (e.message.getChannel());
        return channels;
    };

    // Riff 1 must sound in the blocks heard whatever start-up generated: a note on
    // step 0 with every gate block open.
    {
        auto& r = m.getRiff (1);
        const ZLRiffLock::ScopedLockType sl (r.getLock());
        r.gategridBlocks.fill (1);
    }
    m.getRiff (1).addNote (0, 100, 60, 0, 0);

    m.getRiff (1).setRiffSolo (true);
    const auto soloed = channelsHeard (40);
    EXPECT_EQ (soloed, (std::set<int>{2}));
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (m.getRiff (r).enabled, r == 1) << r;

    // Mute and solo on the one soloed riff: all six are silent.
    auto& riff = m.getRiff (1);
    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.solo = true;
        riff.mute = true;
    }
    harness.run (1); // the note that sounded ends here
    EXPECT_TRUE (channelsHeard (40).empty());
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_FALSE (m.getRiff (r).enabled) << r;
}

// Regression: the indicator followed the effective play state, so in the Keyboard mode a held keyboard
// kept it on after the transport stopped.
TEST (BlockProcessing, AllRiffsIndicatorFollowsTheTransportsOwnPlayFlag)
{
    ProcessorHarness harness;
    auto& performance = harness.manager().getPerformanceManager();
    harness.playhead().setPlaying (true, false);
    harness.runBlock ({});
    ASSERT_TRUE (performance.playbackTriggersAll.load());

    performance.setTriggerMode (ZLSequencerMode::Keyboard);
    {
        const juce::ScopedLock sl (harness.processor().getCallbackLock());
        harness.playhead().setKeyboardPlaying (true);
    }
    harness.runBlock ({});
    EXPECT_TRUE (performance.playbackTriggersAll.load()) << "the transport still plays";

    harness.playhead().setPlaying (false, false);
    ASSERT_TRUE (harness.playhead().isEffectivelyPlaying());
    harness.runBlock ({});
    EXPECT_FALSE (performance.playbackTriggersAll.load());
}

// Regression: a loop end in an early segment of a block split by incoming MIDI was lost.
TEST (BlockProcessing, LoopEndInAnEarlySegmentCountsForTheBlock)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    for (int r = 1; r < ZLManager::numRiffs; ++r)
        m.getRiff (r).setRiffMute (true);
    m.getRiff (0).setStepRange ({0, 0}); // every step ends a pass
    harness.playhead().setPlaying (true, false);

    // Steps start at samples 5513, 11025, 16538 and 22050: blocks 10, 21, 32 and 43.
    std::vector<int> endedBlocks;
    for (int block = 0; block < 44; ++block)
    {
        juce::MidiBuffer in;
        in.addEvent (probe (1), 100);
        harness.runBlock (in);
        if (harness.processor().getLastBoundaries().cycleEnded)
            endedBlocks.push_back (block);
    }
    EXPECT_EQ (endedBlocks, (std::vector<int>{10, 21, 32, 43})); // block 43's step is at sample 34
}

TEST (BlockProcessing, HalfAndQuarterPointsAreReportedOncePerBlock)
{
    ProcessorHarness harness;
    harness.playhead().setPlaying (true, false);
    int halfways = 0, quarters = 0;
    // Two passes of 32 steps: points at steps 8, 16 and 24 of each.
    for (int block = 0; block < (int) (64 * 5512.5 / 512) + 1; ++block)
    {
        harness.runBlock ({});
        const auto b = harness.processor().getLastBoundaries();
        halfways += b.halfwayCount;
        quarters += b.quarterCount;
    }
    EXPECT_EQ (halfways, 2);
    EXPECT_EQ (quarters, 6);
}

// Each riff runs in one call (one hold of its lock) through the events that cannot change what it
// plays, and stops at the others so that what they start lands on their sample. The block's first
// event and the event after each change still end a call (see the test below).
TEST (BlockProcessing, RiffsStopOnlyAtEventsThatCanChangeThem)
{
    const uint8_t sysex[] = {0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xF7};
    const auto plain = probe (1);
    const auto riffsKey = juce::MidiMessage::noteOn (1, 38, (uint8_t) 90);
    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        bool keyboardMode;
        bool learnt;
        bool learning;
        int callsPerRiff;
    };
    // The case's event at 200 comes after a plain event at 100 and before another at 300.
    const std::vector<Case> cases{
        {"note outside the zones", juce::MidiMessage::noteOn (1, 100, (uint8_t) 90), false, false, false, 2},
        {"controller", probe (5), false, false, false, 2},
        {"system exclusive", juce::MidiMessage (sysex, (int) sizeof (sysex)), false, false, false, 2},
        {"remix key", juce::MidiMessage::noteOn (1, 62, (uint8_t) 90), false, false, false, 2},
        {"remix key in Keyboard mode", juce::MidiMessage::noteOn (1, 62, (uint8_t) 90), true, false, false, 4},
        {"riffs key", riffsKey, false, false, false, 4},
        {"sequencer key", juce::MidiMessage::noteOff (1, 50), false, false, false, 4},
        {"learnt note", juce::MidiMessage::noteOn (1, 100, (uint8_t) 90), false, true, false, 4},
        {"controller while learning (every event is)", probe (5), false, false, true, 5},
    };

    for (const auto& c : cases)
    {
        ProcessorHarness harness;
        auto& manager = harness.manager();
        auto& mapping = manager.getMidiManager().getMapping();
        if (c.keyboardMode)
            manager.getPerformanceManager().setTriggerMode (ZLSequencerMode::Keyboard);
        if (c.learnt)
            mapping.learnNote (ZLMidiCommandId::modePitchEnable, 100);
        if (c.learning)
            mapping.setLearnTarget (ZLMidiCommandId::modePitch);
        harness.playhead().setPlaying (true, false);
        harness.runBlock ({});

        juce::MidiBuffer in;
        in.addEvent (plain, 100);
        in.addEvent (c.message, 200);
        in.addEvent (plain, 300);
        in.addEvent (plain, 400);
        const auto before = manager.getRiff (3).lockHoldCount();
        harness.runBlock (in);
        EXPECT_EQ (manager.getRiff (3).lockHoldCount() - before, (uint64_t) c.callsPerRiff) << c.what;
    }
}

// A riff that finds itself stopped ends its notes at the last sample of the call it found it in:
// the call after the key that stopped it ends at the next event, whatever that event is.
TEST (BlockProcessing, NotesStoppedByAKeyEndAtTheNextEvent)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    for (int r = 1; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).setRiffMute (true);
    {
        auto& riff = manager.getRiff (0);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.notes.clear();
        riff.notes.push_back ({0, 3200, 60, 0, 0, 0}); // held all the way
    }
    manager.getPerformanceManager().setTriggerMode (ZLSequencerMode::Keyboard);
    juce::MidiBuffer press;
    press.addEvent (juce::MidiMessage::noteOn (1, 38, (uint8_t) 90), 0);
    harness.runBlock (press);
    for (int i = 0; i < 8; ++i)
        harness.runBlock ({});

    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOff (1, 38), 100);           // the last key: the riffs stop
    in.addEvent (juce::MidiMessage::noteOn (2, 100, (uint8_t) 90), 150); // passes on
    in.addEvent (probe (2), 300);
    std::set<int> offs;
    for (const auto m : harness.runBlock (in))
        if (m.getMessage().isNoteOff())
            offs.insert (m.samplePosition);
    EXPECT_EQ (offs, (std::set<int>{149}));
}

// A long message (kept apart while the performance keyboard hears the block) passes on whole, at
// its sample, and the notes around it still reach the keyboard.
TEST (BlockProcessing, LongMessagesPassOnWholeBesideTheKeyboard)
{
    ProcessorHarness harness;
    harness.manager().getRiff (0).setScaleType (1); // chromatic
    harness.manager().forEachRiff ([] (ZLSequencer& riff) { riff.setRiffMute (true); });
    const uint8_t sysex[] = {0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xF7};

    juce::MidiBuffer in;
    in.addEvent (probe (1), 10);
    in.addEvent (sysex, (int) sizeof (sysex), 50);
    in.addEvent (juce::MidiMessage::noteOn (2, 100, (uint8_t) 90), 60);
    std::vector<std::string> out;
    for (const auto m : harness.runBlock (in))
        out.push_back (describe ({m.samplePosition, m.getMessage()}));

    EXPECT_EQ (out, (std::vector<std::string>{"10 bf 14 01", "50 f0 7d 01 02 03 04 05 06 07 08 09 0a 0b 0c f7",
                                               "60 91 64 5a"}));
    // The keys show it once the message thread has taken it from the block.
    EXPECT_TRUE (kestro::test::pumpUntil (
        [&] { return harness.manager().getPerformanceManager().getKeyboardState().isNoteOn (2, 100); }));
}
