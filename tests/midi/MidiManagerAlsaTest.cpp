/*
 * Sends a riff's notes through the real ALSA sequencer and checks that they arrive. A virtual
 * input port is opened first, then found by name among the manager's outputs and assigned to riff
 * 2. A block and a panic sent to that riff come back through the port's callback into a locked
 * list, which the test polls. It is skipped where the sequencer or the port is unavailable.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <mutex>

using kestro::test::ProcessorHarness;

namespace
{
/** Collects what arrives at our own virtual ALSA input port. */
struct Sink : juce::MidiInputCallback
{
    std::mutex mutex;
    std::vector<juce::MidiMessage> received;
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        received.push_back (m);
    }
    size_t count()
    {
        const std::lock_guard<std::mutex> guard (mutex);
        return received.size();
    }
};
} // namespace

TEST (MidiManagerAlsa, ARiffOutputReachesARealSequencerPort)
{
    if (!juce::File ("/dev/snd/seq").exists())
        GTEST_SKIP()
            << "no ALSA sequencer on this machine (/dev/snd/seq is missing: load snd-seq to run this)";

    // Declared before the port, which holds a pointer to it, so it is destroyed after the port.
    Sink sink;
    const juce::String portName =
        "Kestro Test Sink " + juce::String (juce::Random::getSystemRandom().nextInt());
    auto port = juce::MidiInput::createNewDevice (portName, &sink);
    if (port == nullptr)
        GTEST_SKIP() << "the ALSA sequencer refused a virtual port";
    port->start();

    ProcessorHarness harness;
    auto& midi = harness.manager().getMidiManager();
    midi.refreshDeviceLists();
    int index = 0;
    // Device choices count from 1 because 0 means no device, so an index still at 0 means the port
    // was not found.
    for (int i = 0; i < midi.getMidiOutputs().size(); ++i)
        if (midi.getMidiOutputs()[i].name == portName)
            index = i + 1;
    ASSERT_GT (index, 0) << "our virtual port is not among the outputs";

    midi.setRiffOutputDevice (2, static_cast<uint8_t> (index));
    ASSERT_TRUE (midi.hasRiffOutputDevice (2));
    EXPECT_EQ (midi.getRiffOutputName (2), portName);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (3, 64, (uint8_t) 90), 0);
    block.addEvent (juce::MidiMessage::noteOff (3, 64), 441);
    {
        const juce::ScopedLock sl (harness.processor().getCallbackLock());
        midi.sendRiffBlock (2, block);
        midi.allNotesOff();
    }

    // Three messages are due: the note-on, the note-off and one controller 123 on channel 3, the
    // default channel of riff 2.
    EXPECT_TRUE (kestro::test::pumpUntil ([&] { return sink.count() >= 3; }, 3000));
    bool sawNote = false, sawPanic = false;
    {
        const std::lock_guard<std::mutex> guard (sink.mutex);
        for (const auto& m : sink.received)
        {
            sawNote = sawNote || (m.isNoteOn() && m.getNoteNumber() == 64 && m.getChannel() == 3);
            sawPanic =
                sawPanic || (m.isController() && m.getControllerNumber() == 123 && m.getChannel() == 3);
        }
    }
    EXPECT_TRUE (sawNote);
    EXPECT_TRUE (sawPanic);

    midi.setRiffOutputDevice (2, 0);
    EXPECT_FALSE (midi.hasRiffOutputDevice (2));
    port->stop();
}
