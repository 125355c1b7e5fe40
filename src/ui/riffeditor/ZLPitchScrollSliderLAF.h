#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pitch scroll slider's look: a thin dark track and a round thumb, parked in the middle while the slider
    cannot move. */
class ZLPitchScrollSliderLAF : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    static constexpr juce::uint32 trackColour = 0xFF2F3241;
    static constexpr juce::uint32 thumbColour = 0xFF94CDFA;
};
