/*
 * Lays out an icon column and a text column inside a side margin. At 100 by 40 the margin is 5,
 * the icon column 24.8 and the gap 4, which leaves the text 61.2 pixels from x 33.8. The slider's
 * getTextFromValue() supplies the text, so the count is shown and not the index.
 */
#include "ui/sequencer/GategridValueSliderLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLRiffColours.h"

void GategridValueSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto W = static_cast<float> (slider.getWidth());
    const auto H = static_cast<float> (slider.getHeight());
    const float m = juce::jmax (2.0f, W * 5.0f / 100.0f);
    const float cw = juce::jmax (0.0f, W - 2.0f * m);
    const float iconSize = juce::jmax (8.0f, juce::jmin (W * 0.38f, H * 0.62f));
    const float iw = juce::jmin (cw, iconSize);
    const float rw = cw - iw;
    const float gap = juce::jmin (rw, juce::jmax (1.0f, W * 0.04f));

    // Without the image only the icon is left out; the number keeps its place.
    if (const auto* grid = ZL::findCachedImage ("grid"))
    {
        const float sq = 0.56f * juce::jmin (iw, H);
        grid->drawWithin (g, {m + (iw - sq) / 2.0f, (H - sq) / 2.0f - 1.0f, sq, sq}, juce::RectanglePlacement::centred,
                          1.0f);
    }
    g.setColour (juce::Colour (0xFF94CDFAu));
    g.setFont (ZLFonts::getMainFont (H * 40.66f / 100.0f, 0.1f));
    g.drawText (slider.getTextFromValue (slider.getValue()), juce::Rectangle<float> (m + iw + gap, 0.0f, rw - gap, H),
                juce::Justification::centred, false);
}
