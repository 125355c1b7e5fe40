/*
 * Lists and opens MIDI devices through JUCE. An opened device is handed over to the port that
 * wraps it; if it cannot be opened the result is null, so callers must check.
 */
#include "midi/ZLSystemMidiBackend.h"

#include "midi/ZLSystemMidiOutputPort.h"

juce::Array<juce::MidiDeviceInfo> ZLSystemMidiBackend::getInputs()
{
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> ZLSystemMidiBackend::getOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<ZLMidiOutputPort> ZLSystemMidiBackend::openOutput (const juce::String& identifier)
{
    auto device = juce::MidiOutput::openDevice (identifier);
    if (device == nullptr)
        return nullptr;
    return std::make_unique<ZLSystemMidiOutputPort> (std::move (device));
}
