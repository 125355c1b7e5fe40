// The audio thread never allocates: every scenario runs processBlock on an audio thread of its own
// while this thread runs the message loop (and plays the user), and counts operator new, malloc,
// calloc and realloc inside processBlock. This program replaces the allocation functions, so it
// is a test program of its own.
#include "AllocationCounting.h"
#include "AudioThreadRig.h"

#include "support/engine/ProcessorHarness.h"

#include "midi/ZLMidiCommandId.h"
#include "midi/ZLMidiDeviceBackend.h"
#include "midi/ZLMidiManager.h"
#include "midi/ZLMidiSendQueue.h"
#include "midi/ZLPerformanceManager.h"
#include "vorn/Fnv1a.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kestro::test::AudioThreadRig;
using kestro::test::CountAllocationsOnThisThread;
using kestro::test::ProcessorHarness;

namespace
{
// Six riffs of 128 notes at "1/64" and 200 BPM, stutter 8 and a bend on every step, every gate
// block open: the most the riffs and the preview synthesiser ever have to do in one block.
void loadWorstCase (ZLProcessor& processor)
{
    auto& manager = processor.getManager();
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (ZLNoteLength::sixtyFourth);
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.gategridLocks.fill (0);
        riff.notes.clear();
        for (int i = 0; i < 128; ++i)
            riff.notes.push_back ({(uint16_t) (i * 25), 25, (uint8_t) (40 + (i * 7) % 48), 0, 0, 0});
        riff.bends.clear();
        for (int s = 0; s < 32; ++s)
        {
            riff.steps[(size_t) s] = ZLStep{100, 8, false, false};
            riff.bends.push_back ({(uint8_t) s, 1, (uint8_t) (s % 13), 12});
        }
    }
    processor.getPlayhead().setTempo (200.0);
}

void fillIncoming (int, juce::MidiBuffer& midi)
{
    for (int i = 0; i < 64; ++i)
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, 40 + i % 40, (uint8_t) 100)
                                  : juce::MidiMessage::noteOff (1, 40 + i % 40),
                       i * 8);
}

// Notes above the performance keys' zones pass on, among the riffs' events.
void fillPassedOn (int, juce::MidiBuffer& midi)
{
    for (int i = 0; i < 64; ++i)
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, 84 + i % 40, (uint8_t) 100)
                                  : juce::MidiMessage::noteOff (1, 84 + i % 40),
                       i * 8);
}

// Long messages pass through too; a message of more than eight bytes lives on the heap.
void fillIncomingWithSystemExclusive (int block, juce::MidiBuffer& midi)
{
    fillIncoming (block, midi);
    const uint8_t sysex[] = {0xF0, 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xF7};
    for (int i = 0; i < 4; ++i)
        midi.addEvent (sysex, (int) sizeof (sysex), 3 + i * 128);
}

/** An external output that goes through the same send queue as a system device, into a count. */
class QueuedOutputPort : public ZLMidiOutputPort
{
public:
    std::atomic<int>& sent;
    ZLMidiSendQueue queue{[this] (const juce::MidiMessage&) { ++sent; }};

    explicit QueuedOutputPort (std::atomic<int>& s)
        : sent (s)
    {
    }
    void sendMessageNow (const juce::MidiMessage&) override { ++sent; }
    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double rate) override
    {
        queue.push (buffer, startMs, rate);
    }
    void startBackgroundThread() override { queue.start(); }
    void stopBackgroundThread() override { queue.stop(); }
    bool isBackgroundThreadRunning() const override { return queue.isRunning(); }
};

class QueuedOutputBackend : public ZLMidiDeviceBackend
{
public:
    std::atomic<int> sent{0};

    juce::Array<juce::MidiDeviceInfo> getInputs() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return {juce::MidiDeviceInfo ("Out", "out")}; }
    std::unique_ptr<ZLMidiOutputPort> openOutput (const juce::String&) override
    {
        return std::make_unique<QueuedOutputPort> (sent);
    }
};

class ProcessBlockAllocation : public ::testing::Test
{
protected:
    void expectNoAllocation (const AudioThreadRig::Result& result, const std::string& what)
    {
        EXPECT_EQ (result.allocations.total(), 0u)
            << what << ": " << result.allocations.describe() << " in " << result.blocks << " blocks\n"
            << result.stacks;
        EXPECT_EQ (result.droppedNotifications, 0u) << what;
    }

    ProcessorHarness harness;
    ZLProcessor& processor = harness.processor();
    ZLManager& manager = harness.manager();
    AudioThreadRig rig{processor};
};
} // namespace

TEST (AllocationCounting, SeesEveryKindOnTheCountingThreadOnly)
{
    std::atomic<bool> go{false};
    std::thread other (
        [&go]
        {
            while (!go)
                std::this_thread::yield();
            int* volatile p = new int (4); // another thread: not counted
            delete p;
        });

    kestro::test::resetAllocationCounts();
    {
        const CountAllocationsOnThisThread counting;
        int* volatile n = new int (3);
        delete n;
        void* volatile p = std::malloc (16);
        p = std::realloc (p, 4096);
        std::free (p);
        void* volatile c = std::calloc (4, 8);
        std::free (c);
        go = true;
        other.join();
    }
    int* volatile after = new int (5); // after counting: not counted
    delete after;

    const auto counts = kestro::test::countedAllocations();
    EXPECT_EQ (counts.byKind[0], 1u) << counts.describe();
    EXPECT_EQ (counts.byKind[1], 1u) << counts.describe();
    EXPECT_EQ (counts.byKind[2], 1u) << counts.describe();
    EXPECT_EQ (counts.byKind[3], 1u) << counts.describe();
}

TEST_F (ProcessBlockAllocation, SteadyPlayWithAndWithoutIncomingMidi)
{
    loadWorstCase (processor);
    harness.playhead().setPlaying (true, false);

    // 300 blocks pass every step of the six riffs more than once; the preview synthesiser steals
    // voices in nearly every block.
    expectNoAllocation (rig.run (300), "steady play");
    expectNoAllocation (rig.run (300, fillIncoming), "64 incoming events per block");
    expectNoAllocation (rig.run (300, fillPassedOn), "64 incoming events per block passed on");
    expectNoAllocation (rig.run (50, fillIncomingWithSystemExclusive), "incoming system exclusive");

    harness.playhead().setPlaying (false, false);
    expectNoAllocation (rig.run (50, fillIncoming), "stopped, incoming events");
}

TEST_F (ProcessBlockAllocation, EveryRiffOnAnExternalOutput)
{
    auto backend = std::make_unique<QueuedOutputBackend>();
    auto& sent = backend->sent;
    auto& midi = manager.getMidiManager();
    midi.setDeviceBackend (std::move (backend));
    for (uint8_t r = 0; r < ZLManager::numRiffs; ++r)
        midi.setRiffOutputDevice (r, 1);

    loadWorstCase (processor);
    harness.playhead().setPlaying (true, false);
    expectNoAllocation (rig.run (300, fillIncoming), "six riffs sent to an external output");
    EXPECT_GT (sent.load(), 0) << "nothing reached the output";

    for (uint8_t r = 0; r < ZLManager::numRiffs; ++r)
        midi.setRiffOutputDevice (r, 0);
}

TEST_F (ProcessBlockAllocation, TransportStartAndStopAndTempoChanges)
{
    loadWorstCase (processor);
    harness.playhead().setPlaying (true, false);

    int presses = 0;
    const auto user = [&] (int)
    {
        // The transport's play button and its tempo field, on the message thread.
        ++presses;
        if (presses % 3 == 0)
            harness.playhead().setPlaying (!harness.playhead().isPlaying(), false);
        harness.playhead().setTempo (presses % 2 == 0 ? 200.0 : 93.5);
    };

    expectNoAllocation (rig.run (400, fillIncoming, {5, user, 30}), "start, stop and tempo");
    EXPECT_GE (presses, 30);
}

TEST_F (ProcessBlockAllocation, EveryInfinityLoopEndWithSixLinkedRiffs)
{
    struct Case
    {
        ZLInfinityMode riffMode;
        ZLInfinityMode gridMode;
    };
    const Case cases[] = {
        {ZLInfinityMode::infinity, ZLInfinityMode::infinity},
        {ZLInfinityMode::infinity, ZLInfinityMode::disintegration},
        {ZLInfinityMode::infinity, ZLInfinityMode::grow},
        {ZLInfinityMode::disintegration, ZLInfinityMode::infinity},
        {ZLInfinityMode::disintegration, ZLInfinityMode::disintegration},
        {ZLInfinityMode::disintegration, ZLInfinityMode::grow},
        {ZLInfinityMode::grow, ZLInfinityMode::infinity},
        {ZLInfinityMode::grow, ZLInfinityMode::disintegration},
        {ZLInfinityMode::grow, ZLInfinityMode::grow},
    };

    loadWorstCase (processor);
    manager.setAllMode (true, false); // six selected and linked riffs
    manager.setGategridBlockCount (8);
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            // Four steps: a loop end every few blocks, and the lanes' infinity on every pass.
            riff.setStepRange ({0, 3});
            riff.setVolumeInfinityActive (true);
            riff.setPitchInfinityActive (true);
            riff.setBendInfinityActive (true);
            riff.setGategridBlockLocked (5, riff.riffIndex % 2 == 0); // locked blocks keep their content
        });
    manager.setGategridInfinityRate (4);
    harness.playhead().setPlaying (true, false);

    for (const auto& c : cases)
    {
        const auto arm = [&]
        {
            manager.setRiffInfinityState (c.riffMode, 2, true);
            manager.setGategridInfinityState (c.gridMode, 3, true);
        };
        arm();
        // Disintegration and growth end by themselves: they are switched on again now and then.
        const auto result = rig.run (240, {}, {40, [&] (int) { arm(); }});
        expectNoAllocation (result, "riff mode " + std::to_string ((int) c.riffMode) + ", gategrid mode " +
                                        std::to_string ((int) c.gridMode));
    }
}

TEST_F (ProcessBlockAllocation, RemixRecallAtTheSelectedRiffsNextStep)
{
    loadWorstCase (processor);
    harness.playhead().setPlaying (true, false);

    // A remix slot: the six riffs as they are now, and a variation of them.
    std::array<std::array<ZLRiffSnapshot, ZLManager::numRiffs>, 2> slots;
    for (int s = 0; s < 2; ++s)
    {
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            slots[(size_t) s][(size_t) r] = ZLRiffSnapshot::capture (manager, manager.getRiff (r));
        manager.forEachRiff ([] (ZLSequencer& riff) { riff.generateSequence (5); });
    }

    int recalls = 0;
    const auto user = [&] (int)
    {
        // The recall waits for the selected riff's next step and runs there, on the audio thread.
        const auto& slot = slots[(size_t) (recalls % 2)];
        const bool contentOnly = (recalls / 2) % 2 == 0;
        ++recalls;
        manager.getRiff (manager.getSelectedRiff())
            .setPendingStepAction (
                [&m = manager, &slot, contentOnly]
                {
                    m.beginUndoTransaction();
                    for (int r = 0; r < ZLManager::numRiffs; ++r)
                        ZLRiffSnapshot::apply (m, m.getRiff (r), slot[(size_t) r], contentOnly);
                    m.endUndoTransaction();
                });
    };

    expectNoAllocation (rig.run (300, {}, {10, user, 20}), "remix recall");
    EXPECT_GE (recalls, 20);
    EXPECT_GT (manager.getUndoHistory().getNumUndoEntries(), 1u);
}

TEST_F (ProcessBlockAllocation, UserActionsOnTheMessageThreadDuringPlay)
{
    loadWorstCase (processor);
    harness.playhead().setPlaying (true, false);
    const auto exportFile = juce::File::createTempFile (".mid");

    struct Case
    {
        const char* what;
        std::function<void (ZLManager&)> action;
    };
    const Case cases[] = {
        {"global dice", [] (ZLManager& m) { m.rollGlobalDice(); }},
        {"whole-riff generation",
         [] (ZLManager& m)
         {
             m.beginUndoTransaction();
             m.getRiff (2).generateSequence (5);
             m.endUndoTransaction();
         }},
        {"undo and redo",
         [] (ZLManager& m)
         {
             m.undo();
             m.redo();
         }},
        {"MIDI export", [&exportFile] (ZLManager& m) { m.exportAllRiffsToMidiFile (exportFile); }},
    };

    for (const auto& c : cases)
    {
        int presses = 0;
        const auto press = [&] (int)
        {
            ++presses;
            c.action (manager);
        };
        expectNoAllocation (rig.run (150, fillIncoming, {6, press, 10}), c.what);
        EXPECT_GE (presses, 10) << c.what;
    }
    exportFile.deleteFile();
}

TEST_F (ProcessBlockAllocation, RemixKeysDuringPlay)
{
    // Every slot filled and quantized: keys from the device store or recall, and the on-screen
    // keyboard's recalls come due at the selected riff's steps, while the audio thread plays on.
    loadWorstCase (processor);
    auto& pm = manager.getPerformanceManager();
    for (uint32_t s = 0; s < (uint32_t) ZLPerformanceManager::numRemixSlots; ++s)
        pm.storeRemix (s);
    pm.setQuantizeRemixes (true);
    harness.playhead().setPlaying (true, false);

    // A learnt key clears the unlocked slots now and then: the keys after it store again.
    constexpr uint8_t clearKey = 100;
    manager.getMidiManager().getMapping().learnNote (
        static_cast<ZLMidiCommandId> (vorn::fnv1a ("remixes-clear")), clearKey);

    const int start = pm.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote;
    const auto keys = [start] (int block, juce::MidiBuffer& midi)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, start + block % 8, (uint8_t) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, start + block % 8), 256);
        if (block % 25 == 24)
            midi.addEvent (juce::MidiMessage::noteOn (1, clearKey, (uint8_t) 100), 300);
    };

    int presses = 0;
    const auto press = [&] (int)
    {
        const int note = start + 8 + presses++ % 8;
        pm.handleMidiMessage (juce::MidiMessage::noteOn (1, note, (uint8_t) 100), false);
        pm.handleMidiMessage (juce::MidiMessage::noteOff (1, note), false);
    };

    struct Seen : ZLPerformanceManager::Listener
    {
        int recalls = 0, cleared = 0;
        void remixStateChanged (uint8_t) override { ++recalls; }
        void remixCleared (uint8_t, int) override { ++cleared; }
    } seen;
    pm.addListener (&seen);
    expectNoAllocation (rig.run (200, keys, {10, press, 10}), "remix keys");
    pm.removeListener (&seen);
    EXPECT_GE (presses, 10);
    EXPECT_GT (seen.recalls, 0);
    EXPECT_GT (seen.cleared, 0) << "the learnt key cleared slots";
}
