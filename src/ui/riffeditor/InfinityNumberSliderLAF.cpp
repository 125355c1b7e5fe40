/*
 * Draws any slider given this look with the same static helper that InfinityStepsSlider paints
 * with, so the two match.
 */
#include "ui/riffeditor/InfinityNumberSliderLAF.h"

#include "ui/riffeditor/InfinityStepsSlider.h"

void InfinityNumberSliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    InfinityStepsSlider::drawNumber (g, slider.getTextFromValue (slider.getValue()), {x, y, width, height});
}
