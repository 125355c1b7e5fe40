#pragma once

#include "ui/widgets/ZLSignedNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The octave-shift slider: its text is the signed number of semitones, and each wheel notch moves one
    interval (12) at once instead of the framework's fine wheel steps. */
class OctaveValueSlider : public juce::Slider
{
public:
    OctaveValueSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox) {}
    juce::String getTextFromValue (double value) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
