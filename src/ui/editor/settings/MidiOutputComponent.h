#pragma once

#include "midi/ZLMidiManager.h"
#include "ui/editor/settings/MappingComboLAF.h"

#include <cstdint>

/** One riff's row of "External MIDI Outputs": the output device ("--" for none) and the channel.
    The lists are taken once at construction. Message thread. */
class MidiOutputComponent : public juce::Component
{
public:
    MidiOutputComponent (ZLMidiManager& manager, uint8_t riff, const juce::String& title);
    ~MidiOutputComponent() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    ZLMidiManager& midiManager;
    const uint8_t riff;
    const juce::String title;
    MappingComboLAF comboLookAndFeel;
    juce::ComboBox deviceBox;
    juce::ComboBox channelBox;
};
