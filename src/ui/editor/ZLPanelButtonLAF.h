#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill-shaped look of the MIDI-learn bar's "Clear Mappings" button. */
class ZLPanelButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
