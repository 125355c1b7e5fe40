#pragma once

#include "ui/look/ZLDefaultLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A horizontal slider between two named extremes: a title on the left, a thin track with a short bar
    thumb on the right, and the names at the track's ends. Linear; the owner gives the public `slider` its
    range and value and listens to it. Message thread.
*/
class ZLBiasedSlider : public juce::Component
{
public:
    /** A thin rounded track and a bar-shaped thumb. */
    class SliderLAF : public ZLDefaultLAF
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    };

    ZLBiasedSlider (const juce::String& title, const juce::String& leftLabel, const juce::String& rightLabel);
    ~ZLBiasedSlider() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    /** Moves the title down by this many pixels. */
    float titleOffsetY = 0.0f;
    juce::String title;
    juce::String leftLabel;
    juce::String rightLabel;
    std::unique_ptr<juce::Slider> slider;
    std::unique_ptr<SliderLAF> sliderLook;

    static constexpr juce::uint32 titleColour = 0xFFFFFFFF;
    static constexpr juce::uint32 extremeColour = 0xFF9398B7;
    static constexpr juce::uint32 trackColour = 0xFF1C1D25;
    static constexpr juce::uint32 thumbColour = 0xFF59EDFD;

private:
    void takeLookScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLBiasedSlider)
};
