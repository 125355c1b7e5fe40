/*
 * Paints the import cover in proportion to its height: at 400 pixels the text is 20 high and
 * starts at y 100, and the picture fills a 100 pixel square from y 150 to 250.
 */
#include "ui/riffeditor/ZLRiffViewImportOverlay.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

void ZLRiffView::ImportOverlay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    g.fillAll (juce::Colour (backgroundColour));

    g.setColour (juce::Colour (textColour));
    g.setFont (ZLFonts::getMainFont (0.05f * (float) h, 0.1f));
    g.drawFittedText ("Drop your MIDI file here", 0, juce::roundToInt (0.25f * (float) h), w,
                      juce::roundToInt (0.75f * (float) h), juce::Justification::centredTop, 1, 1.0f);

    // The drawable may be null; the text then stands alone.
    if (auto* picture = ZLImageCache::getInstance().getDrawable ("dropMidiSequencerGeneral"))
    {
        const auto side = 0.25f * (float) h;
        const auto square = getLocalBounds().toFloat().withSizeKeepingCentre (side, side);
        picture->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
    }
}
