#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pitch-range lock toggle "L": a rounded fill, plum when on, a little lighter while pressed. */
class PitchRangeLockButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
};
