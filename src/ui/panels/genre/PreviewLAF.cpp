/*
 * Paints the whole preview toggle in the background callback, as the text callback is empty. The
 * toggle state picks the image, and the sizes follow from the button's bounds.
 */
#include "ui/panels/genre/PreviewLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

void genre::PreviewLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto s = juce::jmin (w, h);

    // Two overlapping fields: round on the left, nearly square on the right.
    g.setColour (juce::Colour (0xff252835));
    // Both fields share one opaque colour, so their overlap does not show. At a width of 100 they
    // span 0 to 70 and 30 to 100.
    g.fillRoundedRectangle (0.0f, 0.0f, 0.7f * w, h, 0.5f * h);
    g.fillRoundedRectangle (0.3f * w, 0.0f, 0.7f * w, h, 0.1f * h);

    // A null image is left out, and the caption is still drawn.
    if (const auto* image =
            ZLImageCache::getInstance().getDrawable (button.getToggleState() ? "StopV2" : "PlayV2"))
        image->drawWithin (g, {0.1f * h, 0.1f * h, juce::jmax (0.0f, s - 0.2f * h), 0.8f * h},
                           juce::RectanglePlacement::centred, 1.0f);

    g.setColour (juce::Colour (0xffeeeeee));
    g.setFont (ZLFonts::getMainFont (0.3f * h, 0.1f));
    g.drawFittedText ("PREVIEW", juce::Rectangle<float> (s, 0.0f, w - s, h).toNearestInt(),
                      juce::Justification::centred, 1, 1.0f);
}
