#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The remixes header's buttons: a rounded fill and the word, lighter while active (toggled on, or held
    for push buttons). */
class KeyboardHeaderButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
