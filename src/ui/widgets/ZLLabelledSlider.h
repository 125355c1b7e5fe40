#pragma once

#include "ui/look/ZLDefaultLAF.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A compact numeric control: the value as large text, changed by dragging up and down or with the wheel,
    with an optional caption underneath. The owner configures the public `slider` (range, interval,
    value, listeners) and gives the value-to-text function. Message thread.
*/
class ZLLabelledSlider : public juce::Component
{
public:
    /** The value field: a relative drag that follows vertical movement, one step per wheel event. */
    class ValueSlider : public juce::Slider
    {
    public:
        explicit ValueSlider (std::function<juce::String (int)> valueToText);

        /** The text function applied to the value rounded to the nearest whole number. */
        juce::String getTextFromValue (double value) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

        std::function<juce::String (int)> valueToText;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
    };

    /** Draws only the value text, with no track or thumb. */
    class SliderLAF : public ZLDefaultLAF
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;
    };

    /** A control with this caption (empty: none) and text function. */
    ZLLabelledSlider (const juce::String& label, std::function<juce::String (int)> valueToText);
    ~ZLLabelledSlider() override;

    /** Filled over the whole control first. */
    juce::Colour backgroundColour{0x00000000};
    /** Moves the caption up by this percentage of the height. */
    float labelLift = 0.0f;
    /** The caption; empty for none. */
    juce::String label;
    /** The value control, configured by the owner. */
    std::unique_ptr<ValueSlider> slider;
    /** The value control's look; reads the editor's text height. */
    std::unique_ptr<SliderLAF> sliderLook;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    static constexpr juce::uint32 captionColour = 0xFF9398B7;
    static constexpr juce::uint32 valueColour = 0xFFEEEEEE;

private:
    void takeLookScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLLabelledSlider)
};
