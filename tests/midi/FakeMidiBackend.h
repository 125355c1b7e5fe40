#pragma once

#include "midi/ZLMidiDeviceBackend.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kestro::test
{
/** What one fake output received; shared with the test so it outlives the port. */
struct FakeMidiPortLog
{
    struct Block
    {
        juce::MidiBuffer buffer;
        double startMs = 0.0;
        double sampleRate = 0.0;
    };

    juce::String identifier;
    std::vector<juce::MidiMessage> sentNow;
    std::vector<Block> blocks;
    bool threadRunning = false;
    bool closed = false;
};

/** Device lists and outputs the test controls. Opening an identifier not in refuseToOpen gives a
    port that records everything into a log the test can read after the port is gone. */
class FakeMidiBackend : public ZLMidiDeviceBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> inputs;
    juce::Array<juce::MidiDeviceInfo> outputs;
    juce::StringArray refuseToOpen;
    /** Called inside openOutput, inside a port's stopBackgroundThread and inside its
        sendBlockOfMessages (to hold them up). */
    std::function<void()> onOpen, onStop, onSend;
    std::vector<std::shared_ptr<FakeMidiPortLog>> opened;

    juce::Array<juce::MidiDeviceInfo> getInputs() override { return inputs; }
    juce::Array<juce::MidiDeviceInfo> getOutputs() override { return outputs; }
    std::unique_ptr<ZLMidiOutputPort> openOutput (const juce::String& identifier) override;

    /** The log of the latest port opened for the identifier. */
    std::shared_ptr<FakeMidiPortLog> logFor (const juce::String& identifier) const;
};
} // namespace kestro::test
