#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZLMidiMapping;

/** Placeholder for the MIDI-learn bar until its issue lands: the button that covers the editor, darkens
    the area of the learnable rows and ends learning when it is clicked. */
class ZLMidiMappingPanel : public juce::Button
{
public:
    explicit ZLMidiMappingPanel (ZLMidiMapping& mapping);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    /** Ends learning. */
    void clicked() override;

    /** The darkened area, in the bar's coordinates; written by the editor's layout. */
    juce::Rectangle<int> shadedArea;

private:
    ZLMidiMapping& mapping;

    JUCE_DECLARE_NON_COPYABLE (ZLMidiMappingPanel)
};
