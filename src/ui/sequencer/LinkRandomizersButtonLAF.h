#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "RANDOM LINK" toggle: its caption only, bright when on. */
class LinkRandomizersButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
};
