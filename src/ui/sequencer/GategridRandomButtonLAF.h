#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The round gate-block random button: a dark disc with a raised, shaded inner disc that darkens a
    little while held down. */
class GategridRandomButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
};
