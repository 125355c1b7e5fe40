/*
 * Paints the value as a bare number, bypassing the look and feel, and turns vertical drags into
 * the horizontal ones its base slider style expects.
 */
#include "ui/riffeditor/InfinityStepsSlider.h"

#include "ui/look/ZLFonts.h"

InfinityStepsSlider::InfinityStepsSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    // A press must not jump the count to where the pointer is; only the drag changes it.
    setSliderSnapsToMousePosition (false);
}

juce::String InfinityStepsSlider::getTextFromValue (double value)
{
    return juce::String (juce::roundToInt (value));
}

void InfinityStepsSlider::drawNumber (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (textColour));
    g.setFont (ZLFonts::getMainFont (0.38f * (float) area.getHeight(), 0.1f));
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.3f);
}

void InfinityStepsSlider::paint (juce::Graphics& g)
{
    drawNumber (g, getTextFromValue (getValue()), getLocalBounds());
}

void InfinityStepsSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (!isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled()))
        return;

    const auto down = e.getMouseDownPosition();
    // Pressed at (20, 30) and dragged up to y 18, the base sees x = 20 - (18 - 30) = 32, a move of
    // 12 to the right. The pointer's real x is never read.
    const auto x = juce::roundToInt ((float) down.x - (e.position.y - (float) down.y));
    juce::Slider::mouseDrag (e.withNewPosition (juce::Point<int> (x, down.y)));
}
