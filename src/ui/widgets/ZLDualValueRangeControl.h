#pragma once

#include "ui/look/ZLDefaultLAF.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A range shown as two adjacent value fields in one rounded bar, the lower value left and the upper value
    right, with an optional caption. The owner configures both sliders and keeps the values consistent;
    the control couples nothing. Message thread.
*/
class ZLDualValueRangeControl : public juce::Component
{
public:
    /** One value field; follows vertical movement when `verticalDrag` is on. */
    class ValueSlider : public juce::Slider
    {
    public:
        ValueSlider (int minimum, int maximum, std::function<juce::String (int)> valueToText);

        /** The text function applied to the value rounded to the nearest whole number. */
        juce::String getTextFromValue (double value) override;
        void mouseDrag (const juce::MouseEvent& e) override;

        std::function<juce::String (int)> valueToText;
        /** Drag up and down instead of sideways. */
        bool verticalDrag = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
    };

    /** Draws only the value text. */
    class RangeSliderLAF : public ZLDefaultLAF
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

        juce::Colour textColour{0xFFEEEEEE};
    };

    /** Two fields over minimum to maximum, in steps of 1, with this text function. */
    ZLDualValueRangeControl (int minimum, int maximum, std::function<juce::String (int)> valueToText);
    ~ZLDualValueRangeControl() override;

    /** Sets the caption; a changed text lays the control out again. */
    void setLabel (const juce::String& text);
    /** Sets the caption colour. */
    void setAccentColour (juce::Colour colour);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    std::function<juce::String (int)> valueToText;
    juce::String label;
    juce::Colour accentColour{0xFF9398B7};
    std::unique_ptr<ValueSlider> lowSlider;
    std::unique_ptr<ValueSlider> highSlider;
    std::unique_ptr<RangeSliderLAF> sliderLook;

    static constexpr juce::uint32 barColour = 0xFF4C4E6A;
    static constexpr juce::uint32 dividerColour = 0xFF383B4F;

private:
    void takeLookScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDualValueRangeControl)
};
