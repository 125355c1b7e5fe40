#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The loop count of a lane's infinity mode: just its number, changed by dragging up or down. */
class InfinityStepsSlider : public juce::Slider
{
public:
    InfinityStepsSlider();

    /** The value as a whole number. */
    juce::String getTextFromValue (double value) override;
    void paint (juce::Graphics& g) override;
    /** Vertical movement acts as the horizontal drag: up raises the value; sideways does nothing. */
    void mouseDrag (const juce::MouseEvent& e) override;

    static constexpr juce::uint32 textColour = 0xFFC9CCDB;

    /** Draws the number of a value fitted into an area, as the slider and its look do. */
    static void drawNumber (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);

private:
    JUCE_DECLARE_NON_COPYABLE (InfinityStepsSlider)
};
