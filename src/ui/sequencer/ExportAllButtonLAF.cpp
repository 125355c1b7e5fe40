/*
 * Draws one caption line in the bottom quarter of the button; at height 100 that is y 75 to 100,
 * with font size 15.48.
 */
#include "ui/sequencer/ExportAllButtonLAF.h"

#include "ui/look/ZLFonts.h"

void ExportAllButtonLAF::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    const int w = button.getWidth();
    const int h = button.getHeight();
    g.setColour (juce::Colour (0xFFA2A7C5u));
    g.setFont (ZLFonts::getMainFont (static_cast<float> (h) * 15.48f / 100.0f, 0.1f));
    g.drawFittedText ("EXPORT", {0, h - h / 4, w, h / 4}, juce::Justification::centred, 1, 0.82f);
}
