#pragma once

#include "ui/look/ZLDefaultLAF.h"

/** The gate-block division slider: the "grid" icon and the block count beside it, no track. */
class GategridValueSliderLAF : public ZLDefaultLAF
{
public:
    explicit GategridValueSliderLAF (const float* fontScale) : ZLDefaultLAF (fontScale) {}

    void drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                           juce::Slider&) override;
};
