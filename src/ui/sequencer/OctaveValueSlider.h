#pragma once

#include "ui/widgets/ZLSignedNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the panel's octave-shift slider until the panel's remaining controls are built: a
    slider whose text is the signed number of semitones. */
class OctaveValueSlider : public juce::Slider
{
public:
    OctaveValueSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox) {}

    juce::String getTextFromValue (double value) override { return formatSignedInt (juce::roundToInt (value)); }
};
