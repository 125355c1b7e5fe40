#pragma once

#include "midi/ZLMidiOutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** Where the MIDI manager finds its devices: the system's lists of inputs and outputs and the
    opening of an output. The program uses ZLSystemMidiBackend; tests hand in their own.
    Message thread only. */
class ZLMidiDeviceBackend
{
public:
    virtual ~ZLMidiDeviceBackend() = default;

    /** The MIDI inputs in the system's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;
    /** The MIDI outputs in the system's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;
    /** Opens the output with the identifier; null when it cannot be opened. */
    virtual std::unique_ptr<ZLMidiOutputPort> openOutput (const juce::String& identifier) = 0;
};
