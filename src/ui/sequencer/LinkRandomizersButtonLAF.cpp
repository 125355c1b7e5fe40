/*
 * Prints a fixed caption, whatever text the button holds, coloured by the toggle state. The side
 * margins are 8% of the height, and the width is held at zero or more on narrow buttons.
 */
#include "ui/sequencer/LinkRandomizersButtonLAF.h"

#include "ui/look/ZLFonts.h"

void LinkRandomizersButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    g.setColour (juce::Colour (button.getToggleState() ? 0xFF94CDFAu : 0xFFA2A7C5u));
    g.setFont (ZLFonts::getMainFont (h * 0.34f, 0.1f));
    g.drawFittedText ("RANDOM LINK", juce::Rectangle<float> (0.08f * h, 0.0f, juce::jmax (0.0f, w - 0.16f * h), h).toNearestInt(),
                      juce::Justification::centred, 1, 0.9f);
}
