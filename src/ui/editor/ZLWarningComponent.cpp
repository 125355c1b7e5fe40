/*
 * Shows a warning box that fades out by itself. showWarning resets the counter and starts the
 * timer; the ticks lower the counter and derive the opacity from it until the box hides and the
 * timer stops. A new warning during a fade replaces the text and restarts the count.
 */
#include "ui/editor/ZLWarningComponent.h"

#include "ui/look/ZLFonts.h"

namespace
{
constexpr juce::uint32 boxColour = 0xFF232832;
constexpr juce::uint32 textColour = 0xFFEEEEEE;
} // namespace

ZLWarningComponent::ZLWarningComponent()
{
    setInterceptsMouseClicks (false, false);
}

ZLWarningComponent::~ZLWarningComponent()
{
    stopTimer();
}

void ZLWarningComponent::showWarning (const juce::String& newText)
{
    text = newText;
    setVisible (true);
    fadeCounter = fadeTotal;
    repaint();
    startTimer (tickMs);
}

void ZLWarningComponent::timerCallback()
{
    // The first tick sets 695 / 700; 140 ticks of 30 ms take about 4.2 s.
    fadeCounter -= fadeStep;
    setAlpha (static_cast<float> (fadeCounter) / static_cast<float> (fadeTotal));

    if (fadeCounter <= 0)
    {
        stopTimer();
        setVisible (false);
    }
}

void ZLWarningComponent::paint (juce::Graphics& g)
{
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.05f * h);

    g.setColour (juce::Colour (textColour));
    g.setFont (ZLFonts::getMainFont (0.15f * h, 0.1f));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 2);
}
