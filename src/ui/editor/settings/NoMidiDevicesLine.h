#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one line a MIDI device list shows when the system offers no device of its kind. Message thread. */
class NoMidiDevicesLine : public juce::Component
{
public:
    explicit NoMidiDevicesLine (const juce::String& text);

    void paint (juce::Graphics& g) override;

    /** Draws the text centred in the area, in the device lists' colour and font at that height. */
    static void paintLine (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                           float fontHeight);

    static constexpr const char* noInputs = "No MIDI input devices found.";
    static constexpr const char* noOutputs = "No MIDI output devices found.";

    const juce::String text;
};
