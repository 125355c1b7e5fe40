/*
 * Paints a vertical slider from its full bounds, sizing the track and thumb as fractions of width
 * and height.
 */
#include "ui/riffeditor/ZLPitchScrollSliderLAF.h"

void ZLPitchScrollSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto w = (float) slider.getWidth();
    const auto h = (float) slider.getHeight();

    g.setColour (juce::Colour (trackColour));
    g.fillRect (juce::Rectangle<float> (0.035f * w, 0.9f * h).withCentre ({0.5f * w, 0.5f * h}));

    const auto parent = slider.getParentComponent();
    const auto movable = slider.isEnabled() && (parent == nullptr || parent->isEnabled());
    const auto radius = 0.075f * w;
    // sliderPos is taken as a y coordinate, so a horizontal slider would place its thumb wrongly.
    const auto centreY = movable ? sliderPos : 0.5f * h;
    g.setColour (juce::Colour (thumbColour));
    g.fillEllipse (0.5f * w - radius, centreY - radius, 2.0f * radius, 2.0f * radius);
}
