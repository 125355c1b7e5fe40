#pragma once

#include "ui/look/ZLDefaultLAF.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A small value box: an optional unit label ("MIN", "MAX") on the left and a vertical-drag value field on
    the right showing its value in the display face. The owner sets the public `slider`'s range and value,
    listens to it, and may shift the text through `sliderLook`. Message thread.
*/
class ZLUnitSlider : public juce::Component
{
public:
    /** The value field: the framework's vertical slider, texts from the owner's function. */
    class ValueSlider : public juce::Slider
    {
    public:
        explicit ValueSlider (std::function<juce::String (int)> valueToText);

        /** The text function applied to the value rounded to the nearest whole number. */
        juce::String getTextFromValue (double value) override;

        std::function<juce::String (int)> valueToText;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
    };

    /** Draws only the value text, with the owner's colour, justification and offset. */
    class SliderLAF : public ZLDefaultLAF
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

        juce::Colour textColour{0xFFEEEEEE};
        /** A `juce::Justification` value; 36 is centred. */
        int justification = juce::Justification::centred;
        float textOffsetX = 0.0f;
        float textOffsetY = 0.0f;
    };

    /** A box with this unit label (empty: the field takes the whole box) and text function. */
    ZLUnitSlider (const juce::String& unitLabel, std::function<juce::String (int)> valueToText);
    ~ZLUnitSlider() override;

    /** Fill the whole box with the field colour first. */
    bool drawBackground = true;
    juce::String unitLabel;
    std::unique_ptr<ValueSlider> slider;
    std::unique_ptr<SliderLAF> sliderLook;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    static constexpr juce::uint32 backgroundColour = 0xFF2F3241;
    static constexpr juce::uint32 labelColour = 0xFFA2A7C5;

private:
    void takeLookScale();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLUnitSlider)
};
