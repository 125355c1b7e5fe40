#pragma once

#include "midi/ZLMidiDeviceBackend.h"

/** The system's MIDI devices through the framework (ALSA sequencer ports on Linux). Without a
    sequencer the lists are empty and nothing opens. */
class ZLSystemMidiBackend : public ZLMidiDeviceBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    std::unique_ptr<ZLMidiOutputPort> openOutput (const juce::String& identifier) override;
};
