#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace genre
{
/** The Styles tab's text buttons: a dark rounded field with light text, half transparent when disabled. */
class ButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
} // namespace genre
