/*
 * Paints a rounded button with a centred caption and a tinted arrow at its right end. Caption and
 * tint come from the public fields label and active, not from the toggle state; they are plain
 * fields, so changing one does not itself request a repaint.
 */
#include "ui/library/GenreFilterButton.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

GenreFilterButton::GenreFilterButton() : juce::Button ("genreFilter") {}

void GenreFilterButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    auto background = juce::Colour (0xff4c526b);
    if (down)
        background = juce::Colour::fromFloatRGBA (background.getFloatRed() / 1.12f, background.getFloatGreen() / 1.12f,
                                                  background.getFloatBlue() / 1.12f, 1.0f);
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.12f * H);

    const auto colour = juce::Colour (active ? 0xffc9ccdb : 0xffa2a7c5);
    // At 100 by 40 the arrow square is 28 wide and the caption gets the remaining 72.
    const auto side = juce::jmin (0.7f * H, W);
    g.setColour (colour);
    g.setFont (ZLFonts::getDisplayFontSemiBold (0.46f * H, 0.1f));
    g.drawFittedText (label, juce::Rectangle<float> (0.0f, 0.0f, W - side, H).toNearestInt(),
                      juce::Justification::centred, 1);

    if (auto* arrow = ZLImageCache::getInstance().getDrawable ("arrowDownInactive"))
    {
        // Recolouring a copy leaves the cached drawable black, so the next paint still finds black
        // to replace.
        auto copy = arrow->createCopy();
        copy->replaceColour (juce::Colours::black, colour);
        copy->drawWithin (g, juce::Rectangle<float> (W - side, (H - side) / 2.0f, side, side).reduced (0.24f * H),
                          juce::RectanglePlacement::centred, 1.0f);
    }
}
