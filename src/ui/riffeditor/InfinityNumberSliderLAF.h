#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the infinity loop-count sliders: only the number, no track and no thumb. */
class InfinityNumberSliderLAF : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
};
