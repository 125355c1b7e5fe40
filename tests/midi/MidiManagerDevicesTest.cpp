/*
 * Drives the MIDI manager of a real processor against a fake device backend. Each test builds a
 * Rig, changes riff devices, channels or the plugin output, and then reads two results: the
 * backend's per-device logs and the manager's queue of pending messages for the plugin output. The
 * threading tests hook the fake's open, stop and send calls and block inside them with promises,
 * so that a device change and an audio block overlap at a known point.
 */
#include <gtest/gtest.h>

#include "FakeMidiBackend.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <chrono>
#include <future>
#include <thread>
#include <utility>

using kestro::test::FakeMidiBackend;
using kestro::test::ProcessorHarness;

namespace
{
/** A processor whose MIDI manager lists two inputs and three outputs of the fake backend. */
struct Rig
{
    // Must stay above midi: members are initialised in declaration order, and midi is bound to an
    // object reached through the harness.
    ProcessorHarness harness;
    // Not owned: the constructor moves the fake into the manager and keeps this pointer for
    // changing its lists and reading its logs.
    FakeMidiBackend* backend = nullptr;
    ZLMidiManager& midi = harness.manager().getMidiManager();

    Rig()
    {
        auto fake = std::make_unique<FakeMidiBackend>();
        for (auto [name, id] : {std::pair ("Keys In", "in-1"), std::pair ("Pads In", "in-2")})
            fake->inputs.add (juce::MidiDeviceInfo (name, id));
        // The order sets the choice numbers used in the tests: 1 is Synth A, 2 is Synth B and 3 is
        // Drum C.
        for (auto [name, id] :
             {std::pair ("Synth A", "out-a"), std::pair ("Synth B", "out-b"), std::pair ("Drum C", "out-c")})
            fake->outputs.add (juce::MidiDeviceInfo (name, id));
        backend = fake.get();
        midi.setDeviceBackend (std::move (fake));
    }

    /** Makes the riff sound a note-on on the channel, as its emission would leave it. */
    void sound (int riff, int channel, int note)
    {
        auto& r = harness.manager().getRiff (riff);
        r.soundingNote.active = true;
        r.soundingNote.message = juce::MidiMessage::noteOn (channel, note, (uint8_t) 100);
    }
};

// Gives the raw bytes as upper-case hex with spaces. A note-off on channel 3 for note 64 reads "82
// 40 00", since the status byte carries the channel counted from 0.
juce::String bytesOf (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase();
}

// Reads the queue without draining it, so messages stay there for later checks until
// takePendingMidi is called. Sample positions are left out.
std::vector<juce::String> pendingBytes (ZLMidiManager& midi)
{
    std::vector<juce::String> out;
    for (const auto e : midi.getPendingMidi())
        out.push_back (bytesOf (e.getMessage()));
    return out;
}

struct ListenerLog : ZLMidiManager::Listener
{
    int inputs = 0, outputs = 0;
    void midiInputsUpdated() override { ++inputs; }
    void midiOutputsChanged() override { ++outputs; }
};
} // namespace

TEST (MidiManagerDevices, StartsWithChannelsOneToSixNoDevicesAndAllRiffsOut)
{
    Rig rig;
    for (uint8_t r = 0; r < 6; ++r)
    {
        EXPECT_EQ (rig.midi.getRiffOutputChannel (r), r + 1);
        EXPECT_FALSE (rig.midi.hasRiffOutputDevice (r));
        EXPECT_TRUE (rig.midi.getRiffOutputName (r).isEmpty());
    }
    // Riffs are numbered 0 to 5, and 6 selects all of them for the plugin output.
    EXPECT_EQ (rig.midi.getPluginOutputRiff(), 6);
    EXPECT_EQ (rig.midi.getMidiInputs().size(), 2);
    EXPECT_EQ (rig.midi.getMidiOutputs()[2].name, "Drum C");
}

TEST (MidiManagerDevices, ChoosingADeviceOpensItAndDashesOrBadEntriesLeaveNone)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (1, 2);
    EXPECT_TRUE (rig.midi.hasRiffOutputDevice (1));
    EXPECT_EQ (rig.midi.getRiffOutputName (1), "Synth B");
    EXPECT_EQ (rig.midi.getRiffOutputIdentifier (1), "out-b");
    EXPECT_EQ (rig.midi.getRiffOutputDeviceIndex (1), 2);
    const auto log = rig.backend->logFor ("out-b");
    ASSERT_NE (log, nullptr);
    EXPECT_TRUE (log->threadRunning);

    rig.midi.setRiffOutputDevice (1, 0); // "--"
    EXPECT_FALSE (rig.midi.hasRiffOutputDevice (1));
    EXPECT_TRUE (rig.midi.getRiffOutputName (1).isEmpty());
    // The log fetched while the device was open is still readable after the device has closed.
    EXPECT_TRUE (log->closed);
    EXPECT_FALSE (log->threadRunning);

    rig.midi.setRiffOutputDevice (1, 4); // past the list
    EXPECT_FALSE (rig.midi.hasRiffOutputDevice (1));
    // Choice 1 is a valid entry, but its device fails to open. The riff must then look the same as
    // one with no device: empty name and index 0.
    rig.backend->refuseToOpen.add ("out-a");
    rig.midi.setRiffOutputDevice (1, 1);
    EXPECT_FALSE (rig.midi.hasRiffOutputDevice (1));
    EXPECT_TRUE (rig.midi.getRiffOutputName (1).isEmpty());
    EXPECT_EQ (rig.midi.getRiffOutputDeviceIndex (1), 0);

    // From the next block nothing is sent for the riff.
    rig.midi.sendRiffBlock (1,
                            []
                            {
                                juce::MidiBuffer b;
                                b.addEvent (juce::MidiMessage::noteOn (2, 60, (uint8_t) 90), 0);
                                return b;
                            }());
    EXPECT_TRUE (log->blocks.empty());
}

TEST (MidiManagerDevices, ChannelChangeEndsTheSoundingNoteOnDeviceAndOutput)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (2, 1);
    rig.sound (2, 3, 64);

    // The note-off has to go out on channel 3, where the note began; on channel 9 it would leave
    // the note hanging. It goes to the device and, because all riffs feed the plugin output, to
    // the queue as well.
    rig.midi.setRiffOutputChannel (2, 9);

    const auto log = rig.backend->logFor ("out-a");
    ASSERT_EQ (log->sentNow.size(), 1u);
    EXPECT_EQ (bytesOf (log->sentNow[0]), "82 40 00");
    EXPECT_EQ (pendingBytes (rig.midi), std::vector<juce::String> ({"82 40 00"}));
    EXPECT_FALSE (rig.harness.manager().getRiff (2).soundingNote.active);
    EXPECT_EQ (rig.midi.getRiffOutputChannel (2), 9);
}

TEST (MidiManagerDevices, DeviceChangeEndsTheNoteOnTheOldDeviceOnly)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (0, 1);
    rig.sound (0, 1, 72);

    // Only the device changes, so the plugin output still carries the note: nothing is queued for
    // it and the riff keeps the note as sounding. The old device gets its own note-off, 80 48 00
    // for note 72 on channel 1, before it closes.
    rig.midi.setRiffOutputDevice (0, 3);

    const auto oldLog = rig.backend->logFor ("out-a");
    const auto newLog = rig.backend->logFor ("out-c");
    ASSERT_EQ (oldLog->sentNow.size(), 1u);
    EXPECT_EQ (bytesOf (oldLog->sentNow[0]), "80 48 00");
    EXPECT_TRUE (oldLog->closed);
    EXPECT_TRUE (newLog->sentNow.empty());
    EXPECT_TRUE (pendingBytes (rig.midi).empty());
    EXPECT_TRUE (rig.harness.manager().getRiff (0).soundingNote.active);
    EXPECT_EQ (rig.midi.getRiffOutputName (0), "Drum C");
}

TEST (MidiManagerDevices, OutputRiffChangesQueueNoteOffsForTheRiffsThatStopFeedingIt)
{
    Rig rig;
    rig.sound (0, 1, 60);
    rig.sound (2, 3, 62);
    rig.sound (5, 6, 65);

    rig.midi.setPluginOutputRiff (6); // unchanged
    EXPECT_TRUE (pendingBytes (rig.midi).empty());

    // Going from all riffs to riff 2 cuts off riffs 0 and 5, so their notes are ended: 60 on
    // channel 1 gives 80 3C 00, and 65 on channel 6 gives 85 41 00. The note of riff 2 goes on.
    rig.midi.setPluginOutputRiff (2);
    EXPECT_EQ (pendingBytes (rig.midi), std::vector<juce::String> ({"80 3C 00", "85 41 00"}));
    EXPECT_EQ (rig.midi.getPluginOutputRiff(), 2);
    EXPECT_TRUE (rig.harness.manager().getRiff (0).soundingNote.active);

    // Drains the queue into a throwaway buffer, so that the next check sees new messages alone.
    rig.midi.takePendingMidi (*std::make_unique<juce::MidiBuffer>());
    // Widening from one riff to all takes no riff off the output, so no note-off is due.
    rig.midi.setPluginOutputRiff (6);
    EXPECT_TRUE (pendingBytes (rig.midi).empty());

    // This step queues note-offs for riffs 0 and 2, which are still in the queue after the next
    // call. That is why the check below looks at the last entry and not at the whole list.
    rig.midi.setPluginOutputRiff (5);
    rig.midi.setPluginOutputRiff (0); // from riff 5 to riff 0: riff 5's note only
    const auto queued = pendingBytes (rig.midi);
    EXPECT_EQ (queued.back(), "85 41 00");

    // One past the highest selection, 6: the call is ignored and riff 0 stays selected.
    rig.midi.setPluginOutputRiff (7);
    EXPECT_EQ (rig.midi.getPluginOutputRiff(), 0);
}

TEST (MidiManagerDevices, PanicSendsEachOpenDeviceOneAllNotesOffAndQueuesSixteen)
{
    Rig rig;
    // Riff 1 keeps its default channel 2, so its device is sent B1 7B 00. Riff 4 has the stored
    // channel 40 limited to 16, which gives BF.
    rig.midi.setRiffOutputDevice (1, 1);
    rig.midi.setRiffOutputDevice (4, 2);
    rig.midi.restoreRiffOutputChannel (4, 40); // a stored channel outside 1..16
    // This waiting note-on must vanish: the expected queue below holds the sixteen controllers and
    // nothing else.
    rig.midi.addPendingMessage (juce::MidiMessage::noteOn (1, 60, (uint8_t) 1), 3);

    rig.midi.allNotesOff();

    const auto a = rig.backend->logFor ("out-a");
    const auto b = rig.backend->logFor ("out-b");
    ASSERT_EQ (a->sentNow.size(), 1u);
    ASSERT_EQ (b->sentNow.size(), 1u);
    EXPECT_EQ (bytesOf (a->sentNow[0]), "B1 7B 00");
    EXPECT_EQ (bytesOf (b->sentNow[0]), "BF 7B 00");

    std::vector<juce::String> expected;
    // Channel index 10, for example, gives "BA 7B 00".
    for (int channel = 0; channel < 16; ++channel)
        expected.push_back (("B" + juce::String::toHexString (channel) + " 7B 00").toUpperCase());
    EXPECT_EQ (pendingBytes (rig.midi), expected);
}

TEST (MidiManagerDevices, ListRefreshNotifiesOnlyChangesAndKeepsAssignedDevices)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (3, 2);
    ListenerLog log;
    rig.midi.addListener (&log);

    rig.midi.refreshDeviceLists();
    EXPECT_EQ (log.inputs + log.outputs, 0);

    // Index 1 here counts from 0 and is the device that riff 3 chose as number 2. Its loss from
    // the list must neither close the open device nor clear the riff's choice.
    rig.backend->outputs.remove (1); // "Synth B" unplugged
    rig.midi.refreshDeviceLists();
    EXPECT_EQ (log.outputs, 1);
    EXPECT_EQ (log.inputs, 0);
    EXPECT_EQ (rig.midi.getRiffOutputName (3), "Synth B");
    EXPECT_TRUE (rig.midi.hasRiffOutputDevice (3));
    EXPECT_FALSE (rig.backend->logFor ("out-b")->closed);

    // Names alone do not decide whether a list has changed: a new identifier under an old name
    // counts too.
    rig.backend->inputs.getReference (1).identifier = "in-9"; // same name, another port
    rig.midi.refreshDeviceLists();
    EXPECT_EQ (log.inputs, 1);
    // The log is destroyed before the rig, so it is unregistered first; otherwise the manager
    // would keep a dangling pointer.
    rig.midi.removeListener (&log);
}

TEST (MidiManagerDevices, TheTimerRefreshesTheListsEveryThreeSeconds)
{
    Rig rig;
    ListenerLog log;
    rig.midi.addListener (&log);
    rig.backend->outputs.add (juce::MidiDeviceInfo ("Late Synth", "out-late"));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Timer callbacks need the message loop, so the test pumps it instead of sleeping. The limit
    // is far above three seconds to allow for a loaded machine.
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return log.outputs == 1; }, 30000));
    // Only a floor, which load cannot break: the lists are not polled on every tick.
    EXPECT_GT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    rig.midi.removeListener (&log);
}

TEST (MidiManagerDevices, TheAudioPathNeverWaitsForADeviceToOpenOrClose)
{
    Rig rig;
    std::promise<void> opening, stopping;
    std::promise<void> letOpen, letStop;
    auto allowOpen = letOpen.get_future().share();
    auto allowStop = letStop.get_future().share();

    // Assigned before the hooks are set, so this open does not block and the later change has an
    // old device to stop.
    rig.midi.setRiffOutputDevice (0, 1);
    rig.backend->onOpen = [&]
    {
        opening.set_value();
        allowOpen.wait();
    };
    rig.backend->onStop = [&]
    {
        stopping.set_value();
        allowStop.wait();
    };

    // The change runs on its own thread because it will be held twice: first while opening Synth
    // B, then while stopping Synth A. The waits below rely on that order.
    auto change = std::async (std::launch::async, [&] { rig.midi.setRiffOutputDevice (0, 2); });

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 90), 10);
    // Runs the audio calls on another thread, so that a block stuck behind the device change shows
    // up as a timeout and not as a hung test.
    auto audioPath = [&]
    {
        return std::async (std::launch::async,
                           [&]
                           {
                               juce::MidiBuffer out;
                               rig.midi.sendRiffBlock (0, block);
                               rig.midi.takePendingMidi (out);
                           });
    };
    const auto twoSeconds = std::chrono::seconds (2);

    opening.get_future().wait();
    auto duringOpen = audioPath();
    EXPECT_EQ (duringOpen.wait_for (twoSeconds), std::future_status::ready)
        << "the block waited for a device to open";
    // Released before waiting for the block: if the block were stuck behind the open, waiting
    // first would deadlock.
    letOpen.set_value();
    duringOpen.wait();

    stopping.get_future().wait();
    auto duringClose = audioPath();
    EXPECT_EQ (duringClose.wait_for (twoSeconds), std::future_status::ready)
        << "the block waited for a device to close";
    letStop.set_value();
    duringClose.wait();
    change.wait();
    EXPECT_EQ (rig.midi.getRiffOutputName (0), "Synth B");
}

TEST (MidiManagerDevices, BlocksAreHandedOverAtThePreparedSampleRate)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (0, 1);
    // The rate given here must reach the device with the block, as the device needs it to turn
    // sample positions into times.
    rig.harness.processor().prepareToPlay (48000.0, 512);
    EXPECT_EQ (rig.midi.getSampleRate(), 48000.0);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 90), 480);
    const auto before = juce::Time::getMillisecondCounterHiRes();
    rig.midi.sendRiffBlock (0, block);

    const auto log = rig.backend->logFor ("out-a");
    ASSERT_EQ (log->blocks.size(), 1u);
    const auto& sent = log->blocks[0];
    EXPECT_EQ (sent.sampleRate, 48000.0);
    EXPECT_GE (sent.startMs, before);
    // The device sends an event at startMs + position / rate: 480 samples at 48 kHz are 10 ms.
    const auto event = *sent.buffer.begin();
    EXPECT_DOUBLE_EQ (event.samplePosition * 1000.0 / sent.sampleRate, 10.0);
}

// A block that took the old device before the swap is still sending through it: the device is closed
// only once the block has left it, and on the thread that swapped it.
TEST (MidiManagerDevices, ASwappedOutDeviceClosesOnlyAfterTheBlockThatUsesItLeaves)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (0, 1);
    const auto oldLog = rig.backend->logFor ("out-a");

    std::promise<void> sending, letSend;
    auto allowSend = letSend.get_future().share();
    // Makes the first send block and lets later ones through, so the block sent at the end of the
    // test does not wait.
    bool first = true;
    rig.backend->onSend = [&]
    {
        if (std::exchange (first, false))
        {
            sending.set_value();
            allowSend.wait();
        }
    };

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 90), 10);
    auto audio = std::async (std::launch::async, [&] { rig.midi.sendRiffBlock (0, block); });
    // Makes sure the block is already inside the old device before the swap starts; otherwise the
    // swap could finish first and prove nothing.
    sending.get_future().wait();

    auto swap = std::async (std::launch::async, [&] { rig.midi.setRiffOutputDevice (0, 2); });
    // A timeout is the expected result here: the swap must still be waiting after 300 ms.
    EXPECT_EQ (swap.wait_for (std::chrono::milliseconds (300)), std::future_status::timeout)
        << "the swap did not wait for the block";
    EXPECT_FALSE (oldLog->closed) << "the device was closed while a block sent through it";

    letSend.set_value();
    audio.wait();
    EXPECT_EQ (swap.wait_for (std::chrono::seconds (5)), std::future_status::ready);
    EXPECT_TRUE (oldLog->closed);
    EXPECT_EQ (oldLog->blocks.size(), 1u);

    rig.midi.sendRiffBlock (0, block);
    EXPECT_EQ (rig.backend->logFor ("out-b")->blocks.size(), 1u) << "the next block goes to the new device";
}

// The message thread holds the queue only briefly, but the audio thread never waits for it: what it
// finds held goes out with the next block, and a panic waits for that block too.
TEST (MidiManagerDevices, TheAudioThreadOnlyTriesTheQueueAndCatchesUpNextBlock)
{
    Rig rig;
    rig.midi.setRiffOutputDevice (0, 1);
    rig.midi.addPendingMessage (juce::MidiMessage::noteOff (2, 64), 0);
    rig.midi.panicRequested = true;

    juce::MidiBuffer out;
    // Declared outside the locked scope because a future from std::async waits for its task when
    // destroyed. Inside the scope, a task waiting for the lock would then deadlock the test.
    std::future<void> audio;
    {
        // The lock is re-entrant, so the calls that must find it taken are made from another
        // thread; on this one they would simply get it.
        const juce::ScopedLock held (rig.midi.getLock());
        audio = std::async (std::launch::async,
                            [&]
                            {
                                rig.midi.allNotesOff();
                                rig.midi.takePendingMidi (out);
                            });
        EXPECT_EQ (audio.wait_for (std::chrono::seconds (2)), std::future_status::ready)
            << "the audio thread waited for the message thread's hold";
    }
    audio.wait();
    EXPECT_TRUE (out.isEmpty());
    EXPECT_TRUE (rig.midi.panicRequested.load()) << "the panic is still due";
    // A panic that cannot get the queue does nothing at all yet: the device receives no controller
    // either, and the request stays set for a later attempt.
    EXPECT_TRUE (rig.backend->logFor ("out-a")->sentNow.empty());

    // With the lock free, the same call now completes and clears the request.
    std::async (std::launch::async, [&] { rig.midi.allNotesOff(); }).wait();
    EXPECT_FALSE (rig.midi.panicRequested.load());
    EXPECT_EQ (rig.backend->logFor ("out-a")->sentNow.size(), 1u);
    std::async (std::launch::async, [&] { rig.midi.takePendingMidi (out); }).wait();
    EXPECT_EQ (out.getNumEvents(), 16) << "the panic's sixteen controllers replace the queue";
}
