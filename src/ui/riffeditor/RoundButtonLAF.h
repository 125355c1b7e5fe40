#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the zoom buttons: a filled circle, darker while hovered or pressed, with its text centred on
    the circle by the glyphs' own bounds. */
class RoundButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
};
