/*
 * Draws a button as a flat pill with one centred line of text, darker while pressed and with no
 * change on hover.
 */
#include "ui/editor/ZLPanelButtonLAF.h"

#include "ui/look/ZLFonts.h"

void ZLPanelButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool down)
{
    g.setColour (juce::Colour (down ? 0xff262b35 : 0xff333c48));
    // A radius of half the height makes the ends full half circles, and the font scales with the
    // same height.
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), (float) button.getHeight() * 0.5f);
}

void ZLPanelButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (ZLFonts::getDisplayFontBold ((float) button.getHeight() * 0.45f, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}
