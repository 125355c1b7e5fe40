/*
 * Paints field and caption together in the background callback, since the class leaves the text
 * callback empty.
 */
#include "ui/panels/genre/ButtonLAF.h"

#include "ui/look/ZLFonts.h"

void genre::ButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto opacity = button.isEnabled() ? 1.0f : 0.5f;

    auto fill = juce::Colour (0xff252835);
    if (down)
        fill = fill.brighter (0.1f);
    // The opacity multiplies the colour's own alpha, so field and caption fade alike. A height of
    // 40 gives a corner radius of 4.
    g.setColour (fill.withMultipliedAlpha (opacity));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.1f * h);

    g.setColour (juce::Colour (0xffeeeeee).withMultipliedAlpha (opacity));
    g.setFont (ZLFonts::getMainFont (0.35f * h, 0.1f));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
