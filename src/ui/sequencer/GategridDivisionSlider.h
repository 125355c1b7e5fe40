#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The gate-block count selector: a vertical slider over the indices 0 to 2 of the counts 4, 8 and 16. */
class GategridDivisionSlider : public juce::Slider
{
public:
    GategridDivisionSlider() : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
    {
        setRange (0.0, 2.0, 1.0);
        setSliderSnapsToMousePosition (false);
        setWantsKeyboardFocus (false);
    }

    juce::String getTextFromValue (double value) override
    {
        static constexpr int counts[] = {4, 8, 16};
        return juce::String (counts[juce::jlimit (0, 2, juce::roundToInt (value))]);
    }
};
