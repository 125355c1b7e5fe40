/*
 * Builds a stepper from two text buttons that share this object as their look. A click on either
 * reaches the listeners as a step of 1 or -1; the widget holds no value itself. The constructor
 * must create both buttons before layout or drawing, since those use them without a check.
 */
#include "ui/riffeditor/ZLIncDecButtons.h"

#include "ui/look/ZLFonts.h"

ZLIncDecButtons::ZLIncDecButtons()
{
    plusButton = std::make_unique<juce::TextButton> ("+");
    minusButton = std::make_unique<juce::TextButton> ("-");

    for (auto* button : {plusButton.get(), minusButton.get()})
    {
        button->setTriggeredOnMouseDown (true);
        // Holding waits 500 ms, then steps every 100 ms; -1 keeps the rate from speeding up.
        button->setRepeatSpeed (500, 100, -1);
        button->setLookAndFeel (this);
        addAndMakeVisible (*button);
    }

    plusButton->onClick = [this] { listeners.call (&Listener::incDecStepped, this, 1); };
    minusButton->onClick = [this] { listeners.call (&Listener::incDecStepped, this, -1); };
}

ZLIncDecButtons::~ZLIncDecButtons()
{
    // The buttons are members and still exist after this body, so they must let go of the look
    // before it is destroyed.
    plusButton->setLookAndFeel (nullptr);
    minusButton->setLookAndFeel (nullptr);
}

void ZLIncDecButtons::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    plusButton->setTooltip (newTooltip);
    minusButton->setTooltip (newTooltip);
}

void ZLIncDecButtons::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto x = juce::roundToInt (0.05f * h);
    // At 100 by 20, x is 1 and the width 48: minus covers 1 to 49 and plus 50 to 98. The lower
    // bound of 0 covers widgets narrower than a fifth of their height.
    const auto width = juce::roundToInt (std::max (0.5f * w - 0.1f * h, 0.0f));

    minusButton->setBounds (x, 0, width, getHeight());
    plusButton->setBounds (minusButton->getX() + minusButton->getWidth() + 1, 0, width, getHeight());
}

void ZLIncDecButtons::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto left = &button == minusButton.get();
    juce::Path shape;
    // The flags round only the outer corners, so the pair reads as one split shape.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 4.0f, 4.0f, left,
                               !left, left, !left);
    g.setColour (juce::Colour (fillColour));
    g.fillPath (shape);
}

void ZLIncDecButtons::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = button.getHeight();
    g.setColour (juce::Colour (down ? textDownColour : textColour));
    g.setFont (ZLFonts::getMainFont (0.6f * (float) h, 0.1f));
    g.drawFittedText (button.getButtonText(), {juce::roundToInt (0.024f * w), 0, button.getWidth(), h},
                      juce::Justification::centred, 1, 1.0f);
}
