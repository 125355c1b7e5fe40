// The audio thread waits on no lock but the ones block processing is built around: the callback lock,
// a riff's lock and its dice lock, and the preview synthesiser's own lock (which the message thread
// takes only inside the track manager's spin lock, which a block only tries). In particular not the
// framework's lock behind "is this the message thread" (which the message thread takes on every turn of its
// loop), not the on-screen keyboard state's lock (which a click takes) and not the MIDI manager's lock (which
// a device change takes).
#include "AudioThreadRig.h"

#include "support/engine/ProcessorHarness.h"

#include "app/ZLAudioTrackManager.h"
#include "midi/ZLMidiDeviceBackend.h"
#include "midi/ZLMidiManager.h"
#include "midi/ZLPerformanceManager.h"

#include <gtest/gtest.h>

using kestro::test::AudioThreadRig;
using kestro::test::LockedMutex;
using kestro::test::ProcessorHarness;

namespace
{
/** An external output that takes whatever it is given. */
class SilentPort : public ZLMidiOutputPort
{
public:
    void sendMessageNow (const juce::MidiMessage&) override {}
    void sendBlockOfMessages (const juce::MidiBuffer&, double, double) override {}
    void startBackgroundThread() override {}
    void stopBackgroundThread() override {}
    bool isBackgroundThreadRunning() const override { return true; }
};

class SilentBackend : public ZLMidiDeviceBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> getInputs() override { return {}; }
    juce::Array<juce::MidiDeviceInfo> getOutputs() override
    {
        return {juce::MidiDeviceInfo ("Out", "out"), juce::MidiDeviceInfo ("Other", "other")};
    }
    std::unique_ptr<ZLMidiOutputPort> openOutput (const juce::String&) override
    {
        return std::make_unique<SilentPort>();
    }
};

template <typename Object>
bool lies (const void* address, const Object& object)
{
    const auto* begin = reinterpret_cast<const char*> (&object);
    const auto* at = static_cast<const char*> (address);
    return at >= begin && at < begin + sizeof (Object);
}

// Riff and sequencer keys of the performance keyboard (their zones notify the key states) and notes
// that pass on (which the on-screen keys show).
void keysAndNotes (int block, juce::MidiBuffer& midi)
{
    const int key = 38 + (block % 5) * 2;
    midi.addEvent (juce::MidiMessage::noteOn (1, key, (uint8_t) 100), 10);
    midi.addEvent (juce::MidiMessage::noteOff (1, key), 300);
    midi.addEvent (juce::MidiMessage::noteOn (1, 90 + block % 8, (uint8_t) 100), 100);
    midi.addEvent (juce::MidiMessage::noteOff (1, 90 + block % 8), 400);
}
} // namespace

TEST (AudioThreadLocks, ABlockWaitsOnlyOnTheCallbackLockTheRiffsLocksAndTheSynthesisersOwn)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    auto& manager = harness.manager();
    auto& midi = manager.getMidiManager();
    midi.setDeviceBackend (std::make_unique<SilentBackend>());
    midi.setRiffOutputDevice (0, 1);
    harness.playhead().setPlaying (true, false);

    auto& keyboard = manager.getPerformanceManager().getKeyboardState();
    // The user clicks the on-screen keys, mutes and unmutes (the block then notifies the riff's
    // listeners), changes a riff's device, presses the panic and rolls the dice while the riffs play.
    const auto user = [&] (int block)
    {
        const int note = 60 + block % 12;
        keyboard.noteOn (1, note, 1.0f);
        keyboard.noteOff (1, note, 0.0f);
        auto& riff = manager.getRiff (block % ZLManager::numRiffs);
        riff.setRiffMute (!riff.isRiffMuted());
        midi.setRiffOutputDevice (1, (uint8_t) (1 + block % 2));
        midi.panicRequested = true;
        manager.rollGlobalDice();
    };

    AudioThreadRig rig (processor);
    const auto result = rig.run (200, keysAndNotes, {4, user, 30});

    std::string others;
    for (const auto& m : result.locks)
    {
        bool allowed = m.address == &processor.getCallbackLock() ||
                       lies (m.address, manager.getAudioTrackManager().getPreviewEngine().synthesiser);
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = manager.getRiff (r);
            allowed =
                allowed || lies (m.address, riff.getLock()) || lies (m.address, riff.getDice().getLock());
        }
        if (!allowed)
            others += "a mutex taken " + std::to_string (m.times) + " times, first at\n" + m.firstStack;
    }
    EXPECT_TRUE (others.empty()) << others;
}
