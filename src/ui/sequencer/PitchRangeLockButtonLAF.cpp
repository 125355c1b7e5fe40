/*
 * Draws the fill and the caption separately, each from the toggle and pressed states. Pressing an
 * unlit button lightens its fill and already gives the text its "on" colour; a lit button looks
 * the same pressed or not.
 */
#include "ui/sequencer/PitchRangeLockButtonLAF.h"

#include "ui/look/ZLFonts.h"

void PitchRangeLockButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                    bool down)
{
    const bool on = button.getToggleState();
    auto colour = juce::Colour (on ? 0xFF745C74u : 0xFF373B4Eu);
    if (down && ! on)
    {
        // Moves a channel about 5.7% of the way to white: 55 becomes 255 - 200 * 0.9434 = 66.
        const auto lighter = [] (juce::uint8 c)
        { return static_cast<juce::uint8> (255.0 - (255.0 - c) * 0.9433963); };
        colour = juce::Colour (lighter (colour.getRed()), lighter (colour.getGreen()), lighter (colour.getBlue()));
    }
    g.setColour (colour);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), static_cast<float> (button.getHeight()) * 0.18f);
}

void PitchRangeLockButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const bool lit = button.getToggleState() || down;
    g.setColour (button.findColour (lit ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (button.getHeight()) * 0.576f, 0.1f));
    // The area moves right by a 17th of the height at full width, which shifts the centred text by
    // that amount.
    g.drawFittedText (button.getButtonText(),
                      {juce::roundToInt (static_cast<float> (button.getHeight()) / 17.0f), 0, button.getWidth(),
                       button.getHeight()},
                      juce::Justification::centred, 1, 1.0f);
}
